#include "engine/testing/generators/ScriptedPages.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/SeededChoices.h"

namespace orvel {
namespace {

// The rules of every page. Many share their values (alike elements share computed values, and a
// sheet parsed anew must not hand out those of the last one); the rest reach from an element in a
// state to its siblings and children.
constexpr std::string_view kRules =
    // Cascade-heavy lists: classes, siblings, positions and attributes.
    ".a{width:208px;height:3px;display:block}.b{width:130px;height:3px;display:block}"
    ".c{width:13px;height:3px;display:block}p.b{width:130px;height:3px;display:block}"
    ".a+.b{width:173px;height:3px;display:block}div .a{width:82px;height:3px;display:block}"
    ".a~.c{height:5px}.list>:nth-child(2n){margin-left:4px}.list>:nth-child(3n+1 of .b){padding-left:2px}"
    "[data-k=x]{padding-left:3px}[data-k~=y]{border-left:2px solid}[data-k^=z]{font-size:20px}"
    ".kx .b{color:red}.ky>.a{width:50%}.list:hover>.c{width:40px}"
    // Hover reaching siblings and children, and a press.
    ".hv:hover+.sib{padding-left:9px}.hv:hover~b{font-size:20px}.hv:hover>span{display:block}"
    ".hv:hover{width:50%}.sib:hover{margin-top:6px}"
    ".act:active{padding:5px}.act:active+*{margin-top:7px}"
    // Focus reaching siblings and its container.
    "input:focus+span{padding-left:9px}input:focus~b{font-size:24px}.fp:focus-within{background:#eee}"
    "input:focus{width:30px}"
    // Details, check boxes and radio buttons.
    "details[open]>p{padding-left:12px}summary+p{margin:3px}details[open]{border:1px solid}"
    "input:checked+label{font-size:20px}input:checked~span{display:none}"
    // Containers of inline and block content whose anonymous boxes inherit.
    ".inh{font-size:16px;line-height:1.5}.inh:hover{font-size:24px}.inh>*{font-size:12px}"
    // Table cells and rows that a hover resizes.
    ".tc:hover{width:300px}.tr:hover{height:40px}.rg{position:relative;left:30px}"
    // Lengths of the view and the container, and a condition a resize flips.
    ".cq{container-type:inline-size}.q{font-size:4cqw}.vw{width:50vw;height:5px}.vh{height:3vh;width:10px}"
    ".m{width:120px;height:4px}@media (max-width:500px){.m{display:none}.list{padding:8px}.a{width:20px}}"
    // Generated content from attributes, and one a hover gives.
    ".gc::before{content:attr(data-x)}.gc:hover::after{content:\"+\"}"
    // Boxes out of flow inside an inline box that a hover moves, and what a link's address reaches.
    ".oi:hover{padding-left:7px}.of{position:fixed;bottom:0}a:link b{font-size:20px}a[href^=z]{padding-left:5px}";

// The two sheets a linked sheet swaps between.
constexpr std::string_view kSheetA = ".ls{width:40px;height:6px;display:block}.ls+.ls{width:60px}";
constexpr std::string_view kSheetB = ".ls+.ls{width:60px}.ls{width:70px;height:2px;display:block}.ls:hover{width:9px}";

constexpr std::array<std::string_view, 8> kWords = {"a", "iota", "eta", "text", "xy", "lorem", "ipsum", "of"};
constexpr std::array<std::string_view, 6> kTexts = {"replaced", "a b c", "x", "", " ", "  two  words "};
constexpr std::array<float, 6> kWidths = {320, 480, 520, 800, 1100, 640};

// What a step may do to an element.
enum TRole : uint32_t {
  rHover = 1,
  rPress = 2,
  rClick = 4,
  rFocus = 8,
  rText = 16,
  rRemove = 32,
};

struct TNode {
  int Parent = -1;  // the index of the parent with an id; -1 at the top
  uint32_t Roles = 0;
  // Attributes a step may set, each with the values to choose from.
  std::vector<std::pair<std::string, std::vector<std::string>>> Attributes;
};

class TScriptedPageMaker {
 public:
  // Spread otherwise than the other generators': their pages of one seed are no twins of these.
  explicit TScriptedPageMaker(uint64_t seed) : FRandom(seed * 0xD1B54A32D192ED03ULL + 0x8BB84B93962EACC9ULL) {}

  TOrvelCheckPage Make(std::string name) {
    FNodes.push_back({-1, 0, {{"style", {"display:none", "", "font-size:20px"}}}});  // html
    FNodes.push_back({0, rHover | rText, {}});                                       // body
    FOpen.push_back(0);
    FOpen.push_back(1);
    const uint32_t widgets = 3 + FRandom.Below(4);
    for (uint32_t i = 0; i < widgets; ++i) Widget();
    std::string html =
        "<!DOCTYPE html><html id=e0><style>" + std::string(kRules) + "</style><body id=e1>" + FBody + "</body></html>";
    TOrvelCheckPage page(std::move(name), std::move(html));
    if (FLinked || FPictures) page.SetUpHost = ReadyScriptedPageHost;
    page.Steps = Script();
    return page;
  }

