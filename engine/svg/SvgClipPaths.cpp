#include <algorithm>

#include "engine/base/StrUtils.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {

void TOrvelSvgRendererBase::ApplyTransform(const TDOMElement* Element) {
  const std::string transform = GetAttribute(Element, "transform", "");
  if (transform.empty()) return;
  const TOrvelSvgMatrix m = ParseTransform(transform);
  if (!m.IsIdentity()) Transform(m);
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
  const std::string name = AsciiLowerCase(Element->NodeName);
  if (name == "path") {
    const std::string d = GetAttribute(Element, "d", "");
    if (!d.empty()) EmitPathData(ParsePathData(d), Sink);
  } else if (name == "rect") {
    if (const std::optional<TSvgRectGeometry> rect = RectGeometry(Element)) EmitRectOutline(Sink, *rect);
  } else if (name == "circle") {
    const float r = ParseLengthAttribute(Element, "r");
    if (!(r > 0)) return;
    EmitEllipse(Sink, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), r, r);
    Sink.ClosePath();
  } else if (name == "ellipse") {
    const float rx = ParseLengthAttribute(Element, "rx");
    const float ry = ParseLengthAttribute(Element, "ry");
    if (!(rx > 0 && ry > 0)) return;
    EmitEllipse(Sink, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), rx, ry);
    Sink.ClosePath();
  } else if (name == "polygon") {
    const std::string points = GetAttribute(Element, "points", "");
    if (!points.empty()) EmitPathData(ParsePathData("M" + points + "Z"), Sink);
  } else if (name == "use") {
    // The use element's own position and transform play no role here.
    const TDOMElement* target = FindElementByHref(GetHref(Element));
    const bool leadsBack = std::find(useChain.begin(), useChain.end(), Element) != useChain.end();
    if (!target || leadsBack || static_cast<int32_t>(useChain.size()) >= kSvgMaxUseDepth) return;
    useChain.push_back(Element);
    AddClipGeometry(target, Sink, useChain);
    useChain.pop_back();
  }
}

void TOrvelSvgRendererBase::ClipToChildren(const TDOMElement* Container) {
  ForEachChildElement(Container, [this](const TDOMElement* child) {
    const std::string transform = GetAttribute(child, "transform", "");
    BuildClipGeometry(child, transform.empty() ? SvgMatrixIdentity() : ParseTransform(transform));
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
  std::string value = GetAttribute(Element, "mask", "");
  if (value.empty()) value = FindStyleDeclaration(GatherElementStyle(Element), "mask");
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
