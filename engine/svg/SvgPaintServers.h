#pragma once
// Orvel.SvgPaintServers: the gradients and patterns of an SVG document as the renderer parses
// and resolves them. The drawing back end turns them into canvas gradient layers and tiles.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WebColor.h"
#include "engine/svg/SimpleXml.h"
#include "engine/svg/SvgMatrix.h"

namespace orvel {

// How many href links a gradient or pattern chain follows, and how deep the search for a
// pattern's image goes; this also ends reference cycles.
inline constexpr int32_t kSvgMaxServerLinks = 10;

struct TOrvelSvgGradientStop {
  float Offset = 0;      // 0 to 1
  TOrvelWebColor Color;  // its alpha already includes the stop-opacity
};

// One linearGradient or radialGradient element. Geometry, units, transform and spread that the
// element does not give, and its stops when it has none, are merged in from its href chain once,
// when the gradient is first resolved.
struct TOrvelSvgGradient {
  std::string Id;
  bool IsRadial = false;
  float X1 = 0;  // linear geometry
  float Y1 = 0;
  float X2 = 1;
  float Y2 = 0;
  float Cx = 0.5f;  // radial centre and radius
  float Cy = 0.5f;
  float R = 0.5f;
  float Fx = -1;  // focal point; -1 when not given
  float Fy = -1;
  std::vector<TOrvelSvgGradientStop> Stops;  // document order, not sorted
  bool UserSpaceOnUse = false;               // gradientUnits; False is objectBoundingBox
  std::string Href;                          // the referenced gradient's id, without "#"
  std::string TransformText;                 // gradientTransform as written
  bool HasUnits = false;                     // gradientUnits was given
  bool HasGeometry = false;                  // x1..y2 (linear) or cx, cy, r (radial) was given; fx, fy do not count
  bool HasTransform = false;                 // gradientTransform was given
  uint8_t SpreadMethod = 0;                  // 0 pad, 1 repeat, 2 reflect
  bool HasSpread = false;                    // spreadMethod was given
};

// A pattern resolved through its href chain: what is drawn in one tile and where tiles go.
struct TOrvelSvgPatternInfo {
  std::string ImageHref;  // the href of the image element in the pattern's content; empty when none
  float X = 0;            // the tile; 0 unless given
  float Y = 0;
  float Width = 0;
  float Height = 0;
  bool HasViewBox = false;  // a viewBox with positive width and height was given
  float ViewBoxX = 0;
  float ViewBoxY = 0;
  float ViewBoxWidth = 0;
  float ViewBoxHeight = 0;
  float ImageX = 0;  // position and size of that image element (0 when not given)
  float ImageY = 0;
  float ImageWidth = 0;
  float ImageHeight = 0;
  bool UserSpaceOnUse = false;                  // patternUnits; False is objectBoundingBox
  bool ContentObjectBoundingBox = false;        // patternContentUnits; False is userSpaceOnUse
  const TDOMElement* ContentElement = nullptr;  // the pattern whose children form the tile; owned by the document
  bool HasContent = false;                      // ContentElement is set
  bool HasTransform = false;                    // patternTransform was given
  TOrvelSvgMatrix Transform;                    // the parsed patternTransform, meaningful with HasTransform
};

// The concatenated text of every text node below Element, document order; desc, title and
// metadata subtrees are skipped.
std::string GetElementText(const TDOMElement* Element);

}  // namespace orvel
