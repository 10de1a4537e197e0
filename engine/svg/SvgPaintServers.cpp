/*
 * Builds the renderer's element index and gradient table in one walk of the document, then
 * resolves gradients and patterns on demand through their href chains. IndexDocument records every
 * id, parses gradients met directly under a walked element or inside a defs child, and hands the
 * text of style elements to the style sheet parser. ResolveGradient merges inherited parts into
 * the stored gradient in place. ResolvePattern layers every pattern of a chain into one info,
 * which it caches by id. The search for a pattern's image draws down PatternSearchVisitsLeft,
 * which this code only decrements.
 */
#include "engine/svg/SvgPaintServers.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StrUtils.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

// Each caller in this file passes the name already in lower case.
bool IsNamed(const TDOMElement* element, std::string_view lowerName) {
  return LowerEquals(element->NodeName, lowerName);
}

// Recursion keeps document order. A skipped desc, title or metadata element hides its whole
// subtree, and nodes of any other kind add nothing.
void AppendElementText(const TDOMNode& node, std::string& text) {
  for (const auto& child : node.Children) {
    if (child->NodeKind == kXmlTextNode) {
      text += child->NodeValue;
    } else if (child->NodeKind == kXmlElementNode) {
      const auto* element = static_cast<const TDOMElement*>(child.get());
      if (!IsNamed(element, "desc") && !IsNamed(element, "title") && !IsNamed(element, "metadata")) {
        AppendElementText(*element, text);
      }
    }
  }
}

// The stop's own attribute, else the last declaration of that name in its style attribute.
std::string StopProperty(const TDOMElement* stop, std::string_view name) {
  // An empty attribute counts as absent, so stop-color="" falls through to the style attribute.
  std::string value = GetAttribute(stop, name, "");
  if (value.empty()) value = FindStyleDeclaration(stop->GetAttributeText("style"), name);
  return value;
}

TOrvelSvgGradientStop ParseStop(const TDOMElement* element) {
  TOrvelSvgGradientStop stop;
  // Out-of-range offsets are pinned, so an offset read as 1.5 becomes 1.
  stop.Offset = std::clamp(ParseLengthAttribute(element, "offset"), 0.0f, 1.0f);
  std::string colorText = StopProperty(element, "stop-color");
  // A missing color is black, and so is one that fails to parse.
  if (colorText.empty()) colorText = "black";
  if (!ParseColor(colorText, stop.Color)) stop.Color = TOrvelWebColor::Black();  // "none" too
  const std::string opacityText = StopProperty(element, "stop-opacity");
  // Missing opacity is 1. For example, "0.25" on alpha 255 gives 63.75, which rounds to 64 below.
  const float opacity = opacityText.empty() ? 1 : std::clamp(ParseLength(opacityText), 0.0f, 1.0f);
  // Formed in 32-bit arithmetic, halves to even: alpha 255 at 0.5 gives 128.
  stop.Color.A = static_cast<uint8_t>(std::nearbyint(static_cast<float>(stop.Color.A) * opacity));
  return stop;
}

// Copies what `to` lacks from `from`; True once `to` has every part and at least one stop.
bool MergeInherited(TOrvelSvgGradient& to, const TOrvelSvgGradient& from) {
  // Each part is copied together with its Has flag, so a part this link also lacks stays open for
  // a further link to fill.
  if (!to.HasUnits) {
    to.UserSpaceOnUse = from.UserSpaceOnUse;
    to.HasUnits = from.HasUnits;
  }
  // The block is copied whole, including Fx and Fy. A gradient that inherits geometry therefore
  // takes the referenced focal point in place of its own.
  if (!to.HasGeometry) {
    to.X1 = from.X1;
    to.Y1 = from.Y1;
    to.X2 = from.X2;
    to.Y2 = from.Y2;
    to.Cx = from.Cx;
    to.Cy = from.Cy;
    to.R = from.R;
    to.Fx = from.Fx;
    to.Fy = from.Fy;
    to.HasGeometry = from.HasGeometry;
  }
  if (!to.HasTransform) {
    to.TransformText = from.TransformText;
    to.HasTransform = from.HasTransform;
  }
  if (!to.HasSpread) {
    to.SpreadMethod = from.SpreadMethod;
    to.HasSpread = from.HasSpread;
  }
  // The whole list comes from the nearest link that has stops. Stops are never combined.
  if (to.Stops.empty()) to.Stops = from.Stops;
  // A true result ends ResolveGradient's walk before it reaches further links.
  return to.HasUnits && to.HasGeometry && to.HasTransform && to.HasSpread && !to.Stops.empty();
}

