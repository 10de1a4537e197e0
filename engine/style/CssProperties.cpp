#include "engine/style/CssProperties.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/CssImage.h"
#include "engine/css/CssPropertyReaders.h"
#include "engine/css/DeclaredValueSource.h"
#include "engine/paint/Container.h"
#include "engine/paint/FontDescription.h"
#include "engine/style/FontCache.h"

namespace orvel {

using TCss = TOrvelCssProperties;

namespace {

constexpr bool kInherited = true;
constexpr bool kOwn = false;

const TOrvelCssLength kAuto = TOrvelCssLength::CreateKeyword(0);  // also none and normal where they come first
const TOrvelCssLength kZero;
const TOrvelCssLength kZeroPixels = TOrvelCssLength::Create(0, cssUnitsPx);  // the width of a side without border
const TOrvelCssLength kMediumBorderWidth = TOrvelCssLength::Create(3, cssUnitsPx);

// font-weight keywords, and the font-size keywords past the seven absolute sizes.
constexpr int32_t kWeightBold = 1, kWeightBolder = 2, kWeightLighter = 3;
constexpr int32_t kAbsoluteFontSizes = 7, kFontSizeSmaller = 7, kFontSizeLarger = 8;
static_assert(kCssFontSizeKeywords[kFontSizeSmaller] == "smaller" && kCssFontSizeKeywords[kFontSizeLarger] == "larger");

// The absolute font-size keywords (xx-small to xx-large) for the default sizes 9 to 16 px.
constexpr float kLegacyFontSizes[8][kAbsoluteFontSizes] = {
    {9, 9, 9, 9, 11, 14, 18},   {9, 9, 9, 10, 12, 15, 20},  {9, 9, 9, 11, 13, 17, 22},   {9, 9, 10, 12, 14, 18, 24},
    {9, 9, 10, 13, 16, 20, 26}, {9, 9, 11, 14, 17, 21, 28}, {9, 10, 12, 15, 17, 23, 30}, {9, 10, 13, 16, 18, 24, 32}};
// The same keywords as fractions of other default sizes.
constexpr double kFontSizeScales[kAbsoluteFontSizes] = {3.0 / 5, 3.0 / 4, 8.0 / 9, 1, 6.0 / 5, 3.0 / 2, 2};
// Monospace text takes its keyword sizes from this default, and scales by it against other text.
constexpr float kMonospaceDefaultSize = 13;

struct TLengthField {
  int32_t Id;
  TOrvelCssLength TCss::*Field;
};
constexpr TLengthField kSizes[] = {{osid_width, &TCss::Width},
                                   {osid_height, &TCss::Height},
                                   {osid_min_width, &TCss::MinWidth},
                                   {osid_min_height, &TCss::MinHeight},
                                   {osid_max_width, &TCss::MaxWidth},
                                   {osid_max_height, &TCss::MaxHeight},
                                   {osid_margin_left, &TCss::MarginLeft},
                                   {osid_margin_right, &TCss::MarginRight},
                                   {osid_margin_top, &TCss::MarginTop},
                                   {osid_margin_bottom, &TCss::MarginBottom},
                                   {osid_padding_left, &TCss::PaddingLeft},
                                   {osid_padding_right, &TCss::PaddingRight},
                                   {osid_padding_top, &TCss::PaddingTop},
                                   {osid_padding_bottom, &TCss::PaddingBottom}};
constexpr TLengthField kOffsets[] = {
    {osid_left, &TCss::Left}, {osid_right, &TCss::Right}, {osid_top, &TCss::Top}, {osid_bottom, &TCss::Bottom}};
constexpr TLengthField kGridLines[] = {{osid_grid_column_start, &TCss::GridColumnStart},
                                       {osid_grid_column_end, &TCss::GridColumnEnd},
                                       {osid_grid_row_start, &TCss::GridRowStart},
                                       {osid_grid_row_end, &TCss::GridRowEnd}};

struct TBorderSideIds {
  int32_t Width, Style, Color;
  TOrvelCssBorderSide TOrvelCssBorders::*Side;
};
constexpr TBorderSideIds kBorderSides[] = {
    {osid_border_left_width, osid_border_left_style, osid_border_left_color, &TOrvelCssBorders::Left},
    {osid_border_top_width, osid_border_top_style, osid_border_top_color, &TOrvelCssBorders::Top},
    {osid_border_right_width, osid_border_right_style, osid_border_right_color, &TOrvelCssBorders::Right},
    {osid_border_bottom_width, osid_border_bottom_style, osid_border_bottom_color, &TOrvelCssBorders::Bottom}};

struct TRadiusField {
  int32_t Id;
  TOrvelCssLength TOrvelCssBorderRadii::*Radius;
};
constexpr TRadiusField kRadii[] = {{osid_border_top_left_radius_x, &TOrvelCssBorderRadii::TopLeftX},
                                   {osid_border_top_left_radius_y, &TOrvelCssBorderRadii::TopLeftY},
                                   {osid_border_top_right_radius_x, &TOrvelCssBorderRadii::TopRightX},
                                   {osid_border_top_right_radius_y, &TOrvelCssBorderRadii::TopRightY},
                                   {osid_border_bottom_right_radius_x, &TOrvelCssBorderRadii::BottomRightX},
                                   {osid_border_bottom_right_radius_y, &TOrvelCssBorderRadii::BottomRightY},
                                   {osid_border_bottom_left_radius_x, &TOrvelCssBorderRadii::BottomLeftX},
                                   {osid_border_bottom_left_radius_y, &TOrvelCssBorderRadii::BottomLeftY}};
constexpr TOrvelPropertyIdSet kRadiusIds = {
    osid_border_top_left_radius_x,     osid_border_top_left_radius_y,    osid_border_top_right_radius_x,
    osid_border_top_right_radius_y,    osid_border_bottom_right_radius_x, osid_border_bottom_right_radius_y,
    osid_border_bottom_left_radius_x, osid_border_bottom_left_radius_y};

// For values the source's lookups cannot name (inside Borders, or of another type than their
// field): the declared value when it is of the kind, the parent's on "inherit", else the default.
template <class T, class TRead>
T ReadOwn(const TOrvelPropertyValue& value, TOrvelPropertyValueKind kind, TRead read, const T* parentValue,
          const T& defaultValue) {
  if (value.Kind() == kind) return static_cast<T>(std::invoke(read, value));
  if (value.Kind() == pvkInherit && parentValue != nullptr) return *parentValue;
  return defaultValue;
}

// The declared list, else empty: an empty list stands for the one default entry (see
// TOrvelBackground), so the common undeclared case allocates nothing. A list of that one entry
// alone (what the background shorthand declares for every part it is not given) is left empty too.
template <class T>
void AssignDeclaredList(std::vector<T>& target, std::span<const T> declared, const T& initial) {
  if (declared.size() == 1 && declared.front() == initial)
    target.clear();
  else
    target.assign(declared.begin(), declared.end());
}

bool IsFlexContainer(uint8_t display) { return display == dispFlex || display == dispInlineFlex; }
bool IsGridContainer(uint8_t display) { return display == dispGrid || display == dispInlineGrid; }

// The display of an element taken out of the inline flow (floated, absolutely positioned, root).
uint8_t Blockified(uint8_t display) {
  if (display == dispInlineTable) return dispTable;
  if (display == dispInline || display == dispInlineBlock ||
      (display >= dispTableCaption && display <= dispTableRowGroup)) {
    return dispBlock;
  }
  return display;  // flex, inline-flex, grid, inline-grid, flow-root, list-item, table, inline-text, none
}

enum class TItemOf { Flex, Grid };

// The display of a flex or grid item; inline-grid stays for flex items.
uint8_t BlockifiedItem(uint8_t display, TItemOf container) {
  switch (display) {
    case dispInline:
    case dispInlineBlock:
      return dispBlock;
    case dispInlineTable:
      return dispTable;
    case dispInlineFlex:
      return dispFlex;
    case dispInlineGrid:
      return container == TItemOf::Grid ? uint8_t{dispGrid} : display;
    default:
      return display;
  }
}

// The points that an absolute length stands for; false for the other units.
bool PointsOf(const TOrvelCssLength& length, double& points) {
  const double v = length.Value();
  switch (length.Units()) {
    case cssUnitsIn:
      points = v * 72;
      return true;
    case cssUnitsCm:
      points = v * 72 / 2.54;
      return true;
    case cssUnitsMm:
      points = v * 72 / 25.4;
      return true;
    case cssUnitsPt:
      points = v;
      return true;
    case cssUnitsPc:
      points = v * 12;
      return true;
    default:
      return false;
  }
}

bool IsContainerQueryUnit(TOrvelCssUnits units) { return units >= cssUnitsCqw && units <= cssUnitsCqmax; }

// The size of an absolute font-size keyword, smaller or larger.
float KeywordFontSize(int32_t keyword, float defaultSize, float parentSize) {
  const float row = std::nearbyint(defaultSize - 9);
  const bool absolute = keyword >= 0 && keyword < kAbsoluteFontSizes;
  if (absolute && row >= 0 && row <= 7) return kLegacyFontSizes[static_cast<int32_t>(row)][keyword];
  if (keyword == kFontSizeSmaller) return static_cast<float>(parentSize / 1.2);
  if (keyword == kFontSizeLarger) return static_cast<float>(parentSize * 1.2);
  if (absolute) return static_cast<float>(defaultSize * kFontSizeScales[keyword]);
  return parentSize;
}

// normal, bold, bolder or lighter as a number; bolder and lighter step from the parent's weight.
float KeywordFontWeight(int32_t keyword, float parentWeight) {
  switch (keyword) {
    case kWeightBold:
      return 700;
    case kWeightBolder:
      return parentWeight < 400 ? 400 : parentWeight < 600 ? 700 : 900;
    case kWeightLighter:
      return parentWeight < 600 ? 100 : parentWeight < 800 ? 400 : 700;
    default:
      return 400;
  }
}

}  // namespace

// What one computation works with. The reads assign a field from the element's declared value,
// from the parent's field when the property is inherited or declared "inherit", and otherwise
// leave the default that SetDefaults put into the field. They follow the rule of the source's
// lookups (DeclaredValueSource.h) but read the declared block the computation holds, so that the
// many properties an element does not declare cost one bit test each and no call through the
// source.
struct TOrvelCssProperties::TComputation {
  TOrvelCssProperties& Css;
  TOrvelDeclaredValueSource& Element;
  const TOrvelCssProperties* Parent;  // null for the root
  TOrvelFontCache* Document;          // null without a document
  TOrvelLengthContext Context;
  // Set when a value read an ancestor above the parent.
  mutable bool ReadAncestors = false;
  // The element's declared block, read as it is. Resolving deferred calc() writes its values in
  // place: a source hands out for writing the block it is read from (an element whose block alike
  // elements share makes a copy of its own before it computes, when the block waits for calc()).
  const TOrvelStyle& Style = std::as_const(Element).GetDeclaredStyle();

