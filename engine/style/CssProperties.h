#pragma once
// Orvel.CssProperties: the computed values of one element, and the conversion of CSS lengths to
// pixels.
//
// Every element reads one TOrvelCssProperties, in a block that alike elements share
// (SharedValues.h). The element computes it when styles are applied, parents before children, into
// a new block: Compute reads the element's own declared values and its parent's
// computed values through TOrvelDeclaredValueSource (engine/css/DeclaredValueSource.h) and its fonts
// through the document's TOrvelFontCache. Layout and painting read the fields directly, so the field
// list is the interface.
//
// Keyword fields hold the index of the keyword in the property's keyword list (CssKeywords.h); the
// enumerations below name the indices that layout and painting compare. Lengths that do not depend
// on the box are already in pixels after Compute; percentages, fr, calc() sums and keywords stay.
//
// Each field's comment says whether it is inherited and gives its default, what Compute falls back
// to when the element neither declares the property nor inherits it; where it names none, the
// member initialiser is the default. Every computation starts from the defaults, so a value that a
// restyle no longer reaches (the flex fields of an element that stopped being a flex container,
// say) never survives from an earlier one. The member initialisers are the values before the first
// computation, which differ from the defaults in places (Width is the number 0, AlignItems
// stretch, ListStyleType none...): text nodes copy only a few fields and keep the rest.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Borders.h"
#include "engine/base/CssLength.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/Background.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelContainer;
class TOrvelDeclaredValueSource;
class TOrvelFontCache;

// display: the index in its keyword list.
enum TOrvelDisplay : uint8_t {
  dispNone = 0,
  dispBlock = 1,
  dispInline = 2,
  dispInlineBlock = 3,
  dispInlineTable = 4,
  dispListItem = 5,
  dispTable = 6,
  dispTableCaption = 7,
  dispTableCell = 8,
  dispTableColumn = 9,
  dispTableColumnGroup = 10,
  dispTableFooterGroup = 11,
  dispTableHeaderGroup = 12,
  dispTableRow = 13,
  dispTableRowGroup = 14,
  dispInlineText = 15,  // the engine's own display of runs of inline text
  dispFlex = 16,
  dispInlineFlex = 17,
  dispGrid = 18,
  dispInlineGrid = 19,
  dispFlowRoot = 20,
};

// position.
enum TOrvelCssPosition : uint8_t { posStatic = 0, posRelative = 1, posAbsolute = 2, posFixed = 3 };

// align-items, align-self, justify-items, justify-self: the index in
// "auto;normal;stretch;baseline;center;start;end;self-start;self-end;flex-start;flex-end".
enum TOrvelAlignment : uint8_t {
  alAuto = 0,
  alNormal = 1,
  alStretch = 2,
  alBaseline = 3,
  alCenter = 4,
  alStart = 5,
  alEnd = 6,
  alSelfStart = 7,
  alSelfEnd = 8,
  alFlexStart = 9,
  alFlexEnd = 10,
};

// justify-content.
enum TOrvelJustifyContent : uint8_t {
  jcNormal = 0,
  jcFlexStart = 1,
  jcFlexEnd = 2,
  jcCenter = 3,
  jcSpaceBetween = 4,
  jcSpaceAround = 5,
  jcStart = 6,
  jcEnd = 7,
  jcLeft = 8,
  jcRight = 9,
  jcSpaceEvenly = 10,
  jcStretch = 11,
};

// align-content.
enum TOrvelAlignContent : uint8_t {
  acFlexStart = 0,
  acStart = 1,
  acFlexEnd = 2,
  acEnd = 3,
  acCenter = 4,
  acSpaceBetween = 5,
  acSpaceAround = 6,
  acStretch = 7,
};

// flex-direction and flex-wrap.
enum TOrvelFlexDirection : uint8_t { fdRow = 0, fdRowReverse = 1, fdColumn = 2, fdColumnReverse = 3 };
enum TOrvelFlexWrap : uint8_t { fwNowrap = 0, fwWrap = 1, fwWrapReverse = 2 };

// list-style-type (the shapes; every higher index is a numbered type) and list-style-position.
enum TOrvelListStyleType : uint8_t { lstNone = 0, lstCircle = 1, lstDisc = 2, lstSquare = 3 };
enum TOrvelListStylePosition : uint8_t { lspInside = 0, lspOutside = 1 };