 private:
  // An element's start tag with its id, registered with its roles and attributes.
  std::string Open(std::string_view tag, uint32_t roles, std::string_view attributes = "",
                   std::vector<std::pair<std::string, std::vector<std::string>>> settable = {}) {
    const int index = static_cast<int>(FNodes.size());
    FNodes.push_back({FOpen.back(), roles, std::move(settable)});
    FOpen.push_back(index);
    std::string text = "<" + std::string(tag) + " id=e" + std::to_string(index);
    if (!attributes.empty()) text += " " + std::string(attributes);
    return text + ">";
  }
  // An element without content (no end tag follows).
  std::string Void(std::string_view tag, uint32_t roles, std::string_view attributes = "",
                   std::vector<std::pair<std::string, std::vector<std::string>>> settable = {}) {
    std::string text = Open(tag, roles, attributes, std::move(settable));
    FOpen.pop_back();
    return text;
  }
  std::string Close(std::string_view tag) {
    FOpen.pop_back();
    return "</" + std::string(tag) + ">";
  }
  std::string Words() {
    std::string text;
    for (uint32_t i = 1 + FRandom.Below(3); i > 0; --i) {
      if (!text.empty()) text += ' ';
      text += FRandom.Pick(kWords);
    }
    return text;
  }

  // Each piece in turn: the ids and the random choices follow the order of the page.
  template <class... TPieces>
  void Add(TPieces&&... pieces) {
    (FBody.append(pieces), ...);
  }

