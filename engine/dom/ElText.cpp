#include "engine/dom/ElText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "engine/css/CssKeywords.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/Container.h"

namespace orvel {

static_assert(sizeof(TOrvelElText) <= 96, "a word node is meant to stay small: a page has one per word");

namespace {

// What a word's bytes hold that its displayed text may not keep as they are.
constexpr uint8_t kHoldsLineBreak = 1;
constexpr uint8_t kHoldsTab = 2;
constexpr std::array<uint8_t, 256> kLineBreakOrTab = [] {
  std::array<uint8_t, 256> table{};
  table['\n'] = kHoldsLineBreak;
  table['\r'] = kHoldsLineBreak;
  table['\t'] = kHoldsTab;
  return table;
}();

// The colour in which selected text is highlighted.
constexpr TOrvelWebColor kSelectionColor = TOrvelWebColor::Create(51, 153, 255, 102);

void ReplaceAll(std::string& text, char from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c == from)
      result += to;
    else
      result += c;
  }
  text = std::move(result);
}

}  // namespace

void TOrvelNodeText::Assign(std::string_view raw, const std::string_view* transformed) {
  unsigned char bytes[sizeof FBytes] = {};
  if (transformed == nullptr && raw.size() <= kMostInPlace) {
    CopySmall(bytes, raw);
    bytes[kTagByte] = static_cast<unsigned char>(raw.size());
  } else {
    const size_t transformedSize = transformed != nullptr ? transformed->size() : 0;
    void* memory = ::operator new(sizeof(THeader) + raw.size() + transformedSize);
    auto* block = new (memory) THeader{raw.size(), transformed != nullptr ? transformedSize : kNone};
    char* chars = reinterpret_cast<char*>(block + 1);
    if (!raw.empty()) std::memcpy(chars, raw.data(), raw.size());
    if (transformedSize != 0) std::memcpy(chars + raw.size(), transformed->data(), transformedSize);
    std::memcpy(bytes, &block, sizeof block);
    bytes[kTagByte] = kBlockTag;
  }
  // The texts given may lie in the block that goes: it goes once they are copied.
  FreeBlock();
  std::memcpy(FBytes, bytes, sizeof FBytes);
}

TOrvelElText::TOrvelElText(std::string_view text, TOrvelDocument* document)
    : TOrvelElement(document, TSharedValues()), Text(text) {}

void TOrvelElText::ComputeStyles(bool /*recursive*/) {
  if (Parent == nullptr) return;
  // The text block of the parent's block holds what a text node takes over from its parent; a
  // change made to this node alone (a closed details element hides it) ends here.
  FollowParentValues();
  const TOrvelCssProperties& own = *GetCss();
  const TOrvelHtmlTag* parentTag = Parent->AsHtmlTag();
  TOrvelContainer* host = parentTag != nullptr ? parentTag->GetContainer() : nullptr;

  // The displayed text differs from the raw one only where it is transformed, holds tabs or drops
  // line breaks; only then is it kept apart (a page has a node for every word).
  Text.ClearTransformed();
  CollapsedSpace = IsWhiteSpace();
  if (!CollapsedSpace) {
    const bool transforms = own.TextTransform != 0;
    const bool keepsLineBreaks = own.WhiteSpace >= wsNowrap && own.WhiteSpace <= wsPreWrap;
    // One pass over the word for line breaks and tabs alike: one table look-up a byte.
    uint8_t held = 0;
    for (const char c : Text.Raw()) held |= kLineBreakOrTab[static_cast<unsigned char>(c)];
    const bool holdsTab = (held & kHoldsTab) != 0;
    const bool dropsLineBreaks = !keepsLineBreaks && (held & kHoldsLineBreak) != 0;
    if (transforms || dropsLineBreaks || holdsTab) {
      std::string text(Text.Raw());
      // text-transform applies to the raw text before tabs are expanded.
      if (transforms && host != nullptr) host->TransformText(text, own.TextTransform);
      if (text.find('\t') != std::string::npos) ReplaceAll(text, '\t', "    ");
      if (!keepsLineBreaks) {
        for (const char c : {'\n', '\r'}) std::erase(text, c);
      }
      Text.SetTransformed(text);
    }
  }

  Width = 0;
  Height = 0;
  if (!IsLineBreak() && own.Font != 0) {
    Height = own.FontMetrics.Height;
    const std::string_view displayed = DisplayedText();
    if (!displayed.empty() && host != nullptr) Width = host->TextWidth(displayed, own.Font);
  }
  PaintWhiteSpace = own.FontMetrics.IsFilled;
}