  const TOrvelPropertyValue& Declared(int32_t propertyId) const { return Style.GetProperty(propertyId); }
  // The parent's computed values when a read that found no usable declared value inherits.
  const TOrvelCssProperties* InheritFrom(const TOrvelPropertyValue& value, bool inherited) const {
    return inherited || value.Kind() == pvkInherit ? Parent : nullptr;
  }
  // The declared value when it is of the kind, else the parent's field when inheriting, else the
  // default.
  template <TOrvelPropertyValueKind Kind, typename T, typename TField, typename TRead>
  T Lookup(int32_t propertyId, bool inherited, const T& defaultValue, TField TCss::*parentField, TRead read) const {
    const TOrvelPropertyValue& value = Declared(propertyId);
    if (value.Kind() == Kind) return read(value);
    if (const TOrvelCssProperties* parent = InheritFrom(value, inherited)) return T(parent->*parentField);
    return defaultValue;
  }
  TOrvelCssLength LengthOf(int32_t propertyId, bool inherited, const TOrvelCssLength& defaultValue,
                           TOrvelCssLength TCss::*field) const {
    return Lookup<pvkLength>(propertyId, inherited, defaultValue, field,
                             [](const TOrvelPropertyValue& v) { return v.Length(); });
  }
  TOrvelWebColor ColorOf(int32_t propertyId, bool inherited, const TOrvelWebColor& defaultValue,
                         TOrvelWebColor TCss::*field) const {
    return Lookup<pvkColor>(propertyId, inherited, defaultValue, field,
                            [](const TOrvelPropertyValue& v) { return v.Color(); });
  }
  template <class T>
  void ReadEnum(int32_t propertyId, bool inherited, T TCss::*field) const {
    Css.*field = static_cast<T>(Lookup<pvkKeyword>(propertyId, inherited, static_cast<int32_t>(Css.*field), field,
                                                   [](const TOrvelPropertyValue& v) { return v.Keyword(); }));
  }
  void ReadLength(int32_t propertyId, bool inherited, TOrvelCssLength TCss::*field) const {
    Css.*field = LengthOf(propertyId, inherited, Css.*field, field);
  }
  void ReadAbsoluteLength(int32_t propertyId, bool inherited, TOrvelCssLength TCss::*field) const {
    // An own length that is not declared keeps its default, which is absolute already.
    if (!inherited && !Style.Holds(propertyId)) return;
    ReadLength(propertyId, inherited, field);
    MakeAbsolute(Css.*field);
  }
  void ReadNumber(int32_t propertyId, bool inherited, float TCss::*field) const {
    Css.*field = Lookup<pvkNumber>(propertyId, inherited, Css.*field, field,
                                   [](const TOrvelPropertyValue& v) { return v.Number(); });
  }
  void ReadColor(int32_t propertyId, bool inherited, TOrvelWebColor TCss::*field) const {
    Css.*field = Css.ResolveCurrentColor(ColorOf(propertyId, inherited, Css.*field, field));
  }
  // The rule of the source's string lookup, but assigned into the field's own buffer instead of
  // through a copy, so a restyle allocates nothing. False when the default stays.
  bool ReadString(int32_t propertyId, bool inherited, std::string TCss::*field) const {
    const TOrvelPropertyValue& value = Declared(propertyId);
    if (value.Kind() == pvkString) {
      Css.*field = value.Text();
    } else if ((inherited || value.Kind() == pvkInherit) && Parent != nullptr) {
      Css.*field = Parent->*field;
    } else {
      return false;
    }
    return true;
  }
  void MakeAbsolute(TOrvelCssLength& length) const { MakeLengthAbsolute(length, Css.FontMetrics, Context); }
};

// --- Lengths ---

namespace {

// The computed font size of the element's topmost ancestor; 0 for the root itself. The parent
// carries it once computed; the walk up is left for parents not computed yet.
float AncestorRootFontSize(const TOrvelDeclaredValueSource& element) {
  const TOrvelCssProperties* parent = element.GetParentCss();
  if (parent == nullptr) return 0;
  if (parent->TreeRootFontSize > 0) return parent->TreeRootFontSize;
  const TOrvelDeclaredValueSource* root = &element;
  while (const TOrvelDeclaredValueSource* up = root->GetParentSource()) {
    root = up;
    ++OrvelWork.RootFontSteps;
  }
  return root != &element ? root->GetComputedValues().GetFontSize() : 0;
}

}  // namespace

TOrvelLengthContext InitLengthContext(const TOrvelDeclaredValueSource& element) {
  TOrvelLengthContext context;
  context.Container = element.GetContainer();
  if (context.Container != nullptr) {
    context.Media = context.Container->GetMediaFeatures();
    context.RootFontSize = context.Container->GetDefaultFontSize();
  }
  const float rootSize = AncestorRootFontSize(element);
  if (rootSize > 0) context.RootFontSize = rootSize;
  return context;
}

TOrvelCalcMetrics CalcMetricsOf(const TOrvelFontMetrics& metrics, const TOrvelLengthContext& context) {
  TOrvelCalcMetrics calc;
  calc.FontSize = metrics.Size;
  calc.RootFontSize = context.RootFontSize;
  calc.XHeight = metrics.XHeight;
  calc.ChWidth = metrics.AvgCharWidth;
  calc.ViewportWidth = context.Media.Width;
  calc.ViewportHeight = context.Media.Height;
  return calc;
}

float CssLengthToPixels(const TOrvelCssLength& length, const TOrvelFontMetrics& metrics,
                        const TOrvelLengthContext& context) {
  if (!length.IsKeyword() && MeasuresViewport(length.Units())) context.ReadViewport = true;
  double points = 0;
  if (context.Container != nullptr && !length.IsKeyword() && PointsOf(length, points)) {
    return context.Container->PointsToPixels(static_cast<float>(points));
  }
  return CalcMetricsOf(metrics, context).ToPixels(length);
}

void MakeLengthAbsolute(TOrvelCssLength& length, const TOrvelFontMetrics& metrics, const TOrvelLengthContext& context) {
  if (length.IsKeyword()) return;
  switch (length.Units()) {
    case cssUnitsNone:
    case cssUnitsPercentage:
    case cssUnitsPx:
    case cssUnitsFr:
    case cssUnitsCalc:
      return;
    default:
      length = TOrvelCssLength::Create(CssLengthToPixels(length, metrics, context), cssUnitsPx);
  }
}

// --- The record ---

// LaysOutAlike names every field it compares: a field added to the computed values is left out of
// it silently, and a restyle of that field alone would then be painted on a layout that no longer
// stands. This size is the reminder to add it there (or to say why painting alone reads it).
static_assert(sizeof(TOrvelCssProperties) == 1376, "a field of the computed values is missing from LaysOutAlike");

bool TOrvelCssProperties::LaysOutAlike(const TOrvelCssProperties& other) const {
  if (this == &other) return true;
  const TOrvelCssProperties& o = other;
  // Every field but what painting alone reads: the colours of text, decoration, emphasis and
  // borders, the outline, the background and the cursor. Field by field, without copies of the
  // blocks (their background images and texts): a restyle asks this of every element it computes.
  const auto sideAlike = [](const TOrvelCssBorderSide& a, const TOrvelCssBorderSide& b) {
    return a.Width == b.Width && a.Style == b.Style;
  };
  const bool bordersAlike = sideAlike(Borders.Left, o.Borders.Left) && sideAlike(Borders.Top, o.Borders.Top) &&
                            sideAlike(Borders.Right, o.Borders.Right) &&
                            sideAlike(Borders.Bottom, o.Borders.Bottom) && Borders.Radii == o.Borders.Radii;
  // Offsets and z-index do nothing on a box that is static before and after.
  const bool staticBoth = Position == posStatic && o.Position == posStatic;
  const bool placedAlike = staticBoth || (Left == o.Left && Top == o.Top && Right == o.Right &&
                                          Bottom == o.Bottom && ZIndex == o.ZIndex);
  return Position == o.Position && Display == o.Display && Visibility == o.Visibility && TextAlign == o.TextAlign &&
         Overflow == o.Overflow && WhiteSpace == o.WhiteSpace && Appearance == o.Appearance &&
         BoxSizing == o.BoxSizing && VerticalAlign == o.VerticalAlign && Float == o.Float && Clear == o.Clear &&
         TextTransform == o.TextTransform && OverflowWrap == o.OverflowWrap && BorderCollapse == o.BorderCollapse &&
         CaptionSide == o.CaptionSide && ListStyleType == o.ListStyleType &&
         ListStylePosition == o.ListStylePosition && FontStyle == o.FontStyle && FontVariant == o.FontVariant &&
         FlexDirection == o.FlexDirection && FlexWrap == o.FlexWrap && JustifyContent == o.JustifyContent &&
         AlignItems == o.AlignItems && AlignSelf == o.AlignSelf && AlignContent == o.AlignContent &&
         JustifyItems == o.JustifyItems && JustifySelf == o.JustifySelf && Width == o.Width && Height == o.Height &&
         MinWidth == o.MinWidth && MinHeight == o.MinHeight && MaxWidth == o.MaxWidth && MaxHeight == o.MaxHeight &&
         TextIndent == o.TextIndent && BorderSpacingX == o.BorderSpacingX && BorderSpacingY == o.BorderSpacingY &&
         FontSize == o.FontSize && FontWeight == o.FontWeight && TextDecorationThickness == o.TextDecorationThickness &&
         FlexBasis == o.FlexBasis && RowGap == o.RowGap && ColumnGap == o.ColumnGap &&
         GridTemplateColumns == o.GridTemplateColumns && GridTemplateRows == o.GridTemplateRows &&
         GridColumnStart == o.GridColumnStart && GridColumnEnd == o.GridColumnEnd &&
         GridRowStart == o.GridRowStart && GridRowEnd == o.GridRowEnd && MarginLeft == o.MarginLeft &&
         MarginRight == o.MarginRight && MarginTop == o.MarginTop && MarginBottom == o.MarginBottom &&
         PaddingLeft == o.PaddingLeft && PaddingRight == o.PaddingRight && PaddingTop == o.PaddingTop &&
         PaddingBottom == o.PaddingBottom && bordersAlike && placedAlike && Opacity == o.Opacity &&
         FlexGrow == o.FlexGrow && FlexShrink == o.FlexShrink && AspectRatio == o.AspectRatio &&
         TextDecorationLine == o.TextDecorationLine && Order == o.Order && Font == o.Font &&
         FontFamily == o.FontFamily && FontMetrics == o.FontMetrics && TextDecorationStyle == o.TextDecorationStyle &&
         TextEmphasisStyle == o.TextEmphasisStyle && TextEmphasisPosition == o.TextEmphasisPosition &&
         ListStyleImage == o.ListStyleImage && ListStyleImageBaseUrl == o.ListStyleImageBaseUrl &&
         Content == o.Content && LineHeight == o.LineHeight && ComputedLineHeight == o.ComputedLineHeight &&
         TreeRootFontSize == o.TreeRootFontSize;
}

bool TOrvelCssProperties::BuildsAlike(const TOrvelCssProperties& other) const {
  // What the render tree's building and preparation read: which box and whether one, whether it is
  // in flow, the list numbering, a table's spacing (kept by its box), and the generated content.
  // (A table's grid copies the sizes and borders of its parts too, but again in its next layout
  // after a restyle changed any.)
  return Display == other.Display && Float == other.Float && Position == other.Position &&
         ListStyleType == other.ListStyleType && BorderCollapse == other.BorderCollapse &&
         BorderSpacingX == other.BorderSpacingX && BorderSpacingY == other.BorderSpacingY &&
         Content == other.Content;
}

int32_t TOrvelCssProperties::GetZIndex() const {
  if (ZIndex.IsKeyword()) return 0;
  const float z = std::nearbyint(ZIndex.Value());
  if (z >= 2147483648.0F) return 2147483647;
  if (z <= -2147483648.0F) return -2147483647;
  return std::isnan(z) ? 0 : static_cast<int32_t>(z);
}

void TOrvelCssProperties::SetDefaults() {
  Position = posStatic;
  Display = dispInline;
  Visibility = 0;
  TextAlign = 0;
  Overflow = 0;
  WhiteSpace = 0;
  Appearance = 0;
  BoxSizing = 0;
  VerticalAlign = 0;
  Float = efNone;
  Clear = ecNone;
  TextTransform = 0;
  OverflowWrap = 0;
  BorderCollapse = bcSeparate;
  CaptionSide = 0;
  ListStyleType = lstDisc;
  ListStylePosition = lspOutside;
  FontStyle = 0;
  FontVariant = 0;
  FlexDirection = fdRow;
  FlexWrap = fwNowrap;
  JustifyContent = jcFlexStart;
  AlignItems = alNormal;
  AlignSelf = alAuto;
  AlignContent = acStretch;
  JustifyItems = alNormal;
  JustifySelf = alAuto;
  Width = Height = MinWidth = MinHeight = MaxWidth = MaxHeight = kAuto;
  TextIndent = BorderSpacingX = BorderSpacingY = kZero;
  FontSize = TOrvelCssLength::CreateKeyword(kCssFontSizeMedium);
  FontWeight = kAuto;  // normal
  TextDecorationThickness = ZIndex = FlexBasis = kAuto;
  RowGap = ColumnGap = kZero;
  GridTemplateColumns.clear();
  GridTemplateRows.clear();
  GridColumnStart = GridColumnEnd = GridRowStart = GridRowEnd = kAuto;
  MarginLeft = MarginRight = MarginTop = MarginBottom = kZero;
  PaddingLeft = PaddingRight = PaddingTop = PaddingBottom = kZero;
  for (const TBorderSideIds& ids : kBorderSides) {
    Borders.*ids.Side = {kMediumBorderWidth, bsNone, TOrvelWebColor::CurrentColor()};
  }
  Borders.Radii = {};
  Left = Top = Right = Bottom = kAuto;
  OutlineWidth = 0;
  OutlineStyle = bsNone;
  OutlineColor = TOrvelWebColor::CurrentColor();
  Color = TOrvelWebColor::Black();
  TextDecorationColor = TextEmphasisColor = TOrvelWebColor::CurrentColor();
  Opacity = 1;
  FlexGrow = 0;
  FlexShrink = 1;
  AspectRatio = 0;
  TextDecorationLine = 0;
  Order = 0;
  Font = 0;
  FontFamily.clear();  // the host's default name unless inherited or declared
  FontMetrics = {};
  TextDecorationStyle = 0;
  TextEmphasisStyle.clear();
  TextEmphasisPosition = 0;
  // The background computation sets its lists; the buffers are kept.
  Background.Images.clear();
  Background.BaseUrl.clear();
  Background.Color = TOrvelWebColor::Transparent();
  ListStyleImage.clear();
  ListStyleImageBaseUrl.clear();
  Content.clear();
  Cursor = "auto";
  LineHeight = kAuto;  // normal
  ComputedLineHeight = 0;
}

bool TOrvelCssProperties::HasSameFontAs(const TOrvelCssProperties& other) const {
  return FontSize.Value() == other.FontSize.Value() && FontWeight.Value() == other.FontWeight.Value() &&
         FontStyle == other.FontStyle && FontVariant == other.FontVariant &&
         TextEmphasisColor == other.TextEmphasisColor && TextEmphasisPosition == other.TextEmphasisPosition &&
         FontFamily == other.FontFamily && TextEmphasisStyle == other.TextEmphasisStyle;
}

// --- The computation ---

TOrvelComputedReads TOrvelCssProperties::Compute(TOrvelDeclaredValueSource& element, TOrvelFontCache* document) {
  const TComputation c{*this, element, element.GetParentCss(), document, InitLengthContext(element)};
  SetDefaults();

  Color = c.ColorOf(osid_color, kInherited, Color, &TCss::Color);

  c.ReadEnum(osid_position, kOwn, &TCss::Position);
  c.ReadEnum(osid_display, kOwn, &TCss::Display);
  c.ReadEnum(osid_visibility, kInherited, &TCss::Visibility);
  c.ReadEnum(osid_float, kOwn, &TCss::Float);
  c.ReadEnum(osid_clear, kOwn, &TCss::Clear);
  c.ReadEnum(osid_appearance, kOwn, &TCss::Appearance);
  c.ReadEnum(osid_box_sizing, kOwn, &TCss::BoxSizing);
  c.ReadEnum(osid_overflow, kOwn, &TCss::Overflow);
  c.ReadEnum(osid_text_align, kInherited, &TCss::TextAlign);
  c.ReadEnum(osid_vertical_align, kOwn, &TCss::VerticalAlign);
  c.ReadEnum(osid_text_transform, kInherited, &TCss::TextTransform);
  c.ReadEnum(osid_white_space, kInherited, &TCss::WhiteSpace);
  c.ReadEnum(osid_overflow_wrap, kInherited, &TCss::OverflowWrap);
  c.ReadEnum(osid_caption_side, kInherited, &TCss::CaptionSide);

  // Elements out of the inline flow become blocks (CSS 2.1 section 9.7).
  if (Display == dispNone) {
    Float = efNone;
  } else if (Position == posAbsolute || Position == posFixed) {
    Float = efNone;
    Display = Blockified(Display);
  } else if (Float != efNone) {
    Display = Blockified(Display);
  } else if (c.Parent == nullptr) {
    Display = Blockified(Display);
    if (Display == dispListItem) Display = dispBlock;
  } else if (Display == dispInline && element.IsReplaced()) {
    Display = dispInlineBlock;
  }

  ComputeFont(c);
  if (c.Style.MayDefer() && element.GetDeclaredStyle().ResolveAllDeferredCalc(CalcMetricsOf(FontMetrics, c.Context)))
    c.Context.ReadViewport = true;

  for (const TLengthField& size : kSizes) c.ReadAbsoluteLength(size.Id, kOwn, size.Field);
  ComputeBorders(c);

  c.ReadEnum(osid_outline_style, kOwn, &TCss::OutlineStyle);
  if (OutlineStyle > bsHidden) {
    const TOrvelCssLength parentWidth = TOrvelCssLength::Create(c.Parent ? c.Parent->OutlineWidth : 0, cssUnitsPx);
    TOrvelCssLength width = ReadOwn(c.Declared(osid_outline_width), pvkLength, &TOrvelPropertyValue::Length,
                                    c.Parent ? &parentWidth : nullptr, kMediumBorderWidth);
    c.MakeAbsolute(width);
    OutlineWidth = width.Value();
  }
  c.ReadColor(osid_outline_color, kOwn, &TCss::OutlineColor);

  c.ReadEnum(osid_border_collapse, kInherited, &TCss::BorderCollapse);
  c.ReadAbsoluteLength(osid_orvel_border_spacing_x, kInherited, &TCss::BorderSpacingX);
  c.ReadAbsoluteLength(osid_orvel_border_spacing_y, kInherited, &TCss::BorderSpacingY);
  for (const TLengthField& offset : kOffsets) c.ReadAbsoluteLength(offset.Id, kOwn, offset.Field);
  c.ReadLength(osid_z_index, kOwn, &TCss::ZIndex);
  c.ReadString(osid_content, kOwn, &TCss::Content);
  c.ReadString(osid_cursor, kInherited, &TCss::Cursor);
  c.ReadAbsoluteLength(osid_text_indent, kInherited, &TCss::TextIndent);

  ComputeLineHeight(c);

  c.ReadEnum(osid_list_style_type, kInherited, &TCss::ListStyleType);
  c.ReadEnum(osid_list_style_position, kInherited, &TCss::ListStylePosition);
  c.ReadString(osid_list_style_image, kInherited, &TCss::ListStyleImage);
  if (!ListStyleImage.empty()) {
    c.ReadString(osid_list_style_image_baseurl, kInherited, &TCss::ListStyleImageBaseUrl);
    if (c.Context.Container != nullptr) c.Context.Container->LoadImage(ListStyleImage, ListStyleImageBaseUrl, true);
  }

  c.ReadEnum(osid_order, kOwn, &TCss::Order);
  c.ReadNumber(osid_opacity, kOwn, &TCss::Opacity);
  c.ReadNumber(osid_aspect_ratio, kOwn, &TCss::AspectRatio);

  ComputeBackground(c);
  ComputeFlex(c);
  ComputeGrid(c);
  return {c.ReadAncestors, c.Context.ReadViewport};
}

void TOrvelCssProperties::ComputeFont(const TComputation& c) {
  TOrvelContainer* host = c.Context.Container;
  if (!c.ReadString(osid_font_family, kInherited, &TCss::FontFamily)) {
    FontFamily = host != nullptr ? host->GetDefaultFontName() : "serif";
  }

  // The size, against the host's default size and the parent's size.
  const float defaultSize = host != nullptr ? host->GetDefaultFontSize() : 16;
  const float parentSize = c.Parent != nullptr ? c.Parent->GetFontSize() : defaultSize;
  TOrvelCalcMetrics parentMetrics;
  parentMetrics.FontSize = parentSize;
  parentMetrics.RootFontSize = c.Context.RootFontSize;
  parentMetrics.ViewportWidth = c.Context.Media.Width;
  parentMetrics.ViewportHeight = c.Context.Media.Height;
  if (c.Style.MayDefer() && c.Element.GetDeclaredStyle().ResolveDeferredCalc(osid_font_size, parentMetrics))
    c.Context.ReadViewport = true;

  const TOrvelCssLength declared = c.LengthOf(osid_font_size, kInherited, FontSize, &TCss::FontSize);
  const bool monospace = IsMonospaceFamily(FontFamily);
  float size = 0;
  if (declared.IsKeyword()) {
    size = KeywordFontSize(declared.Keyword(), monospace ? kMonospaceDefaultSize : defaultSize, parentSize);
  } else if (declared.Units() == cssUnitsPercentage || declared.Units() == cssUnitsCalc) {
    size = declared.ResolvePercent(parentSize);
  } else if (IsContainerQueryUnit(declared.Units())) {
    // The nearest ancestor with a width in px (or else a max-width above 0) is the container; the
    // viewport stands in for it without one, and its height is the viewport's.
    c.ReadAncestors = true;
    c.Context.ReadViewport = true;
    float width = 0;
    for (const TOrvelDeclaredValueSource* a = c.Element.GetParentSource(); a != nullptr; a = a->GetParentSource()) {
      const TOrvelCssProperties& css = a->GetComputedValues();
      if (!css.Width.IsKeyword() && css.Width.Units() == cssUnitsPx) {
        width = css.Width.Value();
        break;
      }
      if (!css.MaxWidth.IsKeyword() && css.MaxWidth.Units() == cssUnitsPx && css.MaxWidth.Value() > 0) {
        width = css.MaxWidth.Value();
        break;
      }
    }
    if (!(width > 0)) width = c.Context.Media.Width;
    TOrvelCalcMetrics container = parentMetrics;
    container.ViewportWidth = width;
    size = container.ToPixels(declared);
  } else {
    TOrvelFontMetrics metrics;  // em and ex both count from the parent's size; ch gives 0
    metrics.Size = metrics.XHeight = parentSize;
    size = CssLengthToPixels(declared, metrics, c.Context);
  }
  // Monospace text is smaller: a size that came from the parent is scaled when the family changes
  // between monospace and other text.
  if (c.Parent != nullptr && !declared.IsKeyword() && c.Declared(osid_font_size).Kind() != pvkLength) {
    const bool parentMonospace =
        c.Parent->FontFamily == FontFamily ? monospace : IsMonospaceFamily(c.Parent->FontFamily);
    if (monospace && !parentMonospace) {
      size = size * kMonospaceDefaultSize * 0.0625F;
    } else if (parentMonospace && !monospace) {
      size = size * 16 / kMonospaceDefaultSize;
    }
  }
  SetFontSize(size);
  TreeRootFontSize = c.Parent == nullptr ? size : AncestorRootFontSize(c.Element);

  const TOrvelCssLength weight = c.LengthOf(osid_font_weight, kInherited, FontWeight, &TCss::FontWeight);
  if (weight.IsKeyword()) {
    const float parentWeight = c.Parent != nullptr ? std::nearbyint(c.Parent->FontWeight.Value()) : 400;
    FontWeight = TOrvelCssLength::Create(KeywordFontWeight(weight.Keyword(), parentWeight), cssUnitsNone);
  } else {
    FontWeight = weight;
  }
  c.ReadEnum(osid_font_style, kInherited, &TCss::FontStyle);
  c.ReadEnum(osid_font_variant, kInherited, &TCss::FontVariant);

  // Decorations reach into the element's inline content, not into atomic inline boxes, floats and
  // absolutely positioned boxes.
  const bool propagates = Display != dispInlineBlock && Display != dispInlineTable && Display != dispInlineFlex &&
                          Display != dispInlineGrid && Float == efNone && Position != posAbsolute &&
                          Position != posFixed;
  c.ReadEnum(osid_text_decoration_line, propagates, &TCss::TextDecorationLine);
  if (propagates && c.Parent != nullptr) TextDecorationLine |= c.Parent->TextDecorationLine;
  if (TextDecorationLine != 0) {
    c.ReadLength(osid_text_decoration_thickness, propagates, &TCss::TextDecorationThickness);
    c.ReadEnum(osid_text_decoration_style, propagates, &TCss::TextDecorationStyle);
    c.ReadColor(osid_text_decoration_color, propagates, &TCss::TextDecorationColor);
  }

  c.ReadString(osid_text_emphasis_style, kInherited, &TCss::TextEmphasisStyle);
  c.ReadEnum(osid_text_emphasis_position, kInherited, &TCss::TextEmphasisPosition);
  const TOrvelWebColor emphasisColor =
      c.ColorOf(osid_text_emphasis_color, kInherited, TextEmphasisColor, &TCss::TextEmphasisColor);
  TextEmphasisColor = ResolveCurrentColor(emphasisColor);
  if (c.Parent != nullptr) {
    if (TextEmphasisStyle.empty() || LowerEquals(TextEmphasisStyle, "initial") ||
        LowerEquals(TextEmphasisStyle, "unset")) {
      TextEmphasisStyle = c.Parent->TextEmphasisStyle;
    }
    // currentColor over black text takes the parent's emphasis colour; a colour the element
    // declares, black included, is its own.
    if (emphasisColor.IsCurrentColor && TextEmphasisColor == TOrvelWebColor::CurrentColor()) {
      TextEmphasisColor = c.Parent->TextEmphasisColor;
    }
    TextEmphasisPosition |= c.Parent->TextEmphasisPosition;
  }

  // The font: the parent's when everything that selects a font is the same (the cache would answer
  // the same font for the same key), else the document's for the description.
  if (c.Parent != nullptr && HasSameFontAs(*c.Parent) && OrvelCachesEnabled) {
    Font = c.Parent->Font;
    FontMetrics = c.Parent->FontMetrics;
  } else if (c.Document != nullptr) {
    TOrvelFontDescription description;
    description.Family = FontFamily;
    description.Size = std::nearbyint(size);
    description.Style = FontStyle;
    description.Variant = FontVariant;
    description.Weight = static_cast<int32_t>(std::nearbyint(FontWeight.Value()));
    description.DecorationLine = TextDecorationLine;
    description.DecorationThickness = TextDecorationThickness;
    description.DecorationStyle = TextDecorationStyle;
    description.DecorationColor = TextDecorationColor;
    description.EmphasisStyle = TextEmphasisStyle;
    description.EmphasisColor = TextEmphasisColor;
    description.EmphasisPosition = TextEmphasisPosition;
    Font = c.Document->GetFont(description, FontMetrics);
  } else {
    Font = 0;
    FontMetrics = {};
    FontMetrics.Size = FontMetrics.Height = size;
    FontMetrics.XHeight = FontMetrics.AvgCharWidth = size * 0.5F;
  }
}

void TOrvelCssProperties::ComputeBorders(const TComputation& c) {
  for (const TBorderSideIds& ids : kBorderSides) {
    TOrvelCssBorderSide& side = Borders.*ids.Side;
    const TOrvelCssBorderSide* parentSide = c.Parent != nullptr ? &(c.Parent->Borders.*ids.Side) : nullptr;
    side.Color = ResolveCurrentColor(ReadOwn(c.Declared(ids.Color), pvkColor, &TOrvelPropertyValue::Color,
                                             parentSide ? &parentSide->Color : nullptr, side.Color));
    side.Style = ReadOwn(c.Declared(ids.Style), pvkKeyword, &TOrvelPropertyValue::Keyword,
                         parentSide ? &parentSide->Style : nullptr, side.Style);
    if (side.Style == bsNone || side.Style == bsHidden) {
      side.Width = kZeroPixels;
      continue;
    }
    const TOrvelCssLength width = ReadOwn(c.Declared(ids.Width), pvkLength, &TOrvelPropertyValue::Length,
                                          parentSide ? &parentSide->Width : nullptr, side.Width);
    side.Width = ResolveBorderWidth(c, width);
  }
  // Undeclared radii keep SetDefaults' zeros, which are absolute already.
  if (!c.Style.HoldsAny(kRadiusIds)) return;
  for (const TRadiusField& field : kRadii) {
    TOrvelCssLength& radius = Borders.Radii.*field.Radius;
    radius = ReadOwn(c.Declared(field.Id), pvkLength, &TOrvelPropertyValue::Length,
                     c.Parent ? &(c.Parent->Borders.Radii.*field.Radius) : nullptr, radius);
    c.MakeAbsolute(radius);
  }
}

TOrvelCssLength TOrvelCssProperties::ResolveBorderWidth(const TComputation& c, const TOrvelCssLength& width) const {
  if (width.IsKeyword() || width.Units() == cssUnitsPercentage) return width;
  const float pixels = CssLengthToPixels(width, FontMetrics, c.Context);
  return TOrvelCssLength::Create(pixels > 0 && pixels < 1 ? 1 : std::floor(pixels), cssUnitsPx);
}

void TOrvelCssProperties::ComputeLineHeight(const TComputation& c) {
  c.ReadLength(osid_line_height, kInherited, &TCss::LineHeight);
  if (LineHeight.IsKeyword()) {  // normal
    ComputedLineHeight = FontMetrics.Height;
    return;
  }
  const TOrvelCssUnits units = LineHeight.Units();
  if (units == cssUnitsNone) {
    ComputedLineHeight = LineHeight.Value() * GetFontSize();  // children inherit the factor
    return;
  }
  ComputedLineHeight = units == cssUnitsPercentage || units == cssUnitsCalc
                           ? LineHeight.ResolvePercent(GetFontSize())
                           : CssLengthToPixels(LineHeight, FontMetrics, c.Context);
  LineHeight = TOrvelCssLength::Create(ComputedLineHeight, cssUnitsPx);  // children inherit the pixels
}

void TOrvelCssProperties::ComputeBackground(const TComputation& c) {
  TOrvelBackground& background = Background;
  background.Color =
      ResolveCurrentColor(ReadOwn(c.Declared(osid_background_color), pvkColor, &TOrvelPropertyValue::Color,
                                  c.Parent ? &c.Parent->Background.Color : nullptr, background.Color));

  AssignDeclaredList(background.PositionX, c.Declared(osid_background_position_x).LengthList(),
                     TOrvelBackground::InitialPosition());
  AssignDeclaredList(background.PositionY, c.Declared(osid_background_position_y).LengthList(),
                     TOrvelBackground::InitialPosition());
  AssignDeclaredList(background.Size, c.Declared(osid_background_size).SizeList(), TOrvelBackground::InitialSize());
  for (TOrvelCssLength& position : background.PositionX) c.MakeAbsolute(position);
  for (TOrvelCssLength& position : background.PositionY) c.MakeAbsolute(position);
  for (TOrvelCssSize& size : background.Size) {
    c.MakeAbsolute(size.Width);
    c.MakeAbsolute(size.Height);
  }
  AssignDeclaredList(background.Attachment, c.Declared(osid_background_attachment).IntList(),
                     TOrvelBackground::kInitialAttachment);
  AssignDeclaredList(background.Repeat, c.Declared(osid_background_repeat).IntList(),
                     TOrvelBackground::kInitialRepeat);
  AssignDeclaredList(background.Clip, c.Declared(osid_background_clip).IntList(), TOrvelBackground::kInitialClip);
  AssignDeclaredList(background.Origin, c.Declared(osid_background_origin).IntList(),
                     TOrvelBackground::kInitialOrigin);

  const TOrvelPropertyValue& images = c.Declared(osid_background_image);
  if (images.Kind() != pvkTokens) return;
  for (const TOrvelCssToken token : images.Tokens()) {
    if (std::unique_ptr<TOrvelImage> image = ParseCssImage(token)) background.Images.push_back(std::move(image));
  }
  // The base serves url images alone: a background of colours and gradients keeps no copy of it.
  if (std::none_of(background.Images.begin(), background.Images.end(),
                   [](const std::unique_ptr<TOrvelImage>& image) { return image->Kind == ikUrl; }))
    return;
  const TOrvelPropertyValue& baseUrl = c.Declared(osid_background_image_baseurl);
  if (baseUrl.Kind() == pvkString) background.BaseUrl = baseUrl.Text();
  if (c.Context.Container == nullptr) return;
  for (const std::unique_ptr<TOrvelImage>& image : background.Images) {
    if (image->Kind == ikUrl && !image->Url.empty())
      c.Context.Container->LoadImage(image->Url, background.BaseUrl, true);
  }
}

void TOrvelCssProperties::ComputeContainerAlignment(const TComputation& c) {
  c.ReadEnum(osid_justify_content, kOwn, &TCss::JustifyContent);
  c.ReadEnum(osid_align_items, kOwn, &TCss::AlignItems);  // the keyword index is the low byte
  c.ReadEnum(osid_align_content, kOwn, &TCss::AlignContent);
  c.ReadAbsoluteLength(osid_row_gap, kOwn, &TCss::RowGap);
  c.ReadAbsoluteLength(osid_column_gap, kOwn, &TCss::ColumnGap);
}

void TOrvelCssProperties::ComputeFlex(const TComputation& c) {
  if (IsFlexContainer(Display)) {
    c.ReadEnum(osid_flex_direction, kOwn, &TCss::FlexDirection);
    c.ReadEnum(osid_flex_wrap, kOwn, &TCss::FlexWrap);
    ComputeContainerAlignment(c);
  }
  c.ReadEnum(osid_align_self, kOwn, &TCss::AlignSelf);
  if (c.Parent == nullptr || !IsFlexContainer(c.Parent->Display)) return;
  c.ReadNumber(osid_flex_grow, kOwn, &TCss::FlexGrow);
  c.ReadNumber(osid_flex_shrink, kOwn, &TCss::FlexShrink);
  c.ReadLength(osid_flex_basis, kOwn, &TCss::FlexBasis);
  // A unitless basis other than 0 is no length.
  if (!FlexBasis.IsKeyword() && FlexBasis.Units() == cssUnitsNone && FlexBasis.Value() != 0) FlexBasis = kAuto;
  c.MakeAbsolute(FlexBasis);
  Display = BlockifiedItem(Display, TItemOf::Flex);
}

void TOrvelCssProperties::ComputeGrid(const TComputation& c) {
  if (IsGridContainer(Display)) {
    const std::span<const TOrvelCssLength> columns = c.Declared(osid_grid_template_columns).LengthList();
    const std::span<const TOrvelCssLength> rows = c.Declared(osid_grid_template_rows).LengthList();
    GridTemplateColumns.assign(columns.begin(), columns.end());
    GridTemplateRows.assign(rows.begin(), rows.end());
    for (TOrvelCssLength& track : GridTemplateColumns) c.MakeAbsolute(track);
    for (TOrvelCssLength& track : GridTemplateRows) c.MakeAbsolute(track);
    c.ReadEnum(osid_justify_items, kOwn, &TCss::JustifyItems);
    ComputeContainerAlignment(c);
  }
  if (c.Parent == nullptr || !IsGridContainer(c.Parent->Display)) return;
  for (const TLengthField& line : kGridLines) c.ReadLength(line.Id, kOwn, line.Field);
  c.ReadEnum(osid_justify_self, kOwn, &TCss::JustifySelf);
  Display = BlockifiedItem(Display, TItemOf::Grid);
}

}  // namespace orvel