// Writes what one pattern element gives into info.
void ParsePattern(const TDOMElement* element, const TOrvelSvgRendererBase& renderer, TOrvelSvgPatternInfo& info) {
  // An attribute that is present overwrites its field. An absent one leaves what an earlier,
  // referenced pattern wrote, which is the layering ResolvePattern relies on.
  for (auto [name, field] : {std::pair{"x", &info.X}, std::pair{"y", &info.Y}, std::pair{"width", &info.Width},
                             std::pair{"height", &info.Height}}) {
    const std::string& value = element->GetAttributeText(name);
    if (!value.empty()) *field = ParseLength(value);
  }
  if (const std::string& viewBox = element->GetAttributeText("viewBox"); !viewBox.empty()) {
    ParseViewBox(viewBox, info.ViewBoxX, info.ViewBoxY, info.ViewBoxWidth, info.ViewBoxHeight);
    // Each pattern that gives a viewBox recomputes the flag. A later zero-sized viewBox therefore
    // clears an earlier valid one.
    info.HasViewBox = info.ViewBoxWidth > 0 && info.ViewBoxHeight > 0;
  }
  if (const std::string& units = element->GetAttributeText("patternUnits"); !units.empty()) {
    // Any value other than userSpaceOnUse selects objectBoundingBox.
    info.UserSpaceOnUse = LowerEquals(units, "userspaceonuse");
  }
  if (const std::string& units = element->GetAttributeText("patternContentUnits"); !units.empty()) {
    info.ContentObjectBoundingBox = LowerEquals(units, "objectboundingbox");
  }
  if (const std::string& transform = element->GetAttributeText("patternTransform"); !transform.empty()) {
    info.HasTransform = true;
    info.Transform = ParseTransform(transform);
  }
  // Only element children count. A pattern with text alone keeps the content of the pattern it
  // references.
  const bool hasElementChild = std::any_of(element->Children.begin(), element->Children.end(),
                                           [](const auto& child) { return child->NodeKind == kXmlElementNode; });
  if (hasElementChild) {
    info.ContentElement = element;
    info.HasContent = true;
  }
  // The search starts at the pattern itself at depth 0. An image found here replaces one found in
  // a referenced pattern.
  if (const TDOMElement* image = renderer.FindPatternImage(element, 0)) {
    info.ImageHref = GetHref(image);
    info.ImageX = ParseLengthAttribute(image, "x");
    info.ImageY = ParseLengthAttribute(image, "y");
    info.ImageWidth = ParseLengthAttribute(image, "width");
    info.ImageHeight = ParseLengthAttribute(image, "height");
  }
}

}  // namespace

std::string GetElementText(const TDOMElement* Element) {
  std::string text;
  // A null element gives an empty string.
  if (Element) AppendElementText(*Element, text);
  return text;
}

const TDOMElement* TOrvelSvgRendererBase::FindElementById(const std::string& Id) const {
  // An empty id never matches, even if the map holds one.
  if (Id.empty()) return nullptr;
  const auto found = ElementsById.find(Id);
  return found == ElementsById.end() ? nullptr : found->second;
}

const TDOMElement* TOrvelSvgRendererBase::FindElementByHref(const std::string& Href) const {
  // Only local "#id" references resolve; any other href gives null.
  return Href.starts_with('#') ? FindElementById(Href.substr(1)) : nullptr;
}

