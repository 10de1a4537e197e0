#pragma once
// Orvel.Background: an element's computed background, the geometry of each of its layers for a
// box (border, padding and content boxes, clip, origin, size and position of the image), CSS
// gradients resolved against that geometry, and the hand-over of each layer to the host.
//
// Layer indexes: 0 to Images.size() - 1 are the image layers, first = top; the index Images.size()
// is the colour layer. Painting goes from the last index down to 0.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Borders.h"
#include "engine/base/CssLength.h"
#include "engine/base/Gradient.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/GradientLayer.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelContainer;

// background-repeat codes: the index in "repeat;repeat-x;repeat-y;no-repeat".
inline constexpr int32_t brRepeat = 0;
inline constexpr int32_t brRepeatX = 1;
inline constexpr int32_t brRepeatY = 2;
inline constexpr int32_t brNoRepeat = 3;
// background-clip and background-origin codes.
inline constexpr int32_t bbBorderBox = 0;
inline constexpr int32_t bbPaddingBox = 1;
inline constexpr int32_t bbContentBox = 2;
// background-attachment codes.
inline constexpr int32_t baScroll = 0;
inline constexpr int32_t baFixed = 1;
// background-size keywords: the index in "auto;cover;contain".
inline constexpr int32_t bszAuto = 0;
inline constexpr int32_t bszCover = 1;
inline constexpr int32_t bszContain = 2;

// The geometry of one layer, handed to the host with the layer.
struct TOrvelBackgroundLayer {
  TOrvelPosition BorderBox;
  TOrvelBorderRadii Radii;   // the outer corner radii in pixels
  TOrvelPosition ClipBox;    // the background-clip box
  TOrvelPosition ImageRect;  // where one copy of the image (or the gradient) is placed
  uint8_t Attachment = baScroll;
  uint8_t Repeat = brRepeat;
  bool IsRoot = false;  // the element is the root element

  void Clear() { *this = {}; }
};

enum TOrvelBackgroundLayerKind : uint8_t {
  blkNone = 0,
  blkColor = 1,
  blkImage = 2,
  blkLinearGradient = 3,
  blkRadialGradient = 4,
  blkConicGradient = 5,
};

// What the layer geometry needs of the element's box; layout supplies it from a render item.
struct TOrvelBackgroundBox {
  TOrvelPosition ContentBox;
  TOrvelMargins Paddings;
  TOrvelMargins Borders;       // border widths
  TOrvelCssBorderRadii Radii;  // the element's computed corner radii
  bool IsRoot = false;         // the element has no parent
};

// The computed background of an element. Every per-layer list is read cyclically when it is
// shorter than Images; an empty list holds the property's initial value as its one entry (most
// elements declare none, and their lists then cost no allocation).
struct TOrvelBackground {
  TOrvelBackground() = default;
  // A copy has copies of the images.
  TOrvelBackground(const TOrvelBackground& other);
  TOrvelBackground(TOrvelBackground&&) noexcept = default;
  TOrvelBackground& operator=(const TOrvelBackground& other);
  TOrvelBackground& operator=(TOrvelBackground&&) noexcept = default;
  ~TOrvelBackground() = default;

  std::vector<std::unique_ptr<TOrvelImage>> Images;  // background-image layers, first = top
  std::string BaseUrl;                               // the base of the image URLs
  TOrvelWebColor Color = TOrvelWebColor::Transparent();
  std::vector<int32_t> Attachment;         // ba codes
  std::vector<TOrvelCssLength> PositionX;  // percentages of the free space, or pixels
  std::vector<TOrvelCssLength> PositionY;
  std::vector<TOrvelCssSize> Size;  // lengths, or bsz keywords
  std::vector<int32_t> Repeat;      // br codes
  std::vector<int32_t> Clip;        // bb codes
  std::vector<int32_t> Origin;      // bb codes

  // The entry an empty list stands for: each property's initial value.
  static constexpr int32_t kInitialAttachment = baScroll;
  static constexpr int32_t kInitialRepeat = brRepeat;
  static constexpr int32_t kInitialClip = 0;  // border-box
  static constexpr int32_t kInitialOrigin = bbPaddingBox;
  static TOrvelCssSize InitialSize() {
    const TOrvelCssLength autoSize = TOrvelCssLength::CreateKeyword(bszAuto);
    return TOrvelCssSize::Create(autoSize, autoSize);
  }
  static TOrvelCssLength InitialPosition() { return TOrvelCssLength::Create(0, cssUnitsPercentage); }

