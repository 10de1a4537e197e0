#pragma once
// Orvel.SvgState: the inherited presentation state of one SVG element.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WebColor.h"

namespace orvel {

// Dash arrays and number lists.
using TOrvelSingleArray = std::vector<float>;

// A plain value: copies are independent. A new record holds the document defaults that the root
// element starts from.
struct TOrvelSvgState {
  TOrvelWebColor FillColor = TOrvelWebColor::Black();
  TOrvelWebColor StrokeColor = TOrvelWebColor::Black();
  TOrvelWebColor Color = TOrvelWebColor::Black();  // what currentColor stands for
  float StrokeWidth = 1;                           // user units
  uint8_t LineCap = 0;                             // 0 butt, 1 round, 2 square
  uint8_t LineJoin = 0;                            // 0 miter, 1 round, 2 bevel
  TOrvelSingleArray DashArray;                     // dash and gap lengths; empty is a solid line
  float DashOffset = 0;
  float Opacity = 1;  // group opacity of this element alone (not inherited)
  float FillOpacity = 1;
  float StrokeOpacity = 1;
  bool HasFill = true;
  bool HasStroke = false;
  uint8_t FillRule = 0;                   // 0 nonzero, 1 evenodd
  std::string FontFamily = "sans-serif";  // one family name
  float FontSize = 16;                    // user units
  int32_t FontWeight = 400;
  bool Italic = false;  // italic or oblique
  float LetterSpacing = 0;
  uint8_t TextAnchor = 0;      // 0 start, 1 end, 2 middle
  int32_t TextDecoration = 0;  // bits: 1 underline, 2 overline, 4 line-through
  std::string FillServer;      // id of the gradient or pattern that fills; empty for a plain colour
  std::string StrokeServer;    // id of the gradient or pattern that strokes
  uint8_t BlendMode = 0;       // mix-blend-mode: 0 normal to 15 luminosity (not inherited)
  bool PreserveSpace = false;  // xml:space="preserve"
  bool StrokeFirst = false;    // paint-order puts the stroke before the fill
  float BaselineShift = 0;     // user units, positive moves down
  // 0 auto, 1 hanging, 2 middle, 3 central, 4 mathematical, 5 ideographic, 6 text-before-edge,
  // 7 text-after-edge
  uint8_t DominantBaseline = 0;
  // 0 visible, 1 hidden, 2 collapse. An element that is not visible draws nothing of its own; its
  // descendants inherit the value and may set visible again. Hidden text still takes its room.
  uint8_t Visibility = 0;
  std::string MarkerStart;  // the marker references as written, such as url(#m)
  std::string MarkerMid;
  std::string MarkerEnd;
};

}  // namespace orvel