void TOrvelSvgRendererBase::IndexDocument(const TDOMElement* Node) {
  // An element before its children, so a defs element's own gradients come before deeper ones.
  if (const std::string& id = Node->GetAttributeText("id"); !id.empty()) ElementsById[id] = Node;
  // A child's gradients and style text are handled before the walk descends into that child.
  ForEachChildElement(Node, [this](const TDOMElement* child) {
    if (IsNamed(child, "defs")) {
      ProcessDefs(child);
    } else if (IsNamed(child, "lineargradient") || IsNamed(child, "radialgradient")) {
      ParseGradient(child, IsNamed(child, "radialgradient"));
    } else if (IsNamed(child, "style")) {
      if (const std::string sheet = GetElementText(child); !sheet.empty()) ParseStyleSheet(sheet);
    }
    // The walk also descends into defs. Its gradients then reach ParseGradient a second time,
    // where the id check turns that call into a no-op.
    IndexDocument(child);
  });
}

void TOrvelSvgRendererBase::ProcessDefs(const TDOMElement* Defs) {
  ForEachChildElement(Defs, [this](const TDOMElement* child) {
    if (IsNamed(child, "lineargradient") || IsNamed(child, "radialgradient")) {
      ParseGradient(child, IsNamed(child, "radialgradient"));
    }
  });
}

void TOrvelSvgRendererBase::ParseGradient(const TDOMElement* Element, bool IsRadial) {
  const std::string& id = Element->GetAttributeText("id");
  // The duplicate check also absorbs the repeat calls made for gradients inside defs.
  if (id.empty() || Gradients.contains(id)) return;  // the first of equal ids stays
  auto gradient = std::make_unique<TOrvelSvgGradient>();
  TOrvelSvgGradient& g = *gradient;
  g.Id = id;
  g.IsRadial = IsRadial;
  const std::string& units = Element->GetAttributeText("gradientUnits");
  g.HasUnits = !units.empty();
  // An absent or unknown value gives objectBoundingBox.
  g.UserSpaceOnUse = LowerEquals(units, "userspaceonuse");
  // Only fragment references are kept, so any other href leaves the chain empty.
  if (const std::string href = GetHref(Element); href.starts_with('#')) g.Href = href.substr(1);
  g.TransformText = Element->GetAttributeText("gradientTransform");
  g.HasTransform = !g.TransformText.empty();
  const std::string spread = AsciiLowerCase(Element->GetAttributeText("spreadMethod"));
  g.HasSpread = !spread.empty();
  // An unknown value still sets HasSpread. It therefore counts as given, reads as pad, and blocks
  // inheritance.
  g.SpreadMethod = spread == "repeat" ? 1 : spread == "reflect" ? 2 : 0;

  // A single given attribute marks the whole block as given. For example, x2 alone keeps the
  // defaults for x1, y1 and y2 and stops them being inherited.
  auto geometry = [&](std::string_view name, float& field) {
    const std::string& value = Element->GetAttributeText(name);
    if (value.empty()) return;
    field = ParseLength(value);
    g.HasGeometry = true;
  };
  if (IsRadial) {
    geometry("cx", g.Cx);
    geometry("cy", g.Cy);
    geometry("r", g.R);
    // An absent fx or fy parses the "-1" default, which is the not-given marker.
    g.Fx = ParseLength(GetAttribute(Element, "fx", "-1"));  // fx and fy do not count as geometry
    g.Fy = ParseLength(GetAttribute(Element, "fy", "-1"));
  } else {
    geometry("x1", g.X1);
    geometry("y1", g.Y1);
    geometry("x2", g.X2);
    geometry("y2", g.Y2);
  }
  // Only direct stop children are read, kept in document order and not sorted.
  ForEachChildElement(Element, [&](const TDOMElement* child) {
    if (IsNamed(child, "stop")) g.Stops.push_back(ParseStop(child));
  });
  // Ownership through unique_ptr keeps the pointers returned by ResolveGradient stable while later
  // entries are added.
  Gradients.emplace(id, std::move(gradient));
}