// text-align, vertical-align, overflow, white-space and box-sizing.
enum TOrvelTextAlign : uint8_t {
  taLeft = 0,
  taRight = 1,
  taCenter = 2,
  taJustify = 3,
  taWebkitCenter = 4,  // the -webkit- values also align block children (the presentational align)
  taWebkitLeft = 5,
  taWebkitRight = 6,
};
enum TOrvelVerticalAlign : uint8_t {
  vaBaseline = 0,
  vaSub = 1,
  vaSuper = 2,
  vaTop = 3,
  vaTextTop = 4,
  vaMiddle = 5,
  vaBottom = 6,
  vaTextBottom = 7,
};
enum TOrvelOverflow : uint8_t {
  ovVisible = 0,
  ovHidden = 1,
  ovScroll = 2,
  ovAuto = 3,
  ovNoDisplay = 4,
  ovNoContent = 5,
};
enum TOrvelWhiteSpace : uint8_t { wsNormal = 0, wsNowrap = 1, wsPre = 2, wsPreLine = 3, wsPreWrap = 4 };
enum TOrvelBoxSizing : uint8_t { bxContentBox = 0, bxBorderBox = 1 };

// The keywords of Width, Height, MinWidth and MinHeight ("auto;fit-content;min-content;max-content").
enum TOrvelSizeKeyword : uint8_t { skwAuto = 0, skwFitContent = 1, skwMinContent = 2, skwMaxContent = 3 };

// border-collapse.
enum TOrvelBorderCollapse : uint8_t { bcCollapse = 0, bcSeparate = 1 };

// What converting a CSS length to pixels needs besides the element's font: the host (for points),
// the root element's font size (rem) and the media features (viewport units).
struct TOrvelLengthContext {
  TOrvelContainer* Container = nullptr;  // the element's host, not owned; null without one
  float RootFontSize = 16;
  TOrvelMediaFeatures Media;
  // Set by a conversion that measured the viewport (MeasuresViewport): what it gave holds for this
  // viewport size only.
  mutable bool ReadViewport = false;
};

// What a computation of values read besides the element's declared values and its parent's values.
struct TOrvelComputedReads {
  // An ancestor above the parent (the width that container-query units measure): the values are
  // then the element's alone, which the parent's values do not determine.
  bool Ancestors = false;
  // The viewport's size (viewport units, container-query units without a container): the values
  // hold for this viewport size only.
  bool Viewport = false;
};

class TOrvelCssProperties {
 public:
  TOrvelCssProperties() = default;
  TOrvelCssProperties& operator=(const TOrvelCssProperties&) = delete;

