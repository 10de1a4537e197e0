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
#include <unordered_set>
#include <vector>

#include "engine/base/WebColor.h"
#include "engine/svg/SimpleXml.h"
#include "engine/svg/SvgMatrix.h"
#include "engine/svg/SvgPaintServers.h"
#include "engine/svg/SvgPathData.h"
#include "engine/svg/SvgState.h"

namespace orvel {

// How deeply use elements are followed: when drawing, and inside clip and mask geometry.
inline constexpr int32_t kSvgMaxUseDepth = 10;
// How deeply the walk nests elements, counting through use elements and marker content. A
// document's own tree is never this deep (the reader keeps 512 levels); nesting through ten uses
// of deep groups, or markers within markers, would otherwise exhaust the stack.
inline constexpr int32_t kSvgMaxWalkDepth = 1024;
// The work one drawing of a document may do, in units: kSvgDrawingWorkBase, kSvgDrawingWorkPerByte
// for every byte of the document as written (the entities its document type declares count as
// written, not as expanded), and one unit for every kSvgVisiblePixelsPerUnit pixels of the device
// that the box it is drawn into covers on the canvas. Everything the drawing does is paid from it,
// the document's own elements as much as what use elements, markers and patterns draw again:
//   one unit: an element, a path step handed to the canvas (a shape's outline, a clip's, once
//     more for every shape drawn under that clip), a glyph, a dash;
//   kSvgLayerWork: a layer (an opacity group, an image mask, a clip to a path, an offscreen
//     picture), and one unit for every kSvgLayerPixelsPerUnit of its pixels that can be seen;
//   kSvgImageWork: an image drawn; kSvgTileWork: a pattern tile drawn by itself (its clip);
//   the pixels that each fill, stroke, run of text and image covers where it can be seen: one unit
//     for every kSvgPaintPixelsPerUnit;
//   the device rows that the edges of each outline painted or clipped to span where they can be
//     seen (a canvas fills an outline row by row, across every edge the row meets): one unit for
//     every kSvgEdgeRowsPerUnit;
//   the outline of each glyph of a run of text, which the canvas makes and fills as it does a
//     path's: kSvgGlyphOutlineSteps steps, and kSvgGlyphOutlineEdges edges that each span the
//     device rows of the glyph's em square (where the run can be seen), counted as a path's edges
//     for the fill and for the stroke. A glyph's curves are cut into short lines that end within
//     a row, which costs a canvas about as much per row as that many edges a path of long ones
//     has, and making an outline costs as much as that many steps.
// The draw that the work left cannot pay is not drawn, nor anything after it in that drawing; an
// element whose clip, mask or paint is refused is not drawn at all, never drawn without it. So a
// drawing's work grows at most linearly with the document's bytes and the pixels it is drawn on,
// however its references fan out. A document drawn as an image inside another one's drawing works
// on that drawing's budget.
inline constexpr int64_t kSvgDrawingWorkBase = 10000;
inline constexpr int64_t kSvgDrawingWorkPerByte = 4;
inline constexpr int64_t kSvgVisiblePixelsPerUnit = 4;
inline constexpr int64_t kSvgImageWork = 32;
inline constexpr int64_t kSvgTileWork = 4;
inline constexpr int64_t kSvgLayerWork = 32;
inline constexpr int64_t kSvgLayerPixelsPerUnit = 16;
inline constexpr int64_t kSvgPaintPixelsPerUnit = 256;
inline constexpr int64_t kSvgEdgeRowsPerUnit = 8;
inline constexpr int64_t kSvgGlyphOutlineSteps = 12;
inline constexpr int64_t kSvgGlyphOutlineEdges = 8;

// What a drawing operation that may be refused did.
enum class TSvgOpened : uint8_t {
  Nothing,  // there was nothing to open
  Opened,   // opened: its end is called after the drawing inside it
  Refused,  // the drawing's budget could not pay for it: nothing is drawn that needed it
};

// The value of the last declaration named Name (any case) in a declarations text such as a style
// attribute; empty when there is none.
std::string FindStyleDeclaration(std::string_view StyleText, std::string_view Name);

// The white space of one text node: with Preserve, tabs and line breaks become spaces and nothing
// else changes; without, line breaks go, tabs become spaces, runs of spaces become one and the
// ends are trimmed.
std::string NormalizeTextSpace(std::string_view Text, bool Preserve);

class TOrvelSvgRendererBase : public TOrvelSvgPathSink {
 public:
  // Out of line, as the destructor: the prepared elements' type is the renderer's own.
  TOrvelSvgRendererBase();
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
  // Starts a group composited with Opacity; False (nothing started, no EndOpacityLayer follows)
  // when the drawing's budget cannot pay for it.
  virtual bool BeginOpacityLayer(float Opacity) = 0;
  virtual void EndOpacityLayer() = 0;
  // Intersects the clip with the path built so far (nonzero rule), then forgets the path. False
  // when the drawing's budget cannot pay for the clip: nothing is clipped, and nothing that it was
  // to clip may be drawn.
  virtual bool ClipToPath() = 0;
  // Starts a group masked by the image Href names, placed at that rectangle; False (nothing
  // started, no EndImageMask follows) when the drawing's budget cannot pay for it.
  virtual bool BeginImageMask(const std::string& Href, float X, float Y, float Width, float Height) = 0;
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
  // Called before and after every RenderDocument (also when the walk ended by an exception): what
  // a back end keeps for one drawing only is made fresh and let go here. Nothing in the base class.
  virtual void RenderingBoundary() {}

