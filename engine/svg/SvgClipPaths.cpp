#include <algorithm>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {

void TOrvelSvgRendererBase::ApplyTransform(const TDOMElement* Element) {
  const TPreparedElement& prepared = Prepared(Element);
  if (prepared.HasTransform) Transform(prepared.Transform);
}

TSvgOpened TOrvelSvgRendererBase::BeginGroupOpacity(const TOrvelSvgState& State) {
  if (!(State.Opacity < 1)) return TSvgOpened::Nothing;
  return BeginOpacityLayer(State.Opacity) ? TSvgOpened::Opened : TSvgOpened::Refused;
}

void TOrvelSvgRendererBase::BuildClipGeometry(const TDOMElement* Element, const TOrvelSvgMatrix& M,
                                              TOrvelSvgPathSink& Sink) {
  // Every point goes through the matrix after the path data has been made absolute, so relative
  // commands, H and V, arcs and the shape outlines all land where they belong under any matrix.
  TOrvelSvgTransformingSink sink(Sink, M);
  std::vector<const TDOMElement*> useChain;
  AddClipGeometry(Element, sink, useChain);
}

void TOrvelSvgRendererBase::AddClipGeometry(const TDOMElement* Element, TOrvelSvgPathSink& Sink,
                                            std::vector<const TDOMElement*>& useChain) {
  if (!Element) return;
  // Made once in a drawing and paid as it is made: use elements can bring one long outline into a
  // clip many times.
  auto add = [&](const TOrvelSvgPathRecord& outline) {
    if (!PayForClipGeometry || SpendWork(static_cast<int64_t>(outline.Size()))) outline.Replay(Sink);
  };
  const TPreparedElement& prepared = Prepared(Element);
  switch (prepared.Kind) {
    case TSvgElementKind::Path:
    case TSvgElementKind::Rect:
    case TSvgElementKind::Circle:
    case TSvgElementKind::Ellipse:
      if (prepared.Drawable) add(prepared.Outline);
      break;
    case TSvgElementKind::Polygon:
      // Its points read as path data.
      if (const std::string points = GetAttribute(Element, "points", ""); !points.empty()) {
        TOrvelSvgPathRecord outline;
        EmitPathData(ParsePathData("M" + points + "Z"), outline);
        add(outline);
      }
      break;
    case TSvgElementKind::Use: {
      // The use element's own position and transform play no role here.
      const TDOMElement* target = FindElementByHref(GetHref(Element));
      const bool leadsBack = std::find(useChain.begin(), useChain.end(), Element) != useChain.end();
      if (!target || leadsBack || static_cast<int32_t>(useChain.size()) >= kSvgMaxUseDepth) return;
      useChain.push_back(Element);
      AddClipGeometry(target, Sink, useChain);
      useChain.pop_back();
      break;
    }
    default:
      break;
  }
}

const TOrvelSvgPathRecord* TOrvelSvgRendererBase::ClipGeometry(const TDOMElement* Container) {
  const auto kept = ClipGeometries.find(Container);
  if (kept != ClipGeometries.end() && OrvelCachesEnabled) return &kept->second;
  // With the caches off the geometry is made afresh at every use, but paid only the first time in
  // the drawing, as with them on: both draw the same.
  PayForClipGeometry = kept == ClipGeometries.end();
  const TSvgScopeExit payAgain([this] { PayForClipGeometry = true; });
  TOrvelSvgPathRecord geometry;
  ForEachChildElement(Container, [&](const TDOMElement* child) {
    const TPreparedElement& prepared = Prepared(child);
    BuildClipGeometry(child, prepared.TransformGiven ? prepared.Transform : SvgMatrixIdentity(), geometry);
  });
  if (Spent()) return nullptr;  // a part of it could not be paid: the clip cannot be made whole
  TOrvelSvgPathRecord& stored = ClipGeometries[Container];
  stored = std::move(geometry);
  return &stored;
}

bool TOrvelSvgRendererBase::ClipToChildren(const TDOMElement* Container) {
  const TOrvelSvgPathRecord* geometry = ClipGeometry(Container);
  // Given to the canvas for every element it clips: that work is paid again each time.
  if (!geometry || !SpendWork(static_cast<int64_t>(geometry->Size()))) return false;
  geometry->Replay(*this);
  // Also when no child added geometry: the canvases then clip nothing.
  return ClipToPath();
}

bool TOrvelSvgRendererBase::ApplyClipPath(const TDOMElement* Element) {
  // Only the attribute: a clip-path in a style is not read.
  const std::string value = GetAttribute(Element, "clip-path", "");
  if (value.empty()) return true;
  const TDOMElement* clipPath = FindElementById(ExtractUrlId(value));
  return !clipPath || ClipToChildren(clipPath);
}

TSvgOpened TOrvelSvgRendererBase::ApplyMask(const TDOMElement* Element) {
  const std::string& value = Prepared(Element).Mask;
  if (value.empty()) return TSvgOpened::Nothing;
  const TDOMElement* mask = FindElementById(ExtractUrlId(value));
  if (!mask || AsciiLowerCase(mask->NodeName) != "mask") return TSvgOpened::Nothing;

  // The first image child, or the first use child that refers to an image, masks by that image.
  const TDOMElement* image = nullptr;
  ForEachChildElement(mask, [&](const TDOMElement* child) {
    if (image) return;
    const std::string name = AsciiLowerCase(child->NodeName);
    if (name == "image") {
      image = child;
    } else if (name == "use") {
      const TDOMElement* target = FindElementByHref(GetHref(child));
      if (target && AsciiLowerCase(target->NodeName) == "image") image = target;
    }
  });
  const std::string href = GetHref(image);
  if (!href.empty()) {
    const float width = ParseLengthAttribute(image, "width");
    const float height = ParseLengthAttribute(image, "height");
    if (!(width > 0 && height > 0)) return TSvgOpened::Nothing;
    const bool begun =
        BeginImageMask(href, ParseLengthAttribute(image, "x"), ParseLengthAttribute(image, "y"), width, height);
    return begun ? TSvgOpened::Opened : TSvgOpened::Refused;
  }
  // Without an image the mask's shapes clip; their colours and opacities play no role.
  return ClipToChildren(mask) ? TSvgOpened::Nothing : TSvgOpened::Refused;
}

}  // namespace orvel