void TOrvelElText::ClearStyle() {
  FollowParentValues();
  Text.ClearTransformed();
  Width = 0;
  Height = 0;
  CollapsedSpace = false;
  PaintWhiteSpace = true;
}

TOrvelSize TOrvelElText::GetContentSize(float /*availableWidth*/) { return {Width, Height}; }

void TOrvelElText::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  if (item == nullptr || Parent == nullptr || Document == nullptr) return;
  if (IsWhiteSpace() && !PaintWhiteSpace) return;
  TOrvelPosition rect = item->Pos;
  rect.X += x;
  rect.Y += y;
  rect.RoundToPixels();
  if (clip != nullptr && !rect.Overlaps(*clip)) return;
  const TOrvelCssProperties& parent = *Parent->GetCss();
  TOrvelContainer* host = Document->GetContainer();
  if (parent.Font == 0 || host == nullptr) return;
  const std::string_view displayed = DisplayedText();

  int32_t start = 0;
  int32_t end = 0;
  if (!IsSpace() && Document->GetSelectionRange(this, start, end)) {
    TOrvelPosition selected = rect;
    if (start != 0 || end < static_cast<int32_t>(displayed.size())) {
      const auto widthOf = [&](int32_t bytes) {
        const size_t length = std::min(static_cast<size_t>(std::max(bytes, 0)), displayed.size());
        return length == 0 ? 0.0f : host->TextWidth(displayed.substr(0, length), parent.Font);
      };
      const float w1 = widthOf(start);
      const float w2 = widthOf(end);
      selected.X = rect.X + w1;
      selected.Width = w2 - w1;
    }
    host->FillSelection(dc, selected, kSelectionColor);
  }

  host->DrawText(dc, displayed, parent.Font, parent.Color, rect);

  // An inline parent draws the decoration lines across its own box.
  if (parent.Display == dispInline || parent.TextDecorationLine == 0) return;
  const TOrvelWebColor color = parent.TextDecorationColor.IsCurrentColor ? parent.Color : parent.TextDecorationColor;
  const TOrvelFontMetrics& metrics = parent.FontMetrics;
  const auto line = [&](float lineY) {
    host->DrawDecorationLine(dc, rect.X, lineY, rect.X + rect.Width, lineY, color, 1.0f, parent.TextDecorationStyle);
  };
  if ((parent.TextDecorationLine & kTextDecorationUnderline) != 0) line(rect.Y + metrics.Ascent + 2);
  if ((parent.TextDecorationLine & kTextDecorationOverline) != 0) line(rect.Y);
  if ((parent.TextDecorationLine & kTextDecorationLineThrough) != 0)
    line(rect.Y + metrics.Ascent - metrics.XHeight * 0.5f);
}

std::string TOrvelElText::QuotedText() const {
  std::string text(Text.Raw());
  ReplaceAll(text, '\n', "\\n");
  ReplaceAll(text, '\r', "\\r");
  ReplaceAll(text, '\t', "\\t");
  return '"' + text + '"';
}

std::string TOrvelElText::GetDebugName() const { return "text: " + QuotedText(); }

bool TOrvelElSpace::IsWhiteSpace() const {
  const uint8_t whiteSpace = GetCss()->WhiteSpace;
  return whiteSpace == wsNormal || whiteSpace == wsNowrap || whiteSpace == wsPreLine;
}

bool TOrvelElSpace::IsLineBreak() const {
  const uint8_t whiteSpace = GetCss()->WhiteSpace;
  return (whiteSpace == wsPre || whiteSpace == wsPreLine || whiteSpace == wsPreWrap) && Text.Raw() == "\n";
}

std::string TOrvelElSpace::GetDebugName() const { return "space: " + QuotedText(); }

}  // namespace orvel