  void Widget() {
    const uint32_t all = rHover | rRemove;
    switch (FRandom.Below(13)) {
      case 0: {
        // A list whose items the cascade tells apart by class, place and attribute.
        Add(Open("div", all | rText, "class=list", {{"class", {"list", "list kx", "list ky", ""}}}));
        for (uint32_t i = 2 + FRandom.Below(5); i > 0; --i) {
          static constexpr std::array<std::string_view, 4> kClasses = {"a", "b", "c", "a b"};
          const std::string_view tag = FRandom.Chance(50) ? "p" : "span";
          const std::string classes = "class='" + std::string(FRandom.Pick(kClasses)) + "'";
          Add(Open(tag, all | rText | rPress, classes,
                   {{"class", {"a", "b", "c", "b c", ""}}, {"data-k", {"x", "y x", "zz", ""}}}));
          Add(Words());
          Add(Close(tag));
        }
        Add(Close("div"));
        break;
      }
      case 1:
        // Hover that reaches the next sibling, a later one and the children.
        Add(Open("div", all | rPress | rText, "class=hv", {{"class", {"hv", ""}}}));
        Add(Words(), " ");
        Add(Open("span", all));
        Add(Words());
        Add(Close("span"));
        Add(Close("div"));
        Add(Open("p", all, "class=sib"));
        Add(Words());
        Add(Close("p"));
        Add(Open("b", all | rText));
        Add(Words());
        Add(Close("b"));
        break;
      case 2:
        // A press that reaches the next sibling.
        Add(Open("div", all | rPress | rClick, "class=act"));
        Add(Words());
        Add(Close("div"));
        Add(Open("p", all));
        Add(Words());
        Add(Close("p"));
        break;
      case 3:
        // Focus that reaches siblings and the container.
        Add(Open("p", all | rText, "class=fp"));
        Add(Void("input", rFocus | rClick | rHover | rRemove));
        Add(Open("span", all), "s");
        Add(Close("span"), " ");
        Add(Open("b", all), "b");
        Add(Close("b"));
        Add(Close("p"));
        break;
      case 4:
        // A details element that a click on its summary opens and closes.
        Add(Open("details", all | rText, FRandom.Chance(50) ? "open" : ""));
        Add(Open("summary", rClick | rHover), "S");
        Add(Close("summary"));
        Add(Open("p", all));
        Add(Words());
        Add(Close("p"), " more");
        Add(Close("details"));
        break;
      case 5: {
        // Check boxes, labels and radio buttons of one group.
        Add(Open("div", all));
        const std::string box = "for=e" + std::to_string(FNodes.size());
        Add(Void("input", rClick | rHover, "type=checkbox"));
        Add(Open("label", rClick | rHover, box), "tick");
        Add(Close("label"));
        Add(Open("span", all), "x");
        Add(Close("span"));
        Add(Void("input", rClick, "type=radio name=r"));
        Add(Void("input", rClick, "type=radio name=r checked"));
        Add(Close("div"));
        break;
      }
      case 6:
        // A container of blocks and inline content: its inline content stands in anonymous blocks.
        Add(Open("div", all | rText | rPress, "class=inh"));
        Add(Open("div", all));
        Add(Words());
        Add(Close("div"));
        Add(Open("span", all | rText));
        Add(Words());
        Add(Close("span"), " ");
        Add(Words());
        Add(Close("div"));
        break;
      case 7:
        // A table whose cell and row a hover resizes, after an empty relatively positioned row group.
        Add(Open("table", all, "style='border-spacing:0'"));
        Add(Open("tbody", rRemove, "class=rg", {{"class", {"rg", ""}}}));
        Add(Close("tbody"));
        Add(Open("tbody", 0));
        Add(Open("tr", all, "class=tr"));
        Add(Open("td", all | rText, "class=tc"));
        Add(Words());
        Add(Close("td"));
        Add(Open("td", all));
        Add(Words());
        Add(Close("td"));
        Add(Close("tr"));
        Add(Close("tbody"));
        Add(Close("table"));
        break;
      case 8:
        // Lengths of the view and of a container, and a box a resize takes away.
        Add(Open("div", all, "class=cq style='width:60%'"));
        Add(Open("p", all | rText, "class=q"));
        Add(Words());
        Add(Close("p"));
        Add(Close("div"));
        Add(Open("div", all, "class=vw", {{"style", {"width:30vw", "height:2vh", ""}}}));
        Add(Close("div"));
        Add(Open("div", all, "class=vh"));
        Add(Close("div"));
        Add(Open("div", all, "class=m"));
        Add(Close("div"));
        break;
      case 9:
        // A linked sheet whose address a step swaps, and the elements it styles.
        FLinked = true;
        Add(Void("link", rRemove, "rel=stylesheet href=a.css", {{"href", {"a.css", "b.css", "none.css"}}}));
        for (uint32_t i = 2 + FRandom.Below(2); i > 0; --i) {
          Add(Open("i", all, "class=ls"));
          Add(Close("i"));
        }
        break;
      case 11: {
        // Boxes out of flow inside an inline box, which no line holds: every layout lays them out
        // anew where their line starts. A fixed or absolute box, a picture of automatic width among
        // them, after words on a line that may wrap; the inline box moves by a hover and a style.
        Add(Open("p", all | rText, "style='width:90px'"));
        Add(Words(), " ");
        Add(Open("span", all, "class=oi", {{"style", {"position:relative;left:5px", ""}}}));
        Add(Words(), " ");
        static constexpr std::array<std::string_view, 4> kOutOfFlow = {
            "<img src=a.png style='position:absolute;right:0'>", "<img src=b.png class=of style='right:3px'>",
            "<div class=of>fixed</div>", "<div style='position:absolute;right:10%'>abs</div>"};
        const std::string_view box = FRandom.Pick(kOutOfFlow);
        FPictures = FPictures || box.starts_with("<img");
        Add(std::string(box), " ");
        Add(Words());
        Add(Close("span"));
        Add(Close("p"));
        break;
      }
      case 12:
        // A link whose address the steps change, and an abbreviation that a step gives a title:
        // what :link, an attribute selector and the user-agent sheet's rules see, over descendants
        // with ids.
        Add(Open("a", all | rClick, "href=#x", {{"href", {"", "#y", "z.html"}}}));
        Add(Words(), " ");
        Add(Open("b", all));
        Add(Words());
        Add(Close("b"));
        Add(Close("a"), " ");
        Add(Open("abbr", all, "", {{"title", {"t", ""}}}));
        Add(Open("i", all | rText));
        Add(Words());
        Add(Close("i"));
        Add(Close("abbr"));
        break;
      default:
        // Generated content from an attribute, and from a hover.
        Add(Open("p", all | rText, "class=gc data-x=one",
                 {{"data-x", {"two", "", "three four"}}, {"class", {"gc", ""}}}));
        Add(Words());
        Add(Close("p"));
        break;
    }
  }

  // The node is gone: it or an ancestor was removed or replaced by a text.
  bool Gone(int index) const {
    for (int i = index; i >= 0; i = FNodes[static_cast<size_t>(i)].Parent) {
      if (std::find(FGone.begin(), FGone.end(), i) != FGone.end()) return true;
    }
    return false;
  }

  // A node still on the page that passes the test, or -1.
  template <class TTest>
  int Pick(const TTest& test) {
    std::vector<int> candidates;
    for (size_t i = 0; i < FNodes.size(); ++i) {
      if (!Gone(static_cast<int>(i)) && test(FNodes[i])) candidates.push_back(static_cast<int>(i));
    }
    return candidates.empty() ? -1 : candidates[FRandom.Below(static_cast<uint32_t>(candidates.size()))];
  }
  int WithRole(uint32_t role) {
    return Pick([role](const TNode& node) { return (node.Roles & role) != 0; });
  }

