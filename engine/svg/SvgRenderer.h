#pragma once
// Orvel.SvgRenderer: the SVG renderer's base class. It styles an SVG document and turns its
// elements into abstract drawing operations (path building, fill and stroke, clips, layers,
// masks, text and images) that a subclass implements on a real surface.
//
// The stateless value readers it uses live in SvgValues.h, the matrix and transform lists in
// SvgMatrix.h, the path data and shape outlines in SvgPathData.h.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/WebColor.h"
#include "engine/svg/SimpleXml.h"
#include "engine/svg/SvgMatrix.h"
#include "engine/svg/SvgPathData.h"
#include "engine/svg/SvgState.h"

namespace orvel {

// How deeply use elements are followed: when drawing, and inside clip and mask geometry.
inline constexpr int32_t kSvgMaxUseDepth = 10;

// The value of the last declaration named Name (any case) in a declarations text such as a style
// attribute; empty when there is none.
std::string FindStyleDeclaration(std::string_view StyleText, std::string_view Name);

class TOrvelSvgRendererBase : public TOrvelSvgPathSink {
 public:
  TOrvelSvgRendererBase() = default;
  // Runs this class's Reset; a subclass releases its own resources in its own destructor.
  ~TOrvelSvgRendererBase() override;
  TOrvelSvgRendererBase(const TOrvelSvgRendererBase&) = delete;
  TOrvelSvgRendererBase& operator=(const TOrvelSvgRendererBase&) = delete;

  // Drawing operations. Paths are built with the sink operations (MoveTo, LineTo, CurveTo,
  // ClosePath) in the current user space and consumed by DrawPath or ClipToPath.
  // Pushes the drawing state (current transform and clip).
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  // Multiplies the current transform by M (M applies to coordinates first).
  virtual void Transform(const TOrvelSvgMatrix& M) = 0;
  // Fills and strokes the path built since the last drawing operation with the state's paint,
  // then forgets the path.
  virtual void DrawPath(const TOrvelSvgState& State) = 0;
  virtual void BeginOpacityLayer(float Opacity) = 0;
  virtual void EndOpacityLayer() = 0;
  // Intersects the clip with the path built so far (nonzero rule), then forgets the path.
  virtual void ClipToPath() = 0;
  // Starts a group masked by the image Href names, placed at that rectangle.
  virtual void BeginImageMask(const std::string& Href, float X, float Y, float Width, float Height) = 0;
  virtual void EndImageMask() = 0;
  // A run of text whose baseline starts at (X, Y); nothing in the base class.
  virtual void DrawTextRun(const std::string& Text, float X, float Y, const TOrvelSvgState& State);
  // Passes its arguments to DrawTextRun.
  virtual void DrawText(const std::string& Text, float X, float Y, const TOrvelSvgState& State);
  // The advance width of the text in the state's font, letter spacing included.
  virtual float MeasureText(const std::string& Text, const TOrvelSvgState& State) = 0;
  // Draws the image Href names into the rectangle; nothing in the base class.
  virtual void DrawImage(const std::string& Href, float X, float Y, float Width, float Height);
  // Releases every image loaded for drawing; nothing in the base class.
  virtual void ReleaseImages();
  // Forgets the document: images, tables and the tree.
  virtual void Reset();

  // Styles.
  // Registers the rules of one style element: class, tag and tag.class selectors (the last
  // compound of a descendant selector counts); other selectors register nothing.
  void ParseStyleSheet(std::string_view Text);
  // The declarations that apply to the element as one text, lowest precedence first: the tag
  // rule, then per class in attribute order the class rule and the tag.class rule, then the
  // style attribute.
  std::string GatherElementStyle(const TDOMElement* Element) const;
  // The element's presentation state: the parent's, overridden by its presentation attributes,
  // which style rules and the style attribute override in turn. opacity and mix-blend-mode start
  // from their initial values; everything else is inherited.
  TOrvelSvgState ComputeState(const TDOMElement* Element, const TOrvelSvgState& ParentState);

  // Transforms, clip paths and masks.
  // Issues the element's transform attribute through Transform (nothing for an identity).
  void ApplyTransform(const TDOMElement* Element);
  // Opens an opacity layer when the state's opacity is below 1; True when one was opened.
  bool BeginGroupOpacity(const TOrvelSvgState& State);
  // Adds the geometry of one clip or mask child, every point transformed by M, to the path
  // being built. A use element adds its target's geometry (not its own position); a chain of
  // use elements that leads back to itself or runs deeper than kSvgMaxUseDepth adds nothing more.
  void BuildClipGeometry(const TDOMElement* Element, const TOrvelSvgMatrix& M);
  // Clips to the clipPath that the element's clip-path attribute names.
  void ApplyClipPath(const TDOMElement* Element);
  // Applies the mask that the element's mask attribute or style names: an image mask (True: the
  // caller ends it with EndImageMask after drawing) or a clip to the mask's shapes (False).
  bool ApplyMask(const TDOMElement* Element);

  // Basic shapes and paths: each is drawn inside SaveState, its transform, clip path and group
  // opacity, then DrawPath; a shape that fails its size or presence test draws nothing at all.
  void RenderRect(const TDOMElement* Element, const TOrvelSvgState& State);
  void RenderCircle(const TDOMElement* Element, const TOrvelSvgState& State);
  void RenderEllipse(const TDOMElement* Element, const TOrvelSvgState& State);
  // Drawn only with a stroke.
  void RenderLine(const TDOMElement* Element, const TOrvelSvgState& State);
  void RenderPolyline(const TDOMElement* Element, const TOrvelSvgState& State, bool IsPolygon);
  void RenderPath(const TDOMElement* Element, const TOrvelSvgState& State);

  std::unique_ptr<TXMLDocument> Document;  // the parsed document; null before a load and after Reset
  const TDOMElement* Root = nullptr;       // the root svg element, owned by Document
  TOrvelSvgState RootState;                // the presentation state of the root element
  float ViewBoxX = 0;
  float ViewBoxY = 0;
  float ViewBoxWidth = 0;
  float ViewBoxHeight = 0;
  bool HasIntrinsicSize = false;  // the root gave a positive width and height
  bool OverflowVisible = false;   // drawing is clipped to the view box only when False
  // Every element with an id (owned by Document); empty before the document is indexed.
  std::unordered_map<std::string, const TDOMElement*> ElementsById;
  // The small style sheet: rule key ("class", "@tag" or "@tag.class", lower case) to its
  // declarations, later rules appended after a ";".
  std::unordered_map<std::string, std::string> StyleRules;
  int32_t UseDepth = 0;          // nesting of use elements being drawn
  std::string Language;          // what systemLanguage is compared with
  TOrvelWebColor ContextFill;    // what context-fill stands for while HasContextFill
  TOrvelWebColor ContextStroke;  // what context-stroke stands for while HasContextStroke
  bool HasContextFill = false;
  bool HasContextStroke = false;

 private:
  // The geometry of Element under M; useChain holds the use elements being followed.
  void AddClipGeometry(const TDOMElement* Element, TOrvelSvgPathSink& Sink, std::vector<const TDOMElement*>& useChain);
  // The children of a clipPath or mask element as one clip, each under its own transform.
  void ClipToChildren(const TDOMElement* Container);
  // SaveState, transform, clip path and group opacity around emitPath and DrawPath.
  template <typename EmitPath>
  void DrawShape(const TDOMElement* Element, const TOrvelSvgState& State, EmitPath&& emitPath);

  // Scratch table of ComputeState: property name to value, emptied at the start of every call.
  std::unordered_map<std::string, std::string> Declarations;
};

}  // namespace orvel
