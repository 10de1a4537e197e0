/*
 * Implements the img element and the helpers that every replaced element uses. CreateRenderItem
 * passes the element to CreateReplacedRenderItem, and AdjustComputedValues applies
 * ApplyReplacedDisplay's default display. Draw uses ReplacedContentBox to place the content box
 * and to skip it when nothing would show. ComputeStyles asks the host to load the picture once the
 * computed width and height are known, because they decide whether the picture's arrival calls for
 * a new layout. GetContentSize and Draw then both read the host's size for the same src, and fall
 * back to the alt text when the host reports none.
 */
#include "engine/dom/ElImage.h"

#include "engine/base/StringId.h"
#include "engine/css/PropertyValue.h"
#include "engine/paint/Background.h"

namespace orvel {

// Replaced elements.

std::unique_ptr<TOrvelRenderItem> CreateReplacedRenderItem(TOrvelElement& element, TOrvelRenderItemKind kind,
                                                           TOrvelRenderItem* parentItem) {
  // The computed display is read here, so styles must already be computed when a box is asked for.
  if (element.GetCss()->Display == dispNone) return nullptr;
  std::unique_ptr<TOrvelRenderItem> item = CreateRenderItemOfKind(kind, element);
  item->Parent = parentItem;
  return item;
}

void ApplyReplacedDisplay(const TOrvelHtmlTag& element, TOrvelCssProperties& values) {
  if (element.GetOwnStyle().GetProperty(osid_display).Kind() == pvkNone) values.Display = dispInlineBlock;
}

bool ReplacedContentBox(const TOrvelRenderItem& item, float x, float y, const TOrvelPosition* clip, bool snapToPixels,
                        TOrvelPosition& box) {
  // Pos is relative to the parent; adding (x, y) gives drawing coordinates, e.g. Pos (10, 5, 20 x
  // 20) drawn at (100, 200) gives a box at (110, 205).
  box = item.Pos;
  box.X += x;
  box.Y += y;
  // Rounding comes before the overlap test, so the test uses the same box that is drawn.
  if (snapToPixels) box.RoundToPixels();
  if (clip != nullptr && !box.Overlaps(*clip)) return false;
  return box.Width > 0 && box.Height > 0;
}

// img

void TOrvelElImage::AdjustComputedValues(TOrvelCssProperties& values) { ApplyReplacedDisplay(*this, values); }

void TOrvelElImage::ComputeStyles(bool recursive) {
  TOrvelHtmlTag::ComputeStyles(recursive);
  TOrvelContainer* host = GetContainer();
  // With an empty src nothing is loaded, but GetContentSize can still measure the alt text.
  if (Src.empty() || host == nullptr) return;
  // With both sizes fixed the picture's arrival needs no new layout, only a repaint.
  const bool redraw = !GetCss()->Width.IsKeyword() && !GetCss()->Height.IsKeyword();
  host->LoadImage(Src, "", redraw);
}

void TOrvelElImage::ParseAttributes() {
  Src = GetAttribute("src", "");
  Alt = GetAttribute("alt", "");
  TOrvelHtmlTag::ParseAttributes();
}

void TOrvelElImage::AddPresentationalDeclarations() {
  // Each attribute adds a declaration only when it is present and non-empty; hspace sets both side
  // margins and vspace both top and bottom margins, in pixels.
  if (const std::string width = GetAttribute("width", ""); !width.empty()) AddLengthProperty(osid_width, width);
  if (const std::string height = GetAttribute("height", ""); !height.empty()) AddLengthProperty(osid_height, height);
  if (const std::string hspace = GetAttribute("hspace", ""); !hspace.empty()) {
    AddPixelProperty(osid_margin_left, hspace);
    AddPixelProperty(osid_margin_right, hspace);
  }
  if (const std::string vspace = GetAttribute("vspace", ""); !vspace.empty()) {
    AddPixelProperty(osid_margin_top, vspace);
    AddPixelProperty(osid_margin_bottom, vspace);
  }
}

TOrvelSize TOrvelElImage::GetContentSize(float /*availableWidth*/) {
  TOrvelContainer* host = GetContainer();
  if (host == nullptr) return {0, 0};
  TOrvelSize size = host->GetImageSize(Src, "");
  // A 0 x 0 size from the host stands for no picture. The alt text is measured only when a font
  // was computed, e.g. alt "logo" measuring 28 px in a 16 px high font gives 28 x 16.
  if (size.Width == 0 && size.Height == 0 && !Alt.empty() && GetCss()->Font != 0)
    size = {host->TextWidth(Alt, GetCss()->Font), GetCss()->FontMetrics.Height};
  return size;
}

void TOrvelElImage::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelHtmlTag::Draw(dc, x, y, clip, item);
  TOrvelContainer* host = GetContainer();
  TOrvelPosition box;
  // The inherited drawing (background, borders) runs before the picture, which is snapped to
  // pixels.
  if (item == nullptr || host == nullptr || !ReplacedContentBox(*item, x, y, clip, true, box)) return;

  const TOrvelSize natural = host->GetImageSize(Src, "");
  // The picture counts as missing only when neither dimension is above 0.
  if (natural.Width <= 0 && natural.Height <= 0) {
    // Missing: the alt text stands in its place.
    if (!Alt.empty() && GetCss()->Font != 0) host->DrawText(dc, Alt, GetCss()->Font, GetCss()->Color, box);
    return;
  }
  // One layer stretched over the content box, clipped to it with the element's rounded corners.
  TOrvelBackgroundLayer layer;
  layer.ClipBox = box;
  layer.ImageRect = box;
  layer.BorderBox = box;
  // The radii resolve against the border box's size, while ClipBox and ImageRect keep the picture
  // inside the content box.
  layer.BorderBox.Inflate(item->Paddings);
  layer.BorderBox.Inflate(item->Borders);
  GetCss()->Borders.Radii.ToPixels(layer.BorderBox.Width, layer.BorderBox.Height, layer.Radii);
  // No repeat, so the single copy stretched to ImageRect is all that is drawn.
  layer.Repeat = brNoRepeat;
  host->DrawBackgroundImage(dc, layer, Src, "");
}

std::unique_ptr<TOrvelRenderItem> TOrvelElImage::CreateRenderItem(TOrvelRenderItem* parentItem) {
  return CreateReplacedRenderItem(*this, rikImage, parentItem);
}

std::string TOrvelElImage::GetDebugName() const { return "img src=\"" + Src + "\""; }

}  // namespace orvel