  std::vector<TOrvelHostStep> Script() {
    std::vector<TOrvelHostStep> steps;
    const uint32_t count = 4 + FRandom.Below(9);
    while (steps.size() < count) {
      TOrvelHostStep step;
      int target = -1;
      bool bare = false;  // a press without an element
      const uint32_t kind = FRandom.Below(100);
      if (kind < 16) {
        step.Kind = TOrvelStepKind::Hover;
        target = WithRole(rHover);
      } else if (kind < 19) {
        step.Kind = TOrvelStepKind::HoverAt;
        step.X = static_cast<float>(FRandom.Below(800));
        step.Y = static_cast<float>(FRandom.Below(300));
      } else if (kind < 24) {
        step.Kind = TOrvelStepKind::Leave;
      } else if (kind < 29) {
        step.Kind = TOrvelStepKind::Press;
        // Now and then where the pointer rests, on whatever a hover moved under it.
        bare = FRandom.Chance(20);
        if (!bare) target = WithRole(rPress | rClick);
      } else if (kind < 31) {
        step.Kind = TOrvelStepKind::Release;
      } else if (kind < 33) {
        step.Kind = TOrvelStepKind::CaptureLost;
      } else if (kind < 43) {
        step.Kind = TOrvelStepKind::Click;
        target = WithRole(rClick);
      } else if (kind < 50) {
        step.Kind = TOrvelStepKind::Focus;
        target = WithRole(rFocus);
      } else if (kind < 53) {
        step.Kind = TOrvelStepKind::Blur;
      } else if (kind < 65) {
        step.Kind = TOrvelStepKind::Attr;
        target = Pick([](const TNode& node) { return !node.Attributes.empty(); });
        if (target >= 0) {
          const auto& attributes = FNodes[static_cast<size_t>(target)].Attributes;
          const auto& [attribute, values] = attributes[FRandom.Below(static_cast<uint32_t>(attributes.size()))];
          step.Name = attribute;
          step.Value = values[FRandom.Below(static_cast<uint32_t>(values.size()))];
          // The root made display:none is rare: the rest of the script would show nothing.
          if (target == 0 && step.Value == "display:none" && !FRandom.Chance(20)) continue;
        }
      } else if (kind < 72) {
        step.Kind = TOrvelStepKind::Text;
        target = WithRole(rText);
        step.Value = FRandom.Pick(kTexts);
        // The body replaced is rare: it ends every other path.
        if (target == 1 && !FRandom.Chance(15)) continue;
      } else if (kind < 77) {
        step.Kind = TOrvelStepKind::Remove;
        target = WithRole(rRemove);
      } else if (kind < 85) {
        step.Kind = TOrvelStepKind::Refresh;
      } else if (kind < 95) {
        step.Kind = TOrvelStepKind::Width;
        step.X = kWidths[FRandom.Below(kWidths.size())];
      } else {
        step.Kind = TOrvelStepKind::Layout;
      }
      const bool needsTarget = step.Kind == TOrvelStepKind::Hover || (step.Kind == TOrvelStepKind::Press && !bare) ||
                               step.Kind == TOrvelStepKind::Click || step.Kind == TOrvelStepKind::Focus ||
                               step.Kind == TOrvelStepKind::Attr || step.Kind == TOrvelStepKind::Text ||
                               step.Kind == TOrvelStepKind::Remove;
      if (needsTarget && target < 0) continue;
      if (needsTarget) step.Id = "e" + std::to_string(target);
      // What a removal or a text takes away, no later step names.
      if (step.Kind == TOrvelStepKind::Remove) FGone.push_back(target);
      if (step.Kind == TOrvelStepKind::Text) {
        for (size_t i = 0; i < FNodes.size(); ++i) {
          if (FNodes[i].Parent == target) FGone.push_back(static_cast<int>(i));
        }
      }
      steps.push_back(std::move(step));
    }
    return steps;
  }

  TOrvelSeededChoices FRandom;
  std::vector<TNode> FNodes;  // by index: the element with the id "e<index>"
  std::vector<int> FOpen;     // the elements open while the page is written
  std::vector<int> FGone;     // removed, or children of an element whose text was replaced
  std::string FBody;
  bool FLinked = false;    // the page links a sheet
  bool FPictures = false;  // the page shows pictures
};

}  // namespace

void AddScriptedPageSheets(TOrvelTestContainer& host) {
  host.AddCss("a.css", kSheetA);
  host.AddCss("b.css", kSheetB);
}

void ReadyScriptedPageHost(TOrvelTestContainer& host) {
  AddScriptedPageSheets(host);
  AddSeedImages(host);
}

TOrvelCheckPage GenerateScriptedPage(uint64_t seed) {
  return TScriptedPageMaker(seed).Make("scripted " + std::to_string(seed));
}

}  // namespace orvel