  uint8_t Position = posStatic;            // TOrvelCssPosition; static
  uint8_t Display = dispInline;            // TOrvelDisplay; inline
  uint8_t Visibility = 0;                  // inherited; visible
  uint8_t TextAlign = 0;                   // inherited; left
  uint8_t Overflow = 0;                    // visible
  uint8_t WhiteSpace = 0;                  // inherited; normal
  uint8_t Appearance = 0;                  // none
  uint8_t BoxSizing = 0;                   // content-box
  uint8_t VerticalAlign = 0;               // baseline
  TOrvelElementFloat Float = efNone;       // none
  TOrvelElementClear Clear = ecNone;       // none
  uint8_t TextTransform = 0;               // inherited; none
  uint8_t OverflowWrap = 0;                // inherited; normal
  uint8_t BorderCollapse = bcSeparate;     // inherited; separate
  uint8_t CaptionSide = 0;                 // inherited; top
  uint8_t ListStyleType = lstNone;         // inherited; disc
  uint8_t ListStylePosition = lspOutside;  // inherited; outside
  uint8_t FontStyle = 0;                   // inherited; normal
  uint8_t FontVariant = 0;                 // inherited; normal
  // The flex and grid container values (defaults row, nowrap, flex-start, normal, stretch) are
  // computed for flex and grid containers only, the item values for their children only; the
  // alignment fields keep the keyword index without the first/last and safe/unsafe bits.
  uint8_t FlexDirection = fdRow;         // TOrvelFlexDirection
  uint8_t FlexWrap = fwNowrap;           // TOrvelFlexWrap
  uint8_t JustifyContent = jcFlexStart;  // TOrvelJustifyContent
  uint8_t AlignItems = alStretch;        // TOrvelAlignment; normal
  uint8_t AlignSelf = alAuto;            // computed for every element; auto
  uint8_t AlignContent = acStretch;      // TOrvelAlignContent
  uint8_t JustifyItems = alNormal;       // grid containers
  uint8_t JustifySelf = alAuto;          // grid items
  // Keyword 0 (auto; none for the max- sizes) by default.
  TOrvelCssLength Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight;
  TOrvelCssLength TextIndent;                      // inherited; 0
  TOrvelCssLength BorderSpacingX, BorderSpacingY;  // inherited; 0
  TOrvelCssLength FontSize;                        // inherited; the size in pixels, unit none
  TOrvelCssLength FontWeight;                      // inherited; a number, unit none (400)
  TOrvelCssLength TextDecorationThickness;         // with the decoration; keyword 0 (auto)
  TOrvelCssLength ZIndex;                          // keyword 0 (auto)
  TOrvelCssLength FlexBasis;                       // flex items; keyword 0 (auto)
  TOrvelCssLength RowGap, ColumnGap;               // flex and grid containers; 0
  // Grid containers: the tracks in order (px, %, calc(), fr, or keyword 0 auto,
  // 1 min-content, 2 max-content; minmax(a, b) as the keyword TOrvelCssLength::kMinMaxMarker, a, b);
  // empty for none.
  std::vector<TOrvelCssLength> GridTemplateColumns, GridTemplateRows;
  // Grid items: line n as the number n, span n as -n, keyword 0 for auto (the default).
  TOrvelCssLength GridColumnStart, GridColumnEnd, GridRowStart, GridRowEnd;
  TOrvelCssLength MarginLeft, MarginRight, MarginTop, MarginBottom;      // 0; keyword 0 is auto
  TOrvelCssLength PaddingLeft, PaddingRight, PaddingTop, PaddingBottom;  // 0
  // Widths in px (3 by default, 0 for a side of style none or hidden), styles none, colours
  // currentColor resolved to Color, radii 0 and made absolute where they do not depend on the box.
  TOrvelCssBorders Borders;
  TOrvelCssLength Left, Top, Right, Bottom;  // keyword 0 (auto)
  float OutlineWidth = 0;                    // pixels; 0 unless the style is above hidden
  uint8_t OutlineStyle = bsNone;             // TOrvelBorderStyle
  TOrvelWebColor OutlineColor;               // Color by default
  TOrvelWebColor Color;                      // inherited; opaque black
  TOrvelWebColor TextDecorationColor;        // with the decoration; currentColor
  TOrvelWebColor TextEmphasisColor;          // inherited; currentColor, so Color
  float Opacity = 1;
  float FlexGrow = 0;     // flex items
  float FlexShrink = 1;   // flex items
  float AspectRatio = 0;  // 0 for none
  // The kDecoration flags: the element's own united with its parent's while the decoration
  // propagates (not into inline blocks, tables, flex boxes and grids, floats and absolutely
  // positioned elements).
  int32_t TextDecorationLine = 0;
  int32_t Order = 0;
  TOrvelFontHandle Font = 0;  // owned by the document's font cache; 0 for none
  std::string FontFamily;     // inherited; the host's default font name ("serif" without a host)
  TOrvelFontMetrics FontMetrics;
  uint8_t TextDecorationStyle = 0;    // with the decoration; solid
  std::string TextEmphasisStyle;      // inherited; empty
  int32_t TextEmphasisPosition = 0;   // inherited and united with the parent's: the text-emphasis-position bits
  TOrvelBackground Background;        // not inherited
  std::string ListStyleImage;         // inherited; the URL, empty for none
  std::string ListStyleImageBaseUrl;  // inherited with a list-style image
  std::string Content;                // generated content
  std::string Cursor;                 // inherited; "auto"
  TOrvelCssLength LineHeight;         // inherited; keyword 0 (normal), a factor (unit none) or px
  float ComputedLineHeight = 0;       // pixels
  // The font size of the topmost ancestor (this element's own when it is the root), handed down
  // so that rem lengths do not walk to the root for every element; 0 until computed.
  float TreeRootFontSize = 0;