  // Equal in every field; backgrounds with images never compare equal (the images are not compared).
  bool operator==(const TOrvelBackground& other) const;

  // No visible colour and no image.
  bool IsEmpty() const;
  // The images, plus one for the colour unless it is (0, 0, 0, 0).
  int32_t LayerCount() const;
  TOrvelBackgroundLayerKind LayerKind(int32_t index) const;

  // Fills layer for the box; false for an index outside 0 to LayerCount() - 1. The host is asked
  // for the natural size of url images; without one they are sized like gradients.
  bool ComputeLayerGeometry(int32_t index, const TOrvelBackgroundBox& box, TOrvelContainer* host,
                            TOrvelBackgroundLayer& layer) const;

  // The gradient of the image layer resolved against the layer's ImageRect, or null for another
  // kind of layer or stops that do not resolve. currentColor stops take currentColor; relative
  // lengths are measured with metrics.
  std::unique_ptr<TOrvelLinearGradientLayer> CreateLinearGradientLayer(int32_t index,
                                                                       const TOrvelBackgroundLayer& layer,
                                                                       const TOrvelWebColor& currentColor,
                                                                       const TOrvelCalcMetrics& metrics) const;
  std::unique_ptr<TOrvelRadialGradientLayer> CreateRadialGradientLayer(int32_t index,
                                                                       const TOrvelBackgroundLayer& layer,
                                                                       const TOrvelWebColor& currentColor,
                                                                       const TOrvelCalcMetrics& metrics) const;
  std::unique_ptr<TOrvelConicGradientLayer> CreateConicGradientLayer(int32_t index, const TOrvelBackgroundLayer& layer,
                                                                     const TOrvelWebColor& currentColor,
                                                                     const TOrvelCalcMetrics& metrics) const;

  // Hands the layer to the host: the colour, the url image, or the resolved gradient. Image and
  // gradient layers with an empty ImageRect, and gradients whose stops do not resolve, are skipped.
  void DrawLayer(TOrvelDC dc, int32_t index, const TOrvelBackgroundLayer& layer, TOrvelContainer& host,
                 const TOrvelWebColor& currentColor, const TOrvelCalcMetrics& metrics) const;

 private:
  const TOrvelGradient* GradientAt(int32_t index) const;
};

// A stop position as an offset along a gradient of the given length in pixels: a percentage is
// its share; a calc() sum its percent share plus its pixel part over the length (0 for a length of
// 0); any other length its pixels (measured with metrics) over the length, or the pixels
// themselves for a length of 0.
float LengthToGradientOffset(const TOrvelCssLength& length, float gradientLength, const TOrvelCalcMetrics& metrics);

// Fills layer.Points from the stops of a gradient of the type typeId and the given length: ends
// completed, unplaced stops spread, transition hints turned into colour points, transparent stops
// split, repeating patterns repeated. False for a type that is no gradient or no colour stop.
bool ResolveColorStops(TOrvelGradientBase& layer, float gradientLength, int32_t typeId,
                       const std::vector<TOrvelGradientColorStop>& stops, const TOrvelWebColor& currentColor,
                       const TOrvelCalcMetrics& metrics);

// The end points of a linear gradient of the angle (degrees, 0 up, clockwise) in a box of the
// size, relative to the box's top-left: the line through the centre whose ends lie on the
// perpendiculars through the corners in the gradient's direction.
void LinearGradientEndPoints(float angle, const TOrvelSize& boxSize, TOrvelPoint& start, TOrvelPoint& end);

// The distance, computed in double precision.
float PointDistance(const TOrvelPoint& a, const TOrvelPoint& b);

// The radii (Width = RX, Height = RY) of the ellipse with RX / RY = ratio through the point at
// offset from its centre; (0, 0) for a ratio that is 0, NaN or infinite.
TOrvelSize EllipseRadiiThroughPoint(const TOrvelPoint& offset, float ratio);

// The offset from center to the nearest (or farthest) corner of box; ties keep the first corner of
// top-left, top-right, bottom-right, bottom-left.
TOrvelPoint CornerOffset(const TOrvelPoint& center, const TOrvelPosition& box, bool farthest);

// The centre of a radial or conic gradient in box.
TOrvelPoint GradientCenter(const TOrvelGradient& gradient, const TOrvelPosition& box, const TOrvelCalcMetrics& metrics);

}  // namespace orvel
