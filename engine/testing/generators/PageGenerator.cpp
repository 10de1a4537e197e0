#include "engine/testing/generators/PageGenerator.h"

#include <array>
#include <string_view>

#include "engine/testing/generators/SeededChoices.h"

namespace orvel {
namespace {

// The rules every page has: children that read custom properties of their ancestors, fonts in
// container-query units, containers, generated content, and generated content that a hover gives.
constexpr std::string_view kBaseRules =
    ".v{display:block;width:var(--w,30px);height:var(--h,4px);background:#8a8}"
    ".q{font-size:6cqw}"
    ".c{container-type:inline-size}"
    "td,th{border:1px solid #444}"
    "span::before{content:\"*\"}li::after{content:\"x y\";padding-left:2px}span:hover::before{color:red}"
    "p:hover::after{content:\"+\"}";

constexpr std::array<std::string_view, 8> kWidths = {
    "", "", "width:120px;", "width:40%;", "width:75%;", "max-width:50%;", "width:230px;", "min-width:30%;"};
constexpr std::array<std::string_view, 8> kMargins = {"",
                                                      "",
                                                      "margin:4px;",
                                                      "margin-top:-6px;",
                                                      "margin:5%;",
                                                      "margin:0 auto;",
                                                      "margin:10px 2%;",
                                                      "margin-bottom:12px;"};
constexpr std::array<std::string_view, 6> kPaddings = {
    "", "", "padding:3px;", "padding:2%;", "padding:1px 5%;", "padding-top:7px;"};
constexpr std::array<std::string_view, 5> kBorders = {"", "", "border:1px solid;", "border:3px dashed #36c;",
                                                      "border-top:5px solid;"};
constexpr std::array<std::string_view, 6> kExtras = {
    "", "", "", "height:30px;", "box-sizing:border-box;", "overflow:hidden;"};
constexpr std::array<std::string_view, 10> kWords = {"a",     "word",  "longer",   "text", "xy",
                                                     "lorem", "ipsum", "wrapping", "of",   "lines"};

// What a hover rule changes: painted values only, the metrics, a relative shift, custom
// properties that descendants read, the boxes there are (a menu that opens, a box taken away).
constexpr std::array<std::string_view, 12> kHoverChanges = {
    "color:red", "background:#ddd", "outline:3px solid blue",     "border-top:6px solid", "padding:4px 9px",
    "width:60%", "--w:70px",        "position:relative;top:-7px", "margin-left:15px",     "--h:11px",
    "display:none", "display:block"};
// Which elements a hover rule reaches from the hovered one.
constexpr std::array<std::string_view, 5> kHoverReaches = {"", "", " > *", " ~ *", " .v"};

// Where a box out of flow inside an inline box stands, and what it is.
constexpr std::array<std::string_view, 2> kOutOfFlowPositions = {"position:absolute;", "position:fixed;"};
constexpr std::array<std::string_view, 5> kOutOfFlowOffsets = {"", "right:0;", "left:10px;top:5px;",
                                                               "right:5%;bottom:0;", "top:0;"};

class TPageMaker : TOrvelSeededChoices {
 public:
  explicit TPageMaker(uint64_t seed)
      : TOrvelSeededChoices(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E5ADULL),
        FOutOfFlow(seed * 0xC2B2AE3D27D4EB4FULL + 0x165667B19E3779F9ULL) {}

  std::string Make() {
    FBudget = 12 + static_cast<int>(Below(30));
    std::string body;
    while (FBudget > 0) Element(body, 0);
    std::string css(kBaseRules);
    const uint32_t hoverRules = 1 + Below(4);
    for (uint32_t i = 0; i < hoverRules; ++i) {
      css += "#e" + std::to_string(Below(static_cast<uint32_t>(FIds))) + ":hover" + std::string(Pick(kHoverReaches)) +
             "{" + std::string(Pick(kHoverChanges)) + "}";
    }
    return "<!DOCTYPE html><style>" + css + "</style><body>" + body + "</body>";
  }

 private:
  std::string Box() {
    return std::string(Pick(kWidths)) + std::string(Pick(kMargins)) + std::string(Pick(kPaddings)) +
           std::string(Pick(kBorders)) + std::string(Pick(kExtras));
  }

  std::string Open(std::string_view tag, const std::string& style, std::string_view classes = "") {
    std::string text = "<" + std::string(tag) + " id=e" + std::to_string(FIds++);
    if (!classes.empty()) text += " class=" + std::string(classes);
    if (!style.empty()) text += " style='" + style + "'";
    return text + ">";
  }

  // Now and then a box out of flow inside the inline box being written, which no line holds: a
  // fixed or absolute box, replaced (a text field) or not, anchored to the right or bottom or at its
  // static position. Its choices come from a source of their own and it has no id, so that the
  // rest of the page (and the elements its hover rules name) stays the one its seed always made.
  void OutOfFlowInInline(std::string& out) {
    if (!FOutOfFlow.Chance(30)) return;
    const std::string style =
        std::string(FOutOfFlow.Pick(kOutOfFlowPositions)) + std::string(FOutOfFlow.Pick(kOutOfFlowOffsets));
    out += FOutOfFlow.Chance(40) ? "<input style='" + style + "'>" : "<div style='" + style + "'>out of flow</div>";
  }

