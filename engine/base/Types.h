#pragma once
// Orvel.Types: the small value records that every engine subsystem passes around: rectangles,
// edge sizes, font metrics, media features, layout constraints, float bookkeeping and baselines.
// All lengths are float CSS pixels unless a field says otherwise.
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace orvel {

class TOrvelRenderItem;  // a box of the render tree, defined by the layout

enum TOrvelElementFloat : uint8_t { efNone = 0, efLeft = 1, efRight = 2 };

enum TOrvelElementClear : uint8_t { ecNone = 0, ecLeft = 1, ecRight = 2, ecBoth = 3 };

enum TOrvelCssUnits : uint8_t {
  cssUnitsNone = 0,        // a plain number (also the unit of a keyword)
  cssUnitsPercentage = 1,  // %
  cssUnitsIn = 2,
  cssUnitsCm = 3,
  cssUnitsMm = 4,
  cssUnitsEm = 5,
  cssUnitsEx = 6,
  cssUnitsPt = 7,
  cssUnitsPc = 8,
  cssUnitsPx = 9,
  cssUnitsVw = 10,
  cssUnitsVh = 11,
  cssUnitsVmin = 12,
  cssUnitsVmax = 13,
  cssUnitsRem = 14,
  cssUnitsCh = 15,
  cssUnitsFr = 16,  // a grid track fraction
  cssUnitsCqw = 17,
  cssUnitsCqh = 18,
  cssUnitsCqi = 19,
  cssUnitsCqb = 20,
  cssUnitsCqmin = 21,
  cssUnitsCqmax = 22,
  cssUnitsCalc = 23,  // a calc() result: a pixel part plus a percent part
};

enum TOrvelSizeKind : uint8_t {
  skAbsolute = 0,  // pixels
  skPercent = 1,   // resolved from a percentage, or from a calc() with a percent part
  skAuto = 2,
  skNone = 3,  // no limit
};

enum TOrvelBaselineKind : uint8_t {
  bkNone = 0,
  bkFromTop = 1,     // the offset counts from the top
  bkFromBottom = 2,  // the offset counts from the bottom
};

// Four edge sizes: margins, paddings and border widths of render items. Note the order, which is
// not the CSS order.
struct TOrvelMargins {
  float Left = 0;
  float Right = 0;
  float Top = 0;
  float Bottom = 0;

  float Horizontal() const { return Left + Right; }
  float Vertical() const { return Top + Bottom; }
  void Clear() { *this = {}; }
};

struct TOrvelPoint {
  float X = 0;
  float Y = 0;

  static TOrvelPoint Create(float x, float y) { return {x, y}; }
};

struct TOrvelSize {
  float Width = 0;
  float Height = 0;

  static TOrvelSize Create(float width, float height) { return {width, height}; }
};

// A rectangle: boxes, clips, paint areas, floats and fragments.
struct TOrvelPosition {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;

  static TOrvelPosition Create(float x, float y, float width, float height) { return {x, y, width, height}; }
  float Right() const { return X + Width; }
  float Bottom() const { return Y + Height; }
  // Closed edges: rectangles that only touch overlap; a NaN anywhere makes this false.
  bool Overlaps(const TOrvelPosition& other) const;
  // Left and top edges inside, right and bottom edges outside.
  bool ContainsPoint(float px, float py) const;
  void MoveTo(float newX, float newY) {
    X = newX;
    Y = newY;
  }
  void Clear() { *this = {}; }
  // Snaps to whole pixels, halves to even; the right and bottom edges are rounded from the
  // unrounded values, so adjacent rectangles stay adjacent.
  void RoundToPixels();
  void Inflate(const TOrvelMargins& m);
  void Deflate(const TOrvelMargins& m);
};

// The metrics of one font, filled by the canvas when it creates the font.
struct TOrvelFontMetrics {
  float Size = 0;    // the font size in pixels
  float Height = 0;  // line height of the font: ascent + descent + line gap
  float Ascent = 0;
  float Descent = 0;
  float XHeight = 0;
  float AvgCharWidth = 0;
  float SubShift = 0;     // how far subscripts move down
  float SuperShift = 0;   // how far superscripts move up
  bool IsFilled = false;  // set when the canvas filled the record

  // The distance from the bottom of the font's line box up to the baseline.
  float BaselineOffset() const { return Descent; }
  void SetScriptShifts();
  bool operator==(const TOrvelFontMetrics&) const = default;
};

// What the host reports of the output medium, for media queries and length conversion.
struct TOrvelMediaFeatures {
  uint8_t MediaType = 0;  // the media-type code of the media queries, 3 = screen
  float Width = 0;
  float Height = 0;
  float DeviceWidth = 0;
  float DeviceHeight = 0;
  int32_t Color = 0;  // bits per colour component
  int32_t ColorIndex = 0;
  int32_t Monochrome = 0;
  float Resolution = 0;  // dots per CSS inch

  void Clear() { *this = {}; }
  bool operator==(const TOrvelMediaFeatures&) const = default;
};

struct TOrvelSizeValue {
  float Value = 0;
  TOrvelSizeKind Kind = skAbsolute;

  static TOrvelSizeValue Create(float value, TOrvelSizeKind kind) { return {value, kind}; }
};

// The size constraints that a box hands to the layout of its children.
struct TOrvelContainingBlock {
  // SizeMode flags.
  static constexpr int32_t kExactWidth = 1;
  static constexpr int32_t kExactHeight = 2;
  static constexpr int32_t kMeasuring = 4;  // passes to every derived containing block
  // With kMeasuring, and passed on likewise: a measure of the content's widths alone (what a box that
  // shrinks to fit asks), whose heights nobody reads.
  static constexpr int32_t kContentWidths = 8;
  // With kMeasuring: Width is the unbounded room of a measure (InUnboundedRoom), or a room taken
  // out of it (WithWidthOutOfRoom, CalcChildContainingBlock's automatic widths); a room of its own
  // (WithWidth) is none. The unbounded room is a sizing mode, not a
  // width: it is where lines are laid out without wrapping, and nothing else. No length takes it as
  // its base: a percentage (of widths, margins, paddings, offsets) counts from the real room the
  // measure stands in (PercentBase, InnerPercentBase), and an answer that would fill the room (a
  // table's percentage columns, a flex line's free space, the proportions of fr tracks) is its
  // content's widest instead.
  static constexpr int32_t kUnbounded = 16;
  // Height is the size of the box it is given to (exact or not) but no base for the percentages of
  // the boxes inside: the height of a flex column's item where the column's own height comes from
  // its items. Such an item is measured with those percentages counting as unset, and one counted
  // from the height that measure gave would make the content taller than the item. Passed on by
  // WithWidth unless a new exact height is given, and by CalcChildContainingBlock to the content of
  // a box given such an exact height where its own height does not set it (HeightIsBase).
  static constexpr int32_t kHeightNoBase = 32;
  // The room of a measure of the content's widest lines: wide enough that no line wraps.
  static constexpr float kUnboundedRoom = 1e6f;

  // A new record holds what Init sets: sizes auto, limits none.
  TOrvelSizeValue Width{0, skAuto};
  TOrvelSizeValue InnerWidth{0, skAuto};  // the width left for content; Width - InnerWidth survives WithWidth
  TOrvelSizeValue MinWidth{0, skNone};
  TOrvelSizeValue MaxWidth{0, skNone};
  TOrvelSizeValue Height{0, skAuto};
  TOrvelSizeValue MinHeight{0, skNone};
  TOrvelSizeValue MaxHeight{0, skNone};
  int32_t Depth = 0;     // the parent's Depth + 1; floats are removed by it
  int32_t SizeMode = 0;  // the flags above
  // Where Width is (within) the unbounded room, the width it stands for in the room the measure was
  // taken in: what a percentage of Width counts from (PercentBase). Unread elsewhere.
  float RealWidth = 0;

  void Init() { *this = {}; }
  // Width is the unbounded room, or a room derived from it.
  bool IsUnbounded() const { return (SizeMode & kUnbounded) != 0; }
  // A percentage of Height counts from it: the height is not automatic, nor one that is no base.
  bool HeightIsBase() const { return Height.Kind != skAuto && (SizeMode & kHeightNoBase) == 0; }
  // What percentages of Width count from: never the unbounded room, whose percentages would make
  // sizes of its own order, but the real room it stands in.
  float PercentBase() const { return IsUnbounded() ? RealWidth : Width.Value; }
  // The same for InnerWidth (what the percentages of a flex item's margins and paddings count from):
  // in the unbounded room the real room less what InnerWidth leaves out of Width.
  float InnerPercentBase() const {
    return IsUnbounded() ? RealWidth - (Width.Value - InnerWidth.Value) : InnerWidth.Value;
  }
  // This block with a room of its own newWidth wide (a width of a box, of a column, of what its
  // content takes), in the sizing mode's flags of this block and mode: never the unbounded room.
  TOrvelContainingBlock WithWidth(float newWidth, int32_t mode) const;
  TOrvelContainingBlock WithWidthHeight(float newWidth, float newHeight, int32_t mode) const;
  // This block with the room newWidth wide that is left of its own (less what stands beside it in
  // it: floats, a table's spacing): in the unbounded room, a room of the unbounded one still, which
  // stands for as much less of the real room.
  TOrvelContainingBlock WithWidthOutOfRoom(float newWidth, int32_t mode) const;
  // This block with Width the unbounded room (a measuring mode, and kUnbounded), standing in for the
  // room this block gives.
  TOrvelContainingBlock InUnboundedRoom(int32_t mode) const;
};

// A float placed in a block formatting context.
struct TOrvelFloatedBox {
  TOrvelPosition Position;  // the float's margin box
  TOrvelElementFloat FloatSide = efNone;
  TOrvelElementClear ClearSide = ecNone;   // the float's own clear
  TOrvelRenderItem* RenderItem = nullptr;  // the float's box; owned by the render tree
  int32_t Depth = 0;                       // Depth of the containing block it was placed in
  float LaidOutWidth = 0;                  // the outer width its layout returned when placed
};

// The last answer of a line-edge lookup at one Y.
struct TOrvelLineEdgeCache {
  float Y = 0;
  float Value = 0;
  bool IsValid = false;
  // Set by the right-edge lookup while no float covers Y, so that a hit at the same Y answers
  // with the width the caller passes instead of Value.
  bool IsUnconstrained = false;

  void Clear() { *this = {}; }
  void Invalidate() {
    IsValid = false;
    IsUnconstrained = false;
  }
  void Store(float y, float value) {
    Y = y;
    Value = value;
    IsValid = true;
  }
};

struct TOrvelBaseline {
  float Offset = 0;
  TOrvelBaselineKind Kind = bkNone;

  static TOrvelBaseline Create(float offset, TOrvelBaselineKind kind) { return {offset, kind}; }
  void Clear() { *this = {}; }
  // Offset when it counts from the top, else crossSize - Offset (also while unset).
  float OffsetFromTop(float crossSize) const { return Kind == bkFromTop ? Offset : crossSize - Offset; }
  void SetFromExtents(float topExtent, float bottomExtent);
};

// A limit that may be unset.
class TOrvelOptionalSingle {
 public:
  TOrvelOptionalSingle() = default;  // unset, value 0
  static TOrvelOptionalSingle CreateDefault(float value) { return TOrvelOptionalSingle(value, true); }
  bool IsDefault() const { return FIsDefault; }  // true while no value was assigned
  void Assign(float value) {
    FValue = value;
    FIsDefault = false;
  }
  float GetValue() const { return FValue; }  // also while unset
  // Lowers x to the limit when one is set and x lies above it.
  void LimitMax(float& x) const {
    if (!FIsDefault && x > FValue) x = FValue;
  }

 private:
  TOrvelOptionalSingle(float value, bool isDefault) : FValue(value), FIsDefault(isDefault) {}
  float FValue = 0;
  bool FIsDefault = true;
};

// Raised by the view when it is asked to show text that IsBinaryContent refuses.
class EOrvelBinaryContent : public std::runtime_error {
 public:
  EOrvelBinaryContent() : std::runtime_error("Binary content") {}
};

// True when one of the first 4096 bytes is a control byte other than 9 to 13 (0 to 8, 14 to 31).
bool IsBinaryContent(std::string_view text);

}  // namespace orvel