  // Every field equal (see TOrvelBackground's for images): such blocks may stand for each other.
  bool operator==(const TOrvelCssProperties&) const = default;

  // Computes every field from the element's declared values and its parent's computed values.
  // document may be null: no font is made then, and the metrics are derived from the size. Answers
  // what else the values read.
  TOrvelComputedReads Compute(TOrvelDeclaredValueSource& element, TOrvelFontCache* document);

  float GetFontSize() const { return FontSize.Value(); }
  void SetFontSize(float size) { FontSize = TOrvelCssLength::Create(size, cssUnitsNone); }
  // The larger of the font's own height and ComputedLineHeight (the font's when that is NaN).
  float GetLineHeight() const {
    return ComputedLineHeight > FontMetrics.Height ? ComputedLineHeight : FontMetrics.Height;
  }
  // A box with these values is laid out, registered and placed as with other's: they differ at
  // most in what painting alone reads (the colours of text and borders, the outline, the
  // background, the cursor) and, for a box static with both, in offsets and z-index, which do
  // nothing there. Anything else (sizes, fonts, borders, display, position...) the last layout
  // read, or registered the box by, and only a layout brings up to date.
  bool LaysOutAlike(const TOrvelCssProperties& other) const;
  // A box tree built from these values is built as from other's: the same display, float, position,
  // list numbering, table spacing and generated content. Anything else a restyle may change on the
  // boxes built before.
  bool BuildsAlike(const TOrvelCssProperties& other) const;
  // ZIndex rounded half to even, clamped to -2147483647..2147483647; 0 for auto (callers test the
  // keyword first) and for NaN.
  int32_t GetZIndex() const;

 private:
  // Copies only where a shared block is copied before a change (TOrvelSharedValues).
  friend class TOrvelSharedValues;
  TOrvelCssProperties(const TOrvelCssProperties&) = default;

  struct TComputation;

  void SetDefaults();
  void ComputeFont(const TComputation& c);
  void ComputeBorders(const TComputation& c);
  void ComputeLineHeight(const TComputation& c);
  void ComputeBackground(const TComputation& c);
  void ComputeFlex(const TComputation& c);
  void ComputeGrid(const TComputation& c);
  // justify-content, align-items, align-content and the gaps of a flex or grid container.
  void ComputeContainerAlignment(const TComputation& c);
  // The element's Color in place of a currentColor marker.
  TOrvelWebColor ResolveCurrentColor(const TOrvelWebColor& color) const { return color.IsCurrentColor ? Color : color; }
  // A border width in px: keywords and percentages stay; a width between 0 and 1 becomes 1, any
  // other is rounded down.
  TOrvelCssLength ResolveBorderWidth(const TComputation& c, const TOrvelCssLength& width) const;
  // The font fields that make the font the same as other's: family, size, style, variant, weight
  // and emphasis.
  bool HasSameFontAs(const TOrvelCssProperties& other) const;
};

// The context of the element's computation: its host, the host's media features, and the root
// font size (the root element's computed size; for the root itself the host's default, 16
// without a host).
TOrvelLengthContext InitLengthContext(const TOrvelDeclaredValueSource& element);

// The length in pixels. A keyword gives 0; none, %, px, fr and the pixel part of a calc() sum
// come back unchanged; in, cm, mm, pt and pc go through the host's PointsToPixels (whole pixels
// on the product's host) or at 96 px to the inch without one; em, ex and ch are measured with the
// metrics, rem with the context's root font size, the viewport units (and the container-query
// units, which use the viewport) with its media features.
float CssLengthToPixels(const TOrvelCssLength& length, const TOrvelFontMetrics& metrics,
                        const TOrvelLengthContext& context);

// Replaces the length by its pixels with the unit px, unless it is a keyword or its unit is none,
// %, px, fr or calc.
void MakeLengthAbsolute(TOrvelCssLength& length, const TOrvelFontMetrics& metrics, const TOrvelLengthContext& context);

// The metrics that calc() and gradient lengths are measured with: the font's size, x-height and
// character width, the root font size and the viewport of the context.
TOrvelCalcMetrics CalcMetricsOf(const TOrvelFontMetrics& metrics, const TOrvelLengthContext& context);

}  // namespace orvel