  // Draws one text element with its tspans (state is the element's own computed state).
  virtual void RenderTextElement(const TDOMElement* Element, const TOrvelSvgState& State);

  // The document.
  // Parses Text as an SVG document and prepares it for drawing: the size, the view box, the root
  // state and the index. Empty text changes nothing and gives False; otherwise the renderer is
  // reset first, and text the reader cannot read as a document gives False with an empty renderer.
  // Width and Height are the document's size in CSS pixels (0 on failure): the root's width and
  // height, else derived from the view box, else 300 x 150.
  bool Load(std::string_view Text, float& Width, float& Height);
  // ViewBoxWidth / ViewBoxHeight; 0 without a view box height.
  float AspectRatio() const;
  // Sets what currentColor stands for in the whole document.
  void SetCurrentColor(const TOrvelWebColor& Color);
  // Draws the document's content. The root's own transform, clip, mask and opacity are not
  // applied; placing the view box is the caller's. An exception inside the walk ends this
  // drawing quietly: every state, layer and mask the walk opened is closed again first.
  void RenderDocument();
  // Computes each element child's state over ParentState and draws it.
  void RenderChildren(const TDOMElement* Element, const TOrvelSvgState& ParentState);
  // Draws one element by its name, unless its display is none.
  void RenderElement(const TDOMElement* Element, const TOrvelSvgState& State);
  void RenderNestedSvg(const TDOMElement* Element, const TOrvelSvgState& State);
  // Clips to the viewport (0, 0, Width, Height) of a nested svg element; False when refused.
  bool ClipToViewport(float Width, float Height);
  // Draws the element a use refers to at the use's place, at most kSvgMaxUseDepth deep.
  void RenderUse(const TDOMElement* Element, const TOrvelSvgState& State);
  // Draws the first child whose conditions hold.
  void RenderSwitch(const TDOMElement* Element, const TOrvelSvgState& State);
  // A use whose reference contains the use itself, directly or through the references of the use
  // elements inside it: it draws nothing of that reference.
  bool IsCircularUse(const TDOMElement* Use);

  // The drawing's budget (kSvgDrawingWorkBase) for the loaded document.
  int64_t DrawingBudget() const;
  // Spends Units of the drawing's work, counted in OrvelWork.SvgWork. When Units are not left the
  // budget is spent for good (OrvelWork.SvgRefusals counts it) and the answer is False: the caller
  // draws nothing of what they were to pay for.
  bool SpendWork(int64_t Units);
  // The budget is spent: nothing more is drawn in this drawing.
  bool Spent() const;
  // A systemLanguage list (spaces and commas) names Language or a language it belongs to.
  bool LanguageMatches(std::string_view List) const;
  void RenderImageElement(const TDOMElement* Element, const TOrvelSvgState& State);

  // The document index, gradients and patterns.
  // Records every id, registers the style elements and parses the gradients of Node's subtree.
  void IndexDocument(const TDOMElement* Node);
  // Parses the gradients among the children of a defs element.
  void ProcessDefs(const TDOMElement* Defs);
  // Parses one gradient element into Gradients unless its id is empty or already taken.
  void ParseGradient(const TDOMElement* Element, bool IsRadial);
  // The gradient under Id with what it inherits through href merged in; null when there is none
  // or it has no stops. Owned by Gradients.
  TOrvelSvgGradient* ResolveGradient(const std::string& Id);
  // Id names a pattern element.
  bool IsPatternElement(const std::string& Id) const;
  // Fills Info from the pattern under Id and its href chain (cached per id, failures too); True
  // when the pattern can be drawn: positive size, and content or an image.
  bool ResolvePattern(const std::string& Id, TOrvelSvgPatternInfo& Info);
  // The image element in a pattern's content, directly, deeper or through use; null when none.
  const TDOMElement* FindPatternImage(const TDOMElement* Element, int32_t Depth) const;
  // The element under an id; null for an empty or unknown id.
  const TDOMElement* FindElementById(const std::string& Id) const;
  // The element a "#id" reference names; null for any other reference.
  const TDOMElement* FindElementByHref(const std::string& Href) const;

