#include "engine/testing/steps/HostSteps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElDetails.h"
#include "engine/dom/ElInput.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/html/HtmlNode.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/NumberText.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

// The step names, by kind, and which words each step takes.
enum class TArguments : uint8_t { None, Id, OptionalId, Point, IdNameValue, IdText, Width };

struct TStepSyntax {
  TOrvelStepKind Kind;
  std::string_view Name;
  TArguments Arguments;
};

constexpr TStepSyntax kSyntax[] = {
    {TOrvelStepKind::Hover, "hover", TArguments::Id},
    {TOrvelStepKind::HoverAt, "hover-at", TArguments::Point},
    {TOrvelStepKind::Leave, "leave", TArguments::None},
    {TOrvelStepKind::Press, "press", TArguments::OptionalId},
    {TOrvelStepKind::Release, "release", TArguments::None},
    {TOrvelStepKind::CaptureLost, "capture-lost", TArguments::None},
    {TOrvelStepKind::Click, "click", TArguments::Id},
    {TOrvelStepKind::Focus, "focus", TArguments::Id},
    {TOrvelStepKind::Blur, "blur", TArguments::None},
    {TOrvelStepKind::Attr, "attr", TArguments::IdNameValue},
    {TOrvelStepKind::Text, "text", TArguments::IdText},
    {TOrvelStepKind::Remove, "remove", TArguments::Id},
    {TOrvelStepKind::Refresh, "refresh", TArguments::None},
    {TOrvelStepKind::Width, "width", TArguments::Width},
    {TOrvelStepKind::Layout, "layout", TArguments::None},
};

const TStepSyntax& SyntaxOf(TOrvelStepKind kind) {
  return *std::find_if(std::begin(kSyntax), std::end(kSyntax), [kind](const TStepSyntax& s) { return s.Kind == kind; });
}

bool IsBlank(char c) { return kHtmlWhitespace.find(c) != std::string_view::npos; }

// The steps of a script: the pieces between the semicolons outside double quotes.
std::vector<std::string_view> SplitSteps(std::string_view script) {
  std::vector<std::string_view> steps;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ';') {
      steps.push_back(script.substr(start, i - start));
      start = i + 1;
    }
  }
  steps.push_back(script.substr(start));
  return steps;
}

// Reads the words of one step.
class TStepReader {
 public:
  TStepReader(std::string_view text, size_t number) : FText(text), FNumber(number) {}

  // The next word, a quoted one without its quotes; false at the end of the step.
  bool Word(std::string& word) {
    SkipBlanks();
    if (FAt >= FText.size()) return false;
    word.clear();
    if (FText[FAt] == '"') return Quoted(word);
    while (FAt < FText.size() && !IsBlank(FText[FAt])) word += FText[FAt++];
    return true;
  }

  std::string Required(std::string_view what) {
    std::string word;
    if (!Word(word)) Fail("needs " + std::string(what));
    return word;
  }

  // The rest of the step: one quoted word, or the text to the end without the blanks around it.
  std::string Rest() {
    SkipBlanks();
    std::string rest;
    if (FAt < FText.size() && FText[FAt] == '"') {
      Quoted(rest);
      End();
      return rest;
    }
    size_t end = FText.size();
    while (end > FAt && IsBlank(FText[end - 1])) --end;
    rest = FText.substr(FAt, end - FAt);
    FAt = FText.size();
    return rest;
  }

  float Number(std::string_view what) {
    const std::string word = Required(what);
    float value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
      Fail("needs " + std::string(what) + " as a number, not \"" + word + "\"");
    return value;
  }

  // Nothing may follow.
  void End() {
    std::string extra;
    if (Word(extra)) Fail("does not take \"" + extra + "\"");
  }

  [[noreturn]] void Fail(const std::string& message) const {
    throw EOrvelHostStepError("step " + std::to_string(FNumber) + " (\"" + TrimChars(FText, kHtmlWhitespace) +
                              "\"): " + message);
  }

 private:
  void SkipBlanks() {
    while (FAt < FText.size() && IsBlank(FText[FAt])) ++FAt;
  }

  bool Quoted(std::string& word) {
    for (++FAt; FAt < FText.size(); ++FAt) {
      const char c = FText[FAt];
      if (c == '"') {
        ++FAt;
        return true;
      }
      if (c == '\\' && FAt + 1 < FText.size()) ++FAt;
      word += FText[FAt];
    }
    Fail("a quote is not closed");
  }

