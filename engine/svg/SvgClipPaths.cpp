#include <algorithm>

#include "engine/base/StrUtils.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {

void TOrvelSvgRendererBase::ApplyTransform(const TDOMElement* Element) {
  const TPreparedElement& prepared = Prepared(Element);
  if (prepared.HasTransform) Transform(prepared.Transform);
}

bool TOrvelSvgRendererBase::BeginGroupOpacity(const TOrvelSvgState& State) {
  if (!(State.Opacity < 1)) return false;
  BeginOpacityLayer(State.Opacity);
  return true;
}

void TOrvelSvgRendererBase::BuildClipGeometry(const TDOMElement* Element, const TOrvelSvgMatrix& M) {
  // Every point goes through the matrix after the path data has been made absolute, so relative
  // commands, H and V, arcs and the shape outlines all land where they belong under any matrix.
  TOrvelSvgTransformingSink sink(*this, M);
  std::vector<const TDOMElement*> useChain;
  AddClipGeometry(Element, sink, useChain);
}

void TOrvelSvgRendererBase::AddClipGeometry(const TDOMElement* Element, TOrvelSvgPathSink& Sink,
                                            std::vector<const TDOMElement*>& useChain) {
  if (!Element) return;
  // The clip path's content is drawn again for every element it clips: an expansion's work, even
  // for the document's own elements. Past the budget it adds nothing, which clips everything away.
  auto add = [&](const TOrvelSvgPathRecord& outline) {
    if (SpendWork(static_cast<int64_t>(outline.Size()), true)) outline.Replay(Sink);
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

void TOrvelSvgRendererBase::ClipToChildren(const TDOMElement* Container) {
  ForEachChildElement(Container, [this](const TDOMElement* child) {
    const TPreparedElement& prepared = Prepared(child);
    BuildClipGeometry(child, prepared.TransformGiven ? prepared.Transform : SvgMatrixIdentity());
  });
  ClipToPath();  // also when no child added geometry
}

void TOrvelSvgRendererBase::ApplyClipPath(const TDOMElement* Element) {
  // Only the attribute: a clip-path in a style is not read.
  const std::string value = GetAttribute(Element, "clip-path", "");
  if (value.empty()) return;
  const TDOMElement* clipPath = FindElementById(ExtractUrlId(value));
  if (clipPath) ClipToChildren(clipPath);
}

bool TOrvelSvgRendererBase::ApplyMask(const TDOMElement* Element) {
  const std::string& value = Prepared(Element).Mask;
  if (value.empty()) return false;
  const TDOMElement* mask = FindElementById(ExtractUrlId(value));
  if (!mask || AsciiLowerCase(mask->NodeName) != "mask") return false;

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
    if (!(width > 0 && height > 0)) return false;
    BeginImageMask(href, ParseLengthAttribute(image, "x"), ParseLengthAttribute(image, "y"), width, height);
    return true;
  }
  // Without an image the mask's shapes clip; their colours and opacities play no role.
  ClipToChildren(mask);
  return false;
}

}  // namespace orvel