  // Text (pen positions X, Y move along as runs are drawn).
  // The width of what a chunk of Element lays out in one line: its text and tspans without an x.
  float MeasureTextChunk(const TDOMElement* Element, const TOrvelSvgState& State);
  // Shifts the pen by the chunk's width as text-anchor asks, then draws the chunk.
  void DrawAnchoredChunk(const TDOMElement* Element, const TOrvelSvgState& State, float& X, float& Y);
  void DrawTextChildren(const TDOMElement* Element, const TOrvelSvgState& State, float& X, float& Y);
  // Places the characters of a tspan one by one at the positions of Xs and Ys.
  void DrawPositionedGlyphs(const TDOMElement* Element, const TOrvelSvgState& State, const TOrvelSingleArray& Xs,
                            const TOrvelSingleArray& Ys, float Dx, float Dy, float& X, float& Y);

  // Markers.
  // The start and end markers of a line, polyline or path; angles in degrees.
  void DrawMarkers(const TOrvelSvgState& State, float StartX, float StartY, float EndX, float EndY, float StartAngle,
                   float EndAngle);
  // One marker element at (X, Y), turned by Angle when its orient asks for it.
  void DrawMarker(const std::string& Id, float X, float Y, float Angle, float StrokeWidth, const TOrvelSvgState& State,
                  bool IsStart);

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
  // Opens an opacity layer when the state's opacity is below 1.
  TSvgOpened BeginGroupOpacity(const TOrvelSvgState& State);
  // Adds the geometry of one clip or mask child, every point transformed by M, to Sink. A use
  // element adds its target's geometry (not its own position); a chain of use elements that leads
  // back to itself or runs deeper than kSvgMaxUseDepth adds nothing more.
  void BuildClipGeometry(const TDOMElement* Element, const TOrvelSvgMatrix& M, TOrvelSvgPathSink& Sink);
  // Clips to the clipPath that the element's clip-path attribute names; False when the drawing's
  // budget refused the clip (the element is then not drawn).
  bool ApplyClipPath(const TDOMElement* Element);
  // Applies the mask that the element's mask attribute or style names: an image mask (Opened: the
  // caller ends it with EndImageMask after drawing) or a clip to the mask's shapes (Nothing), or
  // Refused when the drawing's budget cannot pay for it.
  TSvgOpened ApplyMask(const TDOMElement* Element);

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
  // The small style sheet: rule key ("class", "@tag" or "@tag.class", lower case) to the blocks of
  // declarations of its rules, in sheet order: indices into StyleBlocks, which keeps each block once.
  std::unordered_map<std::string, std::vector<uint32_t>> StyleRules;
  std::vector<std::string> StyleBlocks;
  // The declarations of the rules under a key as one text, later rules after a ";".
  std::string RuleText(const std::string& Key) const;
  // A declarations text read for the walk: each declaration it reads that the text declares, by
  // its index, with its last value.
  using TDeclarationList = std::vector<std::pair<uint8_t, std::string>>;
  int32_t UseDepth = 0;          // nesting of use elements being drawn
  int32_t PatternDepth = 0;      // nesting of pattern fills drawing their content (the back end counts)
  std::string Language;          // what systemLanguage is compared with
  TOrvelWebColor ContextFill;    // what context-fill stands for while HasContextFill
  TOrvelWebColor ContextStroke;  // what context-stroke stands for while HasContextStroke
  bool HasContextFill = false;
  bool HasContextStroke = false;
  // Gradients by id, parsed when the document is indexed.
  std::unordered_map<std::string, std::unique_ptr<TOrvelSvgGradient>> Gradients;
  // Pattern resolutions by id, failed ones included; filled as patterns are first drawn.
  std::unordered_map<std::string, TOrvelSvgPatternInfo> Patterns;
  // The length of the loaded document's text in bytes, as written: what its drawing's budget follows.
  size_t DocumentBytes = 0;
  // The last drawing of the document was refused something by its budget.
  bool LastDrawingRefused = false;