  std::string_view FText;
  size_t FNumber;  // counted from 1, for messages
  size_t FAt = 0;
};

// A word as a script holds it: quoted when it is empty or holds a blank, a quote, a backslash or a
// semicolon.
std::string Quote(std::string_view word) {
  const bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
    return IsBlank(c) || c == '"' || c == '\\' || c == ';';
  });
  if (plain) return std::string(word);
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

bool IsAnonymousBox(const TOrvelElement& node) {
  const TOrvelHtmlTag* tag = node.AsHtmlTag();
  return tag != nullptr && tag->IsAnonymous();
}

// A ::before or ::after element of a node of the page's own: the cascade styles it as any element,
// and a pointer over its content hovers and presses it (and its owner's chain).
bool IsOwnedPseudoElement(const TOrvelElement& node) {
  const TOrvelElement* owner = node.GetParent();
  return node.IsGeneratedNode() && node.IsPseudoElement() && owner != nullptr && !owner->IsGeneratedNode() &&
         !IsAnonymousBox(*owner);
}

// The node of a page's state that holds a node: itself when it is the page's own or the ::before or
// ::after element of one; for other generated content and an anonymous box's element the nearest
// ancestor of those. (Hover and press on nodes that only layout makes, or that the cascade makes
// anew whenever it styles their parent, are no state a fresh page could be loaded in.)
TOrvelElement* StateNodeOf(TOrvelElement* node) {
  while (node != nullptr && ((node->IsGeneratedNode() && !IsOwnedPseudoElement(*node)) || IsAnonymousBox(*node)))
    node = node->GetParent();
  return node;
}

// The place of a ::before or ::after element at the end of its owner's path, in place of an index.
constexpr uint32_t kBeforePlace = UINT32_MAX - 1;
constexpr uint32_t kAfterPlace = UINT32_MAX;

bool IsSelfOrAncestor(const TOrvelElement* element, const TOrvelElement* node) {
  return node != nullptr && (element == node || node->HasAncestor(element));
}

// Calls visit for every node of the page's own below node, node included, in tree order.
template <class TVisit>
void ForEachPageNode(TOrvelElement& node, const TVisit& visit) {
  visit(node);
  for (TOrvelElement* child : node.GetChildren()) {
    if (!child->IsGeneratedNode()) ForEachPageNode(*child, visit);
  }
}

// The text written as markup that reads back as the same characters: what markup would take as
// a tag or a reference, and the carriage return that it reads as a line feed, as references.
std::string TextAsMarkup(std::string_view text) {
  std::string markup;
  markup.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        markup += "&amp;";
        break;
      case '<':
        markup += "&lt;";
        break;
      case '\r':
        markup += "&#13;";
        break;
      default:
        markup += c;
        break;
    }
  }
  return markup;
}

// The node's content replaced by the text as a page that holds the text in its markup has it: the
// text written into a page, parsed, and the parsed text made into the node's children as a page's
// build makes them. A host's replacement (SetElementText) is to end as this does.
void SetTextAsLoaded(TOrvelDocument& document, TOrvelElement& node, std::string_view text) {
  node.SetText({});
  const std::unique_ptr<TOrvelHtmlNode> parsed = ParseHtml("<!DOCTYPE html><body>" + TextAsMarkup(text));
  const auto childNamed = [](const TOrvelHtmlNode* parent, std::string_view name) -> const TOrvelHtmlNode* {
    for (const TOrvelHtmlNode* child : parent->Children) {
      if (child->Kind == TOrvelHtmlNodeKind::nkElement && child->Name == name) return child;
    }
    return nullptr;
  };
  const TOrvelHtmlNode* html = childNamed(parsed.get(), "html");
  const TOrvelHtmlNode* body = html != nullptr ? childNamed(html, "body") : nullptr;
  if (body == nullptr) throw EOrvelHostStepError("a page written with the text has no body");
  for (const TOrvelHtmlNode* child : body->Children)
    document.AppendParsedChild(node, *child, node.GetTagId() != osid_script);
}

}  // namespace