  void Words(std::string& out) {
    const uint32_t count = 1 + Below(8);
    for (uint32_t i = 0; i < count; ++i) {
      if (i > 0) out += ' ';
      out += Pick(kWords);
    }
  }

  void Children(std::string& out, int depth) {
    const uint32_t count = depth >= 4 ? 0 : 1 + Below(3);
    for (uint32_t i = 0; i < count && FBudget > 0; ++i) Element(out, depth + 1);
    if (count == 0 || Chance(30)) Words(out);
  }

  void Element(std::string& out, int depth) {
    --FBudget;
    switch (Below(12)) {
      case 0:
      case 1:
        out += Open("div", Box());
        Children(out, depth);
        out += "</div>";
        break;
      case 2: {
        const std::string side = Chance(50) ? "float:left;" : "float:right;";
        out += Open("div", side +
                               (Chance(50) ? "width:" + std::to_string(20 + Below(60)) + "%;"
                                           : "width:" + std::to_string(30 + Below(150)) + "px;") +
                               std::string(Pick(kMargins)) + std::string(Pick(kPaddings)) +
                               "height:" + std::to_string(10 + Below(40)) + "px;");
        Children(out, depth);
        out += "</div>";
        break;
      }
      case 3:
        out += Open("p", (Chance(30) ? "clear:both;" : "") + Box());
        Words(out);
        if (Chance(40)) {
          out += Open("span", Chance(50) ? "position:relative;top:3px;" : "padding:2px;border:1px solid;");
          Words(out);
          OutOfFlowInInline(out);
          out += "</span>";
        }
        out += "</p>";
        break;
      case 4: {
        out += Open("table", std::string(Pick(kWidths)) + std::string(Pick(kBorders)));
        const uint32_t rows = 1 + Below(2);
        for (uint32_t r = 0; r < rows; ++r) {
          out += "<tr>";
          const uint32_t cells = 1 + Below(3);
          for (uint32_t c = 0; c < cells; ++c) {
            out += Open("td", Box());
            if (FBudget > 0 && Chance(60)) {
              --FBudget;
              Children(out, depth + 1);
            } else {
              Words(out);
            }
            out += "</td>";
          }
          out += "</tr>";
        }
        out += "</table>";
        break;
      }
      case 5:
        out += Open("div", "display:flex;" + std::string(Chance(30) ? "flex-wrap:wrap;" : "") + Box());
        for (uint32_t i = 1 + Below(3); i > 0 && FBudget > 0; --i) {
          --FBudget;
          out += Open("div", (Chance(50) ? "flex:" + std::to_string(Below(3)) + ";" : "") + Box());
          Children(out, depth + 1);
          out += "</div>";
        }
        out += "</div>";
        break;
      case 6:
        out += Open("div", std::string("display:grid;grid-template-columns:") +
                               (Chance(50) ? "1fr 2fr;" : "40px auto 20%;") + Box());
        for (uint32_t i = 1 + Below(4); i > 0 && FBudget > 0; --i) {
          --FBudget;
          out += Open("div", Box());
          Children(out, depth + 1);
          out += "</div>";
        }
        out += "</div>";
        break;
      case 7:
        out += Open("div", std::string(Chance(50) ? "position:absolute;" : "position:relative;") + "left:" +
                               std::to_string(Below(60)) + "px;top:" + std::to_string(Below(40)) + "px;" + Box());
        Children(out, depth);
        out += "</div>";
        break;
      case 8:
        out += Open("ul", Box());
        for (uint32_t i = 1 + Below(3); i > 0 && FBudget > 0; --i) {
          --FBudget;
          out += Open("li", Chance(30) ? "float:left;" : "");
          Children(out, depth + 1);
          out += "</li>";
        }
        out += "</ul>";
        break;
      case 9:
        // Custom properties that children read, in a block of their own or through a parent.
        out += Open("div", "--w:" + std::to_string(20 + Below(200)) + "px;" + (Chance(50) ? "--h:6px;" : "") + Box());
        for (uint32_t i = 1 + Below(2); i > 0 && FBudget > 0; --i) {
          --FBudget;
          out += Open("i", "", "v") + "</i>";
        }
        if (FBudget > 0 && Chance(50)) Children(out, depth);
        out += "</div>";
        break;
      case 10:
        // A container whose descendants measure it.
        out += Open("div", "width:" + std::to_string(100 + Below(400)) + "px;" + std::string(Pick(kPaddings)), "c");
        out += "<div>";
        out += Open("p", "", "q");
        Words(out);
        out += "</p></div></div>";
        break;
      default:
        out += Open("span", Chance(30) ? "display:inline-block;" + Box() : std::string(Pick(kPaddings)));
        Words(out);
        OutOfFlowInInline(out);
        out += "</span> ";
        break;
    }
  }

  TOrvelSeededChoices FOutOfFlow;  // the choices of OutOfFlowInInline
  int FBudget = 0;                 // elements still to make
  int FIds = 0;     // ids given so far (e0, e1, ...)
};

}  // namespace

std::string GenerateCheckPage(uint64_t seed) { return TPageMaker(seed).Make(); }

}  // namespace orvel
