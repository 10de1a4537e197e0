#pragma once
// Orvel.ElImage: the img element, also made for the url() images of generated content.
//
// An image is loaded, measured and drawn entirely through the host: its natural size is the host's,
// a picture that cannot be had measures as its alt text (or 0 x 0) and draws that text instead, and
// a loaded picture is drawn as one background layer stretched over the content box and clipped to
// the element's rounded corners.
//
// This file also holds what every replaced element (img, svg and the form controls) shares: the box
// without children, and the display inline-block that stands until a style sheet says otherwise.
#include <memory>
#include <string>

#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {

// The replaced box of kind for element, its parent set to parentItem, without child boxes; null
// for display none.
std::unique_ptr<TOrvelRenderItem> CreateReplacedRenderItem(TOrvelElement& element, TOrvelRenderItemKind kind,
                                                           TOrvelRenderItem* parentItem);
// A replaced element is inline-block unless its own style declares a display.
void ApplyReplacedDisplay(const TOrvelHtmlTag& element, TOrvelCssProperties& values);
// The content box of the item moved by (x, y); false when nothing of it is to be drawn: the clip
// is given and misses it, or its width or height is not above 0.
bool ReplacedContentBox(const TOrvelRenderItem& item, float x, float y, const TOrvelPosition* clip, bool snapToPixels,
                        TOrvelPosition& box);

class TOrvelElImage : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  const std::string& GetSrc() const { return Src; }
  const std::string& GetAlt() const { return Alt; }

  // Overrides, in slot order.
  void AppendData(std::string_view /*text*/) override {}
  // The inherited computation, then the host is asked to load the picture.
  void ComputeStyles(bool recursive) override;
  void AdjustComputedValues(TOrvelCssProperties& values) override;
  bool IsReplaced() const override { return true; }
  // src and alt, then the inherited reading.
  void ParseAttributes() override;
  // The natural size, else the size of the alt text in the element's font, else 0 x 0.
  TOrvelSize GetContentSize(float availableWidth) override;
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem) override;
  std::string GetDebugName() const override;

 protected:
  // width, height, hspace and vspace.
  void AddPresentationalDeclarations() override;

 private:
  std::string Src;  // the src attribute, unresolved
  std::string Alt;  // the alt attribute
};

}  // namespace orvel