std::vector<TOrvelHostStep> ParseHostSteps(std::string_view script) {
  std::vector<TOrvelHostStep> steps;
  size_t number = 0;
  for (const std::string_view text : SplitSteps(script)) {
    ++number;
    TStepReader reader(text, number);
    std::string name;
    if (!reader.Word(name)) continue;  // an empty step, as after a last ';'
    const auto syntax =
        std::find_if(std::begin(kSyntax), std::end(kSyntax), [&](const TStepSyntax& s) { return s.Name == name; });
    if (syntax == std::end(kSyntax)) {
      std::string known;
      for (const TStepSyntax& s : kSyntax) known += (known.empty() ? "" : ", ") + std::string(s.Name);
      reader.Fail("no step is called \"" + name + "\" (the steps: " + known + ")");
    }
    TOrvelHostStep& step = steps.emplace_back();
    step.Kind = syntax->Kind;
    switch (syntax->Arguments) {
      case TArguments::None:
        break;
      case TArguments::Id:
        step.Id = reader.Required("an element id");
        break;
      case TArguments::OptionalId:
        reader.Word(step.Id);
        break;
      case TArguments::Point:
        step.X = reader.Number("x");
        step.Y = reader.Number("y");
        break;
      case TArguments::IdNameValue:
        step.Id = reader.Required("an element id");
        step.Name = reader.Required("an attribute name");
        step.Value = reader.Rest();
        break;
      case TArguments::IdText:
        step.Id = reader.Required("an element id");
        step.Value = reader.Rest();
        break;
      case TArguments::Width:
        step.X = reader.Number("a width");
        if (!(step.X > 0 && step.X < 1e6F)) reader.Fail("the width must be above 0 and below 1000000");
        break;
    }
    reader.End();
  }
  return steps;
}

std::string HostStepsText(const std::vector<TOrvelHostStep>& steps) {
  std::string text;
  for (const TOrvelHostStep& step : steps) {
    const TStepSyntax& syntax = SyntaxOf(step.Kind);
    if (!text.empty()) text += "; ";
    text += syntax.Name;
    switch (syntax.Arguments) {
      case TArguments::None:
        break;
      case TArguments::Id:
        text += " " + Quote(step.Id);
        break;
      case TArguments::OptionalId:
        if (!step.Id.empty()) text += " " + Quote(step.Id);
        break;
      case TArguments::Point:
        text += " " + NumberText(step.X) + " " + NumberText(step.Y);
        break;
      case TArguments::IdNameValue:
        text += " " + Quote(step.Id) + " " + Quote(step.Name) + " " + Quote(step.Value);
        break;
      case TArguments::IdText:
        text += " " + Quote(step.Id) + " " + Quote(step.Value);
        break;
      case TArguments::Width:
        text += " " + NumberText(step.X);
        break;
    }
  }
  return text;
}

TOrvelElement* NodeAtPath(const TOrvelDocument& document, const TOrvelNodePath& path) {
  TOrvelElement* node = document.Root;
  for (const uint32_t index : path) {
    if (node == nullptr) return nullptr;
    if (index == kBeforePlace || index == kAfterPlace) {
      TOrvelHtmlTag* owner = node->AsHtmlTag();
      if (owner == nullptr) return nullptr;
      node = index == kBeforePlace ? owner->GetBeforeElement(false) : owner->GetAfterElement(false);
      continue;
    }
    TOrvelElement* found = nullptr;
    uint32_t at = 0;
    for (TOrvelElement* child : node->GetChildren()) {
      if (child->IsGeneratedNode()) continue;
      if (at++ == index) {
        found = child;
        break;
      }
    }
    node = found;
  }
  return node;
}

