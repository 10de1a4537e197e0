// Orvel.HtmlTag: what an element draws of its own box, through the host: the background layers,
// the borders and the outline, the text decoration lines of an inline box, and the list marker.
//
// Coordinates: x and y are the origin of the coordinate space of the box (its parent's content
// box); the render item's Pos is its content box in that space, and its fragment rectangles (inline
// boxes, table rows) include their margins. Boxes handed to the host are rounded to whole pixels.
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Borders.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/ElBeforeAfter.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/Background.h"
#include "engine/paint/Container.h"
#include "engine/style/CssProperties.h"

namespace orvel {
namespace {

// text-decoration-line bits, drawn in this order.
constexpr int32_t kUnderline = 1;
constexpr int32_t kOverline = 2;
constexpr int32_t kLineThrough = 4;
// Underlines sit this far below the font's ascent.
constexpr float kUnderlineGap = 2;
// Decoration lines are one pixel wide.
constexpr float kDecorationWidth = 1;
// overflow: visible.
constexpr uint8_t kOverflowVisible = 0;
// The attribute in which the layout leaves a list item's number.
constexpr std::string_view kListIndexAttribute = "list_index";

TOrvelWebColor ResolveColor(const TOrvelWebColor& color, const TOrvelCssProperties& css) {
  return color.IsCurrentColor ? css.Color : color;
}

// Overlap with some area in common; boxes that only touch do not overlap.
bool SharesArea(const TOrvelPosition& a, const TOrvelPosition& b) {
  return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

// The margin box of a box whose coordinate space starts at (x, y).
TOrvelPosition MarginBox(const TOrvelRenderItem& item, float x, float y) {
  TOrvelPosition box = item.Pos;
  box.X += x;
  box.Y += y;
  box.Inflate(item.Paddings);
  box.Inflate(item.Borders);
  box.Inflate(item.Margins);
  return box;
}

void RoundLayerBoxes(TOrvelBackgroundLayer& layer) {
  layer.BorderBox.RoundToPixels();
  layer.ClipBox.RoundToPixels();
  layer.ImageRect.RoundToPixels();
}

// Hands the layers of the background to the host, the last index first (the colour layer, which is
// last, is painted first, under the images). adjust gets each layer's geometry before it is drawn.
template <class TAdjust>
void DrawLayers(TOrvelDC dc, const TOrvelBackground& background, const TOrvelBackgroundBox& box,
                const TOrvelHtmlTag& element, TOrvelContainer& host, TAdjust adjust) {
  const TOrvelCssProperties& css = *element.GetCss();
  const TOrvelCalcMetrics metrics = CalcMetricsOf(css.FontMetrics, InitLengthContext(element));
  TOrvelBackgroundLayer layer;
  for (int32_t index = background.LayerCount() - 1; index >= 0; --index) {
    if (!background.ComputeLayerGeometry(index, box, &host, layer)) continue;
    adjust(layer);
    background.DrawLayer(dc, index, layer, host, css.Color, metrics);
  }
}

// The segments of an inline box's decoration lines on one fragment: from the content box's left
// edge to its right edge, interrupted by the replaced elements on the line. The line items are the
// boxes inside the inline box (nested inline boxes are looked into, not counted) that share area
// with the fragment, in order.
class TDecorationSegments {
 public:
  TDecorationSegments(const TOrvelPosition& fragment, const TOrvelPosition& content)
      : FFragment(fragment), FStart(content.X), FEnd(content.Right()) {}

  // Walks the boxes inside box, whose coordinate space starts at (x, y).
  void Walk(const TOrvelRenderItem& box, float x, float y) {
    const float ox = x + box.Pos.X;
    const float oy = y + box.Pos.Y;
    for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) {
      const TOrvelElement& element = *child->Element;
      // Floats and absolutely positioned boxes sit beside or above the lines, not on them; white
      // space that collapsed away is on no line.
      if (child->Collapsed || element.IsFloating() || !element.IsInFlow()) continue;
      if (element.GetCss()->Display == dispInline) {
        Walk(*child, ox, oy);
        continue;
      }
      const TOrvelPosition item = MarginBox(*child, ox, oy);
      if (SharesArea(item, FFragment)) Meet(item, element.IsReplaced());
    }
  }

  struct TSegment {
    float X1, X2;
  };

  // The segments from left to right, after the walk; empty ones left out.
  const std::vector<TSegment>& Finish() {
    // After a replaced element that no item follows, the line does not resume.
    if (!FAfterReplaced) Add(FStart, FEnd);
    return FSegments;
  }

 private:
  void Meet(const TOrvelPosition& item, bool replaced) {
    if (FAfterReplaced) {
      // The line resumes after the replaced element, or where this item starts when that lies
      // further right.
      FStart = item.X > FResumeAt ? item.X : FResumeAt;
      FAfterReplaced = false;
    }
    if (!replaced) return;
    Add(FStart, item.X);
    FResumeAt = item.Right();
    FAfterReplaced = true;
  }

  void Add(float x1, float x2) {
    if (x1 < x2) FSegments.push_back({x1, x2});
  }

  TOrvelPosition FFragment;
  float FStart;  // where the current segment starts
  float FEnd;    // the content box's right edge
  float FResumeAt = 0;
  bool FAfterReplaced = false;  // a replaced element ended the last segment
  std::vector<TSegment> FSegments;
};

// The decoration lines of an inline box's fragment whose content box is content.
void DrawDecorationLines(TOrvelDC dc, const TOrvelRenderItem& item, float x, float y, const TOrvelPosition& fragment,
                         const TOrvelPosition& content, const TOrvelCssProperties& css, TOrvelContainer& host) {
  TDecorationSegments walk(fragment, content);
  walk.Walk(item, x, y);
  const TOrvelWebColor color = ResolveColor(css.TextDecorationColor, css);
  const TOrvelFontMetrics& font = css.FontMetrics;
  const struct {
    int32_t Bit;
    float Y;
  } lines[] = {
      {kUnderline, content.Y + font.Ascent + kUnderlineGap},
      {kOverline, content.Y},
      {kLineThrough, content.Y + font.Ascent - font.XHeight * 0.5f},
  };
  for (const TDecorationSegments::TSegment& segment : walk.Finish()) {
    for (const auto& line : lines) {
      if ((css.TextDecorationLine & line.Bit) == 0) continue;
      host.DrawDecorationLine(dc, segment.X1, line.Y, segment.X2, line.Y, color, kDecorationWidth,
                              css.TextDecorationStyle);
    }
  }
}

// The element has content that decoration lines belong under: a child that is not replaced, white
// space or a comment.
bool HasDecoratedContent(const TOrvelElement& element) {
  for (const TOrvelElement* child : element.GetChildren()) {
    if (!child->IsReplaced() && !child->IsSpace() && !child->IsComment()) return true;
  }
  return false;
}

// The insets of a box that one of its fragments has: the left side on the first fragment only,
// the right side on the last only.
TOrvelMargins FragmentInsets(TOrvelMargins insets, bool first, bool last) {
  if (!first) insets.Left = 0;
  if (!last) insets.Right = 0;
  return insets;
}

// The background, borders and decoration lines of a box split into fragments (the lines of an
// inline box, the cells of a table row). The left side (margin, border, padding and the left
// corners) belongs to the first fragment and the right side to the last; a fragment neither draws
// the sides it does not have nor leaves room for them.
void DrawFragments(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelHtmlTag& element,
                   TOrvelRenderItem& item, TOrvelContainer& host) {
  const TOrvelCssProperties& css = *element.GetCss();
  const TOrvelBackground* background = element.GetPaintedBackground(false);
  // A table row's text is decorated by its cells' text, not across the row.
  const bool decorate = css.Display == dispInline && css.TextDecorationLine != 0 && HasDecoratedContent(element);
  // Nothing to draw on any fragment: the fragments are not looked at (a span in a deep nest of
  // spans would otherwise walk every line of the nest).
  if (background == nullptr && !decorate && !css.Borders.HasAnyWidth()) return;
  std::vector<TOrvelPosition> fragments;
  item.GetFragmentRects(fragments);

  for (size_t i = 0; i < fragments.size(); ++i) {
    ++OrvelWork.PaintSteps;
    const bool first = i == 0;
    const bool last = i + 1 == fragments.size();
    TOrvelPosition border = fragments[i];
    border.X += x;
    border.Y += y;
    border.Deflate(FragmentInsets(item.Margins, first, last));
    if (clip != nullptr && !clip->Overlaps(border)) continue;

    const TOrvelMargins borderWidths = FragmentInsets(item.Borders, first, last);
    const TOrvelMargins paddings = FragmentInsets(item.Paddings, first, last);
    TOrvelPosition content = border;
    content.Deflate(borderWidths);
    content.Deflate(paddings);
    TOrvelBorders borders;
    borders.AssignSides(css.Borders);
    css.Borders.Radii.ToPixels(border.Width, border.Height, borders.Radii);
    if (!first) {
      borders.Left.Clear();
      borders.Radii.TopLeftX = borders.Radii.TopLeftY = borders.Radii.BottomLeftX = borders.Radii.BottomLeftY = 0;
    }
    if (!last) {
      borders.Right.Clear();
      borders.Radii.TopRightX = borders.Radii.TopRightY = borders.Radii.BottomRightX = borders.Radii.BottomRightY = 0;
    }

    if (background != nullptr) {
      const TOrvelBackgroundBox box{content, paddings, borderWidths, css.Borders.Radii, element.IsRoot()};
      DrawLayers(dc, *background, box, element, host, [&](TOrvelBackgroundLayer& layer) {
        layer.Radii = borders.Radii;
        RoundLayerBoxes(layer);
      });
    }
    if (borders.HasAnyWidth()) {
      TOrvelPosition rounded = border;
      rounded.RoundToPixels();
      host.DrawBorders(dc, borders, rounded, false);
    }
    if (decorate) DrawDecorationLines(dc, item, x, y, border, content, css, host);
  }
}

// The background, borders and outline of any other box.
void DrawBox(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelHtmlTag& element, TOrvelRenderItem& item,
             TOrvelContainer& host) {
  const TOrvelCssProperties& css = *element.GetCss();
  const bool isRoot = element.IsRoot();
  TOrvelPosition content = item.Pos;
  content.X += x;
  content.Y += y;
  TOrvelPosition border = content;
  border.Inflate(item.Paddings);
  border.Inflate(item.Borders);
  const float outline = css.OutlineStyle > bsHidden && css.OutlineWidth > 0 ? css.OutlineWidth : 0;
  // The root paints the canvas: whatever part of the page is being drawn. Any other box draws when
  // what it draws meets the area, its outline included: a box just outside the area may reach in.
  if (clip != nullptr && !isRoot) {
    TOrvelPosition drawn = border;
    drawn.Inflate({outline, outline, outline, outline});
    if (!clip->Overlaps(drawn)) return;
  }

  // A table's captions lie inside its box but outside its background and borders.
  const float top = item.TopCaptionHeight();
  const float bottom = item.BottomCaptionHeight();
  for (TOrvelPosition* box : {&content, &border}) {
    box->Y += top;
    box->Height -= top + bottom;
  }

  if (const TOrvelBackground* background = element.GetPaintedBackground(false)) {
    const TOrvelBackgroundBox box{content, item.Paddings, item.Borders, css.Borders.Radii, isRoot};
    DrawLayers(dc, *background, box, element, host, [&](TOrvelBackgroundLayer& layer) {
      if (isRoot && clip != nullptr) {
        layer.BorderBox = layer.ClipBox = *clip;
        if (layer.Attachment == baFixed) layer.ImageRect = *clip;
      }
      RoundLayerBoxes(layer);
    });
  }

  if (css.Borders.HasAnyWidth()) {
    TOrvelPosition rounded = border;
    rounded.RoundToPixels();
    TOrvelBorders borders;
    borders.AssignSides(css.Borders);
    css.Borders.Radii.ToPixels(rounded.Width, rounded.Height, borders.Radii);
    host.DrawBorders(dc, borders, rounded, isRoot);
  }

  if (outline > 0) {
    TOrvelBorders sides;
    sides.SetAll(outline, css.OutlineStyle, ResolveColor(css.OutlineColor, css));
    TOrvelPosition around = border;
    around.Inflate({outline, outline, outline, outline});
    around.RoundToPixels();
    host.DrawBorders(dc, sides, around, false);
  }
}

// The integer of the whole text, 0 when it is none.
int32_t IntegerOr0(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

const TOrvelBackground* TOrvelHtmlTag::GetPaintedBackground(bool ownOnly) {
  const TOrvelBackground& background = GetCss()->Background;
  const TOrvelBackground* own = background.IsEmpty() ? nullptr : &background;
  if (ownOnly) return own;
  if (own == nullptr) {
    if (!IsRoot()) return nullptr;
    for (TOrvelElement* child : Children) {
      if (child->IsBody()) return child->GetPaintedBackground(true);
    }
    return nullptr;
  }
  // The root paints the body's background when it has none of its own.
  if (IsBody() && Parent != nullptr && Parent->GetPaintedBackground(true) == nullptr) return nullptr;
  return own;
}

void TOrvelHtmlTag::DrawBackground(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelContainer* host = GetContainer();
  if (item == nullptr || host == nullptr) return;
  if (GetCss()->Display == dispInline || GetCss()->Display == dispTableRow)
    DrawFragments(dc, x, y, clip, *this, *item, *host);
  else
    DrawBox(dc, x, y, clip, *this, *item, *host);
}

void TOrvelHtmlTag::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  DrawBackground(dc, x, y, clip, item);
  TOrvelContainer* host = GetContainer();
  if (item == nullptr || host == nullptr) return;
  if (GetCss()->Display != dispListItem || (GetCss()->ListStyleType == lstNone && GetCss()->ListStyleImage.empty()))
    return;

  TOrvelPosition content = item->Pos;
  content.X += x;
  content.Y += y;
  // A box that clips its overflow clips its marker to its content box, rounded corners included.
  const bool clipped = GetCss()->Overflow != kOverflowVisible;
  if (clipped) {
    TOrvelPosition border = content;
    border.Inflate(item->Paddings);
    border.Inflate(item->Borders);
    TOrvelBorderRadii radii;
    GetCss()->Borders.Radii.ToPixels(border.Width, border.Height, radii);
    radii.Shrink(item->Borders);
    radii.Shrink(item->Paddings);
    host->PushClip(content, radii);
  }
  DrawListMarker(dc, content, *item, clip);
  if (clipped) host->PopClip();
}

void TOrvelHtmlTag::DrawListMarker(TOrvelDC dc, const TOrvelPosition& box, TOrvelRenderItem& item,
                                   const TOrvelPosition* clip) {
  TOrvelContainer* host = GetContainer();
  if (host == nullptr) return;
  const TOrvelCssProperties& css = *GetCss();
  const float fontSize = css.GetFontSize();
  const bool isBullet = css.ListStyleType <= lstSquare;

  TOrvelListMarker marker;
  TOrvelSize image;
  if (!css.ListStyleImage.empty()) {
    marker.ImageUrl = css.ListStyleImage;
    marker.BaseUrl = css.ListStyleImageBaseUrl;
    image = host->GetImageSize(marker.ImageUrl, marker.BaseUrl);
  }
  marker.Pos.X = box.X;
  marker.Pos.Width = fontSize / 3;
  marker.Color = css.Color;
  marker.MarkerType = css.ListStyleType;
  marker.Font = css.Font;
  if (isBullet) {
    // A bullet a third of the font size, centred on the first line.
    marker.Pos.Height = fontSize / 3;
    marker.Pos.Y = box.Y + css.ComputedLineHeight * 0.5f - fontSize / 3 * 0.5f;
    marker.Index = -1;
  } else {
    // A number whose text stands on the item's first baseline.
    const float topInsets = item.Margins.Top + item.Paddings.Top + item.Borders.Top;
    marker.Pos.Y = box.Y + item.FirstBaseline() - topInsets - css.FontMetrics.Ascent;
    marker.Pos.Height = css.FontMetrics.Height;
    marker.Index = IntegerOr0(GetAttribute(kListIndexAttribute, ""));
  }
  if (image.Width != 0 && image.Height != 0) {
    if (marker.Pos.Y + image.Height > box.Bottom()) marker.Pos.Y = box.Bottom() - image.Height;
    if (image.Width > marker.Pos.Width) marker.Pos.X -= image.Width - marker.Pos.Width;
    marker.Pos.Width = image.Width;
    marker.Pos.Height = image.Height;
  }
  if (css.ListStylePosition == lspOutside) {
    if (isBullet) {
      marker.Pos.X -= fontSize;
    } else if (marker.Font != 0) {
      const float blank = host->TextWidth(" ", marker.Font);
      marker.Pos.X = box.X - 2 * blank;
      marker.Pos.Width = blank;
    } else {
      marker.Pos.Width = 0;
    }
  }

  std::string text;
  if (!isBullet) text = GetListMarkerText(marker.Index);
  if (text.empty()) {
    if (clip != nullptr && !marker.Pos.Overlaps(*clip)) return;
    host->DrawListMarker(dc, marker);
    return;
  }
  // Without a font there is nothing to write the number with.
  if (marker.Font == 0) return;
  text += '.';
  // The text ends at the marker's right edge.
  const float width = host->TextWidth(text, marker.Font);
  TOrvelPosition rect{marker.Pos.Right() - width, marker.Pos.Y, width, marker.Pos.Height};
  rect.RoundToPixels();
  if (clip != nullptr && !rect.Overlaps(*clip)) return;
  host->DrawText(dc, text, marker.Font, marker.Color, rect);
}

std::string TOrvelHtmlTag::GetListMarkerText(int32_t index) const {
  return ListMarkerText(index, GetCss()->ListStyleType);
}

}  // namespace orvel