TOrvelSvgGradient* TOrvelSvgRendererBase::ResolveGradient(const std::string& Id) {
  const auto found = Gradients.find(Id);
  if (found == Gradients.end()) return nullptr;
  TOrvelSvgGradient& g = *found->second;
  // Merged into the stored gradient, so this happens once; the link count ends cycles.
  std::string link = g.Href;
  // The walk stops at an empty href, a missing target, a completed gradient, or after
  // kSvgMaxServerLinks steps.
  for (int32_t i = 0; i < kSvgMaxServerLinks && !link.empty(); ++i) {
    const auto ref = Gradients.find(link);
    if (ref == Gradients.end()) break;
    if (MergeInherited(g, *ref->second)) break;
    link = ref->second->Href;
  }
  // A chain that yields no stops makes the gradient unusable, and callers get null.
  return g.Stops.empty() ? nullptr : &g;
}

bool TOrvelSvgRendererBase::IsPatternElement(const std::string& Id) const {
  const TDOMElement* element = FindElementById(Id);
  return element && IsNamed(element, "pattern");
}

bool TOrvelSvgRendererBase::ResolvePattern(const std::string& Id, TOrvelSvgPatternInfo& Info) {
  // Resetting first means every false return leaves a default info.
  Info = TOrvelSvgPatternInfo();
  if (const auto cached = Patterns.find(Id); cached != Patterns.end()) {
    Info = cached->second;
  } else {
    // Ids that are not patterns are looked up again on every call.
    if (!IsPatternElement(Id)) return false;  // nothing is cached for these
    std::vector<const TDOMElement*> chain;
    // The chain ends at a missing target, a non-pattern target, or 10 entries. A cycle A→B→A
    // simply repeats entries until that limit.
    for (const TDOMElement* p = FindElementById(Id);
         p && IsNamed(p, "pattern") && static_cast<int32_t>(chain.size()) < kSvgMaxServerLinks;
         p = FindElementByHref(GetHref(p))) {
      chain.push_back(p);
    }
    // The referenced patterns first, so each pattern's own attributes win.
    for (auto p = chain.rbegin(); p != chain.rend(); ++p) ParsePattern(*p, *this, Info);
    // The cache holds a copy and also stores infos that fail the test below, so they fail again
    // without reparsing.
    Patterns.emplace(Id, Info);
  }
  // A tile needs a positive size and something to draw: element children or an image href.
  return Info.Width > 0 && Info.Height > 0 && (Info.HasContent || !Info.ImageHref.empty());
}

const TDOMElement* TOrvelSvgRendererBase::FindPatternImage(const TDOMElement* Element, int32_t Depth) const {
  return SearchPatternImage(Element, Depth);
}

const TDOMElement* TOrvelSvgRendererBase::SearchPatternImage(const TDOMElement* Element, int32_t Depth) const {
  // The document's count of visits ends searches that use elements make fan out (ten uses of a
  // group of ten uses, and so on), which the depth alone would let grow to ten to the tenth.
  if (!Element || Depth >= kSvgMaxServerLinks || PatternSearchVisitsLeft <= 0) return nullptr;
  --PatternSearchVisitsLeft;
  // Only the starting element or a descendant can match. The pattern element itself is never
  // returned.
  if (IsNamed(Element, "image")) return Element;
  // A use element follows its reference one level deeper. Its own children are not searched.
  if (IsNamed(Element, "use")) return SearchPatternImage(FindElementByHref(GetHref(Element)), Depth + 1);
  for (const auto& child : Element->Children) {
    if (child->NodeKind != kXmlElementNode) continue;
    const auto* element = static_cast<const TDOMElement*>(child.get());
    // The search is depth-first, so the first image in document order wins.
    if (const TDOMElement* image = SearchPatternImage(element, Depth + 1)) return image;
  }
  return nullptr;
}

}  // namespace orvel