 protected:
  // The pixels of the device that the drawing's box covers and the canvas can show (what the
  // drawing's budget follows besides the bytes); none in the base class.
  virtual int64_t VisiblePixels() const { return 0; }
  // A hint for the clip and the layer an element's frame opens: they hold one shape or image whose
  // paint lies within this box of the user space, so that they need be no larger. Empty (no width
  // and no height) otherwise.
  struct TLayerBox {
    float X = 0, Y = 0, Width = 0, Height = 0;
  };
  TLayerBox LayerBox;

 private:
  class TElementFrame;
  struct TPreparedElement;

  // What the walk reads of an element (kept per element with the caches on).
  const TPreparedElement& Prepared(const TDOMElement* Element);
  // A shape's outline and the places of its markers, into its prepared element.
  static void MakeOutline(const TDOMElement* Element, TPreparedElement& Prepared);
  // The presentation values of a prepared element applied over ParentState.
  TOrvelSvgState ApplyPresentation(const TPreparedElement& Element, const TOrvelSvgState& ParentState) const;
  // Every use element of the document whose reference leads back to it, found at once.
  void FindCircularUses();
  // The same answer for one use element, found afresh (with the caches off).
  bool LeadsBackTo(const TDOMElement* Use) const;

  // The markers being drawn, outermost first (owned by Document).
  std::vector<const TDOMElement*> MarkerChain;
  // What this drawing may still spend (below 0 once it was refused something); while the document
  // is drawn inside another document's drawing (as its image), that drawing's budget pays instead.
  // Outside a drawing (operations called one by one) nothing is refused.
  static constexpr int64_t kNotDrawing = INT64_MAX;
  int64_t WorkLeft = kNotDrawing;
  TOrvelSvgRendererBase* Payer = this;
  TOrvelSvgRendererBase* OuterDrawing = nullptr;  // the drawing this one is drawn inside, if any
  // Elements being drawn, nested; see kSvgMaxWalkDepth.
  int32_t WalkDepth = 0;
  // The prepared elements by element, with the caches on; with them off, the ones made afresh in
  // this drawing (references to them stay good until it ends).
  std::unordered_map<const TDOMElement*, std::unique_ptr<TPreparedElement>> PreparedElements;
  std::vector<std::unique_ptr<TPreparedElement>> FreshPrepared;
  // The style rules read for the walk, with the caches on: by their keys (as in StyleRules) and
  // each block by its index.
  std::unordered_map<std::string, TDeclarationList> RuleDeclarations;
  std::unordered_map<uint32_t, TDeclarationList> BlockDeclarations;
  // The rules of these blocks read for the walk: the last value of each declaration.
  TDeclarationList ReadRules(const std::vector<uint32_t>& Blocks);
  // The use elements that lead back to themselves, once FindCircularUses has run.
  std::unordered_set<const TDOMElement*> CircularUses;
  bool CircularUsesFound = false;
  // What the searches for a pattern's image may still visit in this document (they resolve each
  // pattern once; use elements inside pattern content could make each search fan out).
  mutable int64_t PatternSearchVisitsLeft = 0;
  // FindPatternImage, within PatternSearchVisitsLeft.
  const TDOMElement* SearchPatternImage(const TDOMElement* Element, int32_t Depth) const;

  // The geometry of Element under M; useChain holds the use elements being followed.
  void AddClipGeometry(const TDOMElement* Element, TOrvelSvgPathSink& Sink, std::vector<const TDOMElement*>& useChain);
  // The children of a clipPath or mask element as one clip, each under its own transform; False
  // when the drawing's budget refused it.
  bool ClipToChildren(const TDOMElement* Container);
  // The geometry of the children of a clipPath or mask element, made once in a drawing (and its
  // making paid once); null when the drawing's budget cannot pay for it.
  const TOrvelSvgPathRecord* ClipGeometry(const TDOMElement* Container);
  // The clip geometries made in the current drawing, by their clipPath or mask element; and whether
  // the geometry being made is paid for (it is made again, unpaid, with the caches off).
  std::unordered_map<const TDOMElement*, TOrvelSvgPathRecord> ClipGeometries;
  bool PayForClipGeometry = true;
  // A shape: its outline inside SaveState, its transform, clip path and group opacity, DrawPath,
  // then its markers when it has them.
  void DrawShape(const TDOMElement* Element, const TOrvelSvgState& State, bool Markers);
};

}  // namespace orvel