TOrvelNodePath PathOfNode(const TOrvelElement& node) {
  if (IsOwnedPseudoElement(node)) {
    TOrvelNodePath path = PathOfNode(*node.GetParent());
    path.push_back(node.GetTagId() == osid_tag_before ? kBeforePlace : kAfterPlace);
    return path;
  }
  TOrvelNodePath path;
  for (const TOrvelElement* n = &node; n->GetParent() != nullptr; n = n->GetParent()) {
    uint32_t index = 0;
    for (const TOrvelElement* child : n->GetParent()->GetChildren()) {
      if (child == n) break;
      if (!child->IsGeneratedNode()) ++index;
    }
    path.push_back(index);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

void StyleInState(TOrvelDocument& document, const TOrvelPageState& state,
                  const std::function<void(TOrvelDocument& document)>& before) {
  const auto nodeAt = [&document](const TOrvelNodePath& path) {
    TOrvelElement* node = NodeAtPath(document, path);
    if (node == nullptr) throw EOrvelHostStepError("a fresh page of the same history misses a node");
    return node;
  };
  // A node of the pointer's state; a ::before or ::after element made before the styling, which
  // takes it as its own and styles it with its hover and press.
  const auto stateNodeAt = [&](const TOrvelNodePath& path) {
    if (path.empty() || (path.back() != kBeforePlace && path.back() != kAfterPlace)) return nodeAt(path);
    TOrvelHtmlTag* owner = nodeAt(TOrvelNodePath(path.begin(), path.end() - 1))->AsHtmlTag();
    TOrvelElement* pseudo = owner == nullptr              ? nullptr
                            : path.back() == kBeforePlace ? owner->GetBeforeElement(true)
                                                          : owner->GetAfterElement(true);
    if (pseudo == nullptr) throw EOrvelHostStepError("a fresh page of the same history cannot make a pseudo element");
    return pseudo;
  };
  document.BeginUpdate();
  if (before) before(document);
  for (const TOrvelNodeChange& change : state.Changes) {
    TOrvelElement* node = nodeAt(change.Node);
    switch (change.Kind) {
      case TOrvelNodeChange::TKind::Attribute:
        node->SetAttribute(change.Name, change.Value);
        break;
      case TOrvelNodeChange::TKind::Text:
        // From markup, not through the host's call: a text set is to show as the same text loaded.
        SetTextAsLoaded(document, *node, change.Value);
        break;
      case TOrvelNodeChange::TKind::Removal:
        if (TOrvelElement* parent = node->GetParent()) {
          document.RemoveElement(node);
          parent->RemoveChild(node);
        }
        break;
    }
  }
  // Controls as the clicks left them; what a page's attributes say of them is read when it is styled.
  for (const auto& [path, open] : state.Open) {
    if (auto* details = dynamic_cast<TOrvelElDetails*>(nodeAt(path));
        details != nullptr && (details->FindAttribute("open") != nullptr) != open)
      details->Toggle();
  }
  for (const auto& [path, checked] : state.Checked) {
    if (auto* control = dynamic_cast<TOrvelElCheckable*>(nodeAt(path));
        control != nullptr && (control->FindAttribute("checked") != nullptr) != checked)
      control->SetChecked(checked);
  }
  if (state.Hovered) document.HoverElement(stateNodeAt(*state.Hovered));
  for (const TOrvelNodePath& path : state.Active) stateNodeAt(path)->SetPseudoClass(osid_active, true);
  if (state.Pressed) document.Pressed = stateNodeAt(*state.Pressed);
  TOrvelElement* focused = state.Focused ? nodeAt(*state.Focused) : nullptr;
  if (focused != nullptr) {
    focused->SetPseudoClass(osid_focus, true);
    document.Focused = focused;
  }
  document.StyleAndBuild();
  // Styled with every change already: the batch ends without the refresh, which would drop them.
  document.UpdatePending = false;
  document.EndUpdate();
  // A text field places its caret when it takes the focus, at the end of the value it has by now;
  // where the history's presses and scrolling left it is then given to every field.
  if (focused != nullptr) focused->OnFocus();
  for (const auto& [path, place] : state.TextFields) {
    if (auto* field = dynamic_cast<TOrvelElTextBase*>(nodeAt(path))) field->SetEditPlace(place);
  }
}

TOrvelHostStepRunner::TOrvelHostStepRunner(TOrvelDocument& document, TOrvelTestContainer& host, float width,
                                           float height, TOrvelStepLayout layout)
    : FDocument(document), FHost(host), FWidth(width), FHeight(height), FLayout(layout) {
  FOnRefreshed = std::move(document.OnRefreshed);
  document.OnRefreshed = [this](TOrvelDocument& refreshed) {
    Refreshed();
    if (FOnRefreshed) FOnRefreshed(refreshed);
  };
}

TOrvelHostStepRunner::~TOrvelHostStepRunner() { FDocument.OnRefreshed = std::move(FOnRefreshed); }

TOrvelElement& TOrvelHostStepRunner::ElementOf(const TOrvelHostStep& step) const {
  TOrvelElement* element = FDocument.GetElementById(step.Id);
  if (element == nullptr) throw EOrvelHostStepError("no element has the id \"" + step.Id + "\"");
  return *element;
}

std::optional<TOrvelPoint> TOrvelHostStepRunner::CentreOf(const TOrvelElement& element) const {
  std::vector<TOrvelPosition> fragments;
  for (TOrvelRenderItem* item : element.GetRenderItems()) {
    if (item->Collapsed) continue;
    // An inline box: its first line fragment (a margin box from the parent's content box).
    item->GetFragmentRects(fragments);
    if (!fragments.empty() && item->Parent != nullptr) {
      const TOrvelPoint origin = item->Parent->PageContentOrigin(false);
      TOrvelPosition fragment = fragments.front();
      fragment.Deflate(item->Margins);
      return TOrvelPoint{origin.X + fragment.X + fragment.Width / 2, origin.Y + fragment.Y + fragment.Height / 2};
    }
    const TOrvelPoint origin = item->PageContentOrigin(false);
    const float left = origin.X - item->Paddings.Left - item->Borders.Left;
    const float top = origin.Y - item->Paddings.Top - item->Borders.Top;
    const float width = item->Pos.Width + item->Paddings.Horizontal() + item->Borders.Horizontal();
    const float height = item->Pos.Height + item->Paddings.Vertical() + item->Borders.Vertical();
    return TOrvelPoint{left + width / 2, top + height / 2};
  }
  return std::nullopt;
}

bool TOrvelHostStepRunner::AimAt(const TOrvelHostStep& step) {
  const TOrvelElement& element = ElementOf(step);
  const std::optional<TOrvelPoint> centre = CentreOf(element);
  if (!centre) return false;
  MoveTo(*centre);
  // Where the move restyled the page, the element is pressed where it is shown now.
  if (const std::optional<TOrvelPoint> moved = CentreOf(element);
      moved && (moved->X != centre->X || moved->Y != centre->Y))
    MoveTo(*moved);
  return true;
}

bool TOrvelHostStepRunner::Run(const TOrvelHostStep& step) {
  switch (step.Kind) {
    case TOrvelStepKind::Hover: {
      const std::optional<TOrvelPoint> centre = CentreOf(ElementOf(step));
      if (centre) MoveTo(*centre);
      return centre.has_value();
    }
    case TOrvelStepKind::HoverAt:
      MoveTo({step.X, step.Y});
      return true;
    case TOrvelStepKind::Leave:
      if (FDocument.Root != nullptr && FDocument.GetRootRenderItem() != nullptr) {
        ClearActive(FHovered);
        ClearActive(FPressed);
        FHovered = FPressed = nullptr;
      }
      FDocument.OnMouseLeave();
      Paint();
      return true;
    case TOrvelStepKind::Press:
      if (!step.Id.empty() && !AimAt(step)) return false;
      Press();
      return true;
    case TOrvelStepKind::Release:
      Release();
      return true;
    case TOrvelStepKind::CaptureLost:
      CaptureLost();
      return true;
    case TOrvelStepKind::Click:
      if (!AimAt(step)) return false;
      Press();
      Release();
      return true;
    case TOrvelStepKind::Focus:
    case TOrvelStepKind::Blur: {
      TOrvelElement* element = step.Kind == TOrvelStepKind::Focus ? &ElementOf(step) : nullptr;
      FFocused = element;
      FDocument.SetFocusedElement(element);
      Paint();
      return true;
    }
    case TOrvelStepKind::Attr:
      ChangeNode(ElementOf(step), TOrvelNodeChange::TKind::Attribute, step.Name, step.Value);
      return true;
    case TOrvelStepKind::Text:
      ChangeNode(ElementOf(step), TOrvelNodeChange::TKind::Text, {}, step.Value);
      return true;
    case TOrvelStepKind::Remove: {
      TOrvelElement& element = ElementOf(step);
      if (element.GetParent() == nullptr) throw EOrvelHostStepError("the root element cannot be removed");
      ChangeNode(element, TOrvelNodeChange::TKind::Removal, {}, {});
      return true;
    }
    case TOrvelStepKind::Refresh:
      FDocument.Refresh();
      Paint();
      return true;
    case TOrvelStepKind::Width:
      // As the view resizes: the viewport, a refresh when a media condition flips (else what
      // measures the viewport restyled), a layout.
      FWidth = step.X;
      FHost.SetViewport(FWidth, FHeight);
      FDocument.ViewportResized();
      FNeedsLayout = true;
      Paint();
      return true;
    case TOrvelStepKind::Layout:
      FDocument.Layout(FWidth);
      FNeedsLayout = false;
      return true;
  }
  return true;
}

void TOrvelHostStepRunner::ChangeNode(TOrvelElement& node, TOrvelNodeChange::TKind kind, std::string_view name,
                                      std::string_view value) {
  FChanges.push_back({kind, PathOfNode(node), std::string(name), std::string(value)});
  // One batch a change, as the tutorial window changes a step; a host that sets an attribute
  // marks the page changed itself.
  FDocument.BeginUpdate();
  switch (kind) {
    case TOrvelNodeChange::TKind::Attribute:
      node.SetAttribute(name, value);
      FDocument.Changed();
      break;
    case TOrvelNodeChange::TKind::Text:
      FDocument.SetElementText(&node, value);
      break;
    case TOrvelNodeChange::TKind::Removal: {
      // Taken off the document while it hangs below its parent, whose chain the pointer leaves.
      TOrvelElement* parent = node.GetParent();
      FDocument.RemoveElement(&node);
      parent->RemoveChild(&node);
      FDocument.Changed();
      break;
    }
  }
  FDocument.EndUpdate();
  Paint();
}

void TOrvelHostStepRunner::Batch(const std::function<void()>& changes) {
  FDocument.BeginUpdate();
  try {
    changes();
  } catch (...) {
    FDocument.EndUpdate();
    throw;
  }
  FDocument.EndUpdate();
  Paint();
}

void TOrvelHostStepRunner::AddSheet(std::string_view url, std::string_view text) {
  FHost.AddCss(url, text);
  FSheets.emplace_back(url, text);
}

void TOrvelHostStepRunner::MoveTo(TOrvelPoint point) {
  FPointer = point;
  TOrvelRenderItem* root = FDocument.GetRootRenderItem();
  if (FDocument.Root != nullptr && root != nullptr)
    HoverTo(root->ElementAtPoint(point.X, point.Y, point.X, point.Y, nullptr));
  FDocument.OnMouseOver(point.X, point.Y, point.X, point.Y);
  Paint();
}

void TOrvelHostStepRunner::Press() {
  const TOrvelPoint p = FPointer;
  TOrvelRenderItem* root = FDocument.GetRootRenderItem();
  if (FDocument.Root != nullptr && root != nullptr) {
    // A press takes the focus away unless it lands on what can take it, a text field, which does.
    TOrvelElement* hit = root->ElementAtPoint(p.X, p.Y, p.X, p.Y, nullptr);
    FFocused = hit != nullptr && hit->CanFocus() ? hit : nullptr;
    // A press still held (its release was lost) ends first, as its release would end it.
    ClearActive(FPressed);
    FPressed = Held(hit);
    for (TOrvelElement* e = FPressed; e != nullptr; e = Up(e)) {
      if (std::find(FActive.begin(), FActive.end(), e) == FActive.end()) FActive.push_back(e);
    }
  }
  FDocument.OnLButtonDown(p.X, p.Y, p.X, p.Y);
  // The view starts a text selection unless the press went to a text field or a replaced element.
  const TOrvelElement* focused = FDocument.GetFocusedElement();
  if ((focused == nullptr || !focused->CanFocus()) &&
      (FDocument.Pressed == nullptr || !FDocument.Pressed->IsReplaced())) {
    if (FDocument.HasSelection()) FDocument.ClearSelection();
    FDocument.StartSelection(p.X, p.Y, p.X, p.Y);
  }
  Paint();
}

void TOrvelHostStepRunner::Release() {
  const TOrvelPoint p = FPointer;
  FDocument.EndSelection();
  // A press and release that selected text is no click, and the press ends without one (the view's
  // rule; these steps select none).
  if (FDocument.HasSelection()) {
    CaptureLost();
    return;
  }
  TOrvelRenderItem* root = FDocument.GetRootRenderItem();
  if (FDocument.Root != nullptr && root != nullptr) {
    ClearActive(Held(root->ElementAtPoint(p.X, p.Y, p.X, p.Y, nullptr)));
    ClearActive(FPressed);
    FPressed = nullptr;
  }
  // A click may open a details element, which refreshes the page (and the state with it).
  FDocument.OnLButtonUp(p.X, p.Y, p.X, p.Y);
  Paint();
}

void TOrvelHostStepRunner::CaptureLost() {
  // As the view ends a press whose release went to another window, or one that selected text: the
  // selection as it is, the press given up.
  FDocument.EndSelection();
  if (FDocument.Root != nullptr && FDocument.GetRootRenderItem() != nullptr) {
    ClearActive(FPressed);
    FPressed = nullptr;
  }
  FDocument.CancelPress();
  Paint();
}

void TOrvelHostStepRunner::Paint() {
  if (FLayout == TOrvelStepLayout::AsTheView && !FNeedsLayout && !FDocument.LayoutWanted) return;
  FDocument.Layout(FWidth);
  FNeedsLayout = false;
}

void TOrvelHostStepRunner::Refreshed() {
  // A refresh drops hover, press and focus; the page is laid out before the view paints again.
  FNeedsLayout = true;
  FHovered = FPressed = FFocused = nullptr;
  FActive.clear();
  FOwners.clear();
}

void TOrvelHostStepRunner::HoverTo(TOrvelElement* hit) {
  TOrvelElement* element = Held(hit);
  if (element == FHovered) return;
  // The elements that leave the hovered chain lose active with hover.
  for (TOrvelElement* e = FHovered; e != nullptr && !IsSelfOrAncestor(e, element); e = Up(e)) std::erase(FActive, e);
  FHovered = element;
}

void TOrvelHostStepRunner::ClearActive(TOrvelElement* from) {
  for (TOrvelElement* e = from; e != nullptr; e = Up(e)) std::erase(FActive, e);
}

TOrvelElement* TOrvelHostStepRunner::Held(TOrvelElement* hit) {
  TOrvelElement* node = StateNodeOf(hit);
  if (node != nullptr && IsOwnedPseudoElement(*node) &&
      std::find_if(FOwners.begin(), FOwners.end(), [node](const auto& owned) { return owned.first == node; }) ==
          FOwners.end())
    FOwners.emplace_back(node, node->GetParent());
  return node;
}

TOrvelElement* TOrvelHostStepRunner::Up(TOrvelElement* node) const {
  if (node->GetParent() != nullptr || !node->IsGeneratedNode()) return node->GetParent();
  return Here(node);
}

TOrvelElement* TOrvelHostStepRunner::Here(TOrvelElement* node) const {
  // A ::before or ::after element that the cascade took away (its content became none) hands hover
  // and press to its owner, which holds them already; it holds nothing any more. Its memory stays
  // until the next refresh, when the runner forgets it.
  if (node == nullptr || !node->IsGeneratedNode() || node->GetParent() != nullptr) return node;
  const auto owned =
      std::find_if(FOwners.begin(), FOwners.end(), [node](const auto& owned) { return owned.first == node; });
  return owned != FOwners.end() ? owned->second : nullptr;
}

TOrvelPageState TOrvelHostStepRunner::State() const {
  TOrvelPageState state;
  state.Changes = FChanges;
  state.Sheets = FSheets;
  state.Width = FWidth;
  state.Height = FHeight;
  const TOrvelPosition viewport = FHost.GetViewport();
  state.Viewport = TOrvelSize{viewport.Width, viewport.Height};
  const auto path = [](const TOrvelElement* node) {
    return node != nullptr ? std::optional<TOrvelNodePath>(PathOfNode(*node)) : std::nullopt;
  };
  state.Hovered = path(Here(FHovered));
  state.Pressed = path(Here(FPressed));
  state.Focused = path(FFocused);
  for (TOrvelElement* e : FActive) {
    if (Here(e) == e) state.Active.push_back(PathOfNode(*e));
  }
  if (FDocument.Root != nullptr) {
    ForEachPageNode(*FDocument.Root, [&](TOrvelElement& node) {
      if (const auto* details = dynamic_cast<const TOrvelElDetails*>(&node))
        state.Open.emplace_back(PathOfNode(node), details->FindAttribute("open") != nullptr);
      else if (const auto* control = dynamic_cast<const TOrvelElCheckable*>(&node))
        state.Checked.emplace_back(PathOfNode(node), control->IsChecked());
      else if (const auto* field = dynamic_cast<const TOrvelElTextBase*>(&node))
        state.TextFields.emplace_back(PathOfNode(node), field->GetEditPlace());
    });
  }
  return state;
}

}  // namespace orvel
