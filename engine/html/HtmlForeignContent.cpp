// SVG and MathML inside HTML: when tokens follow the foreign-content rules, those rules, and the
// attribute-name adjustments.
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/base/StringId.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "engine/html/HtmlTreeBuilderNames.h"

namespace orvel {

using namespace html_names;
using K = TOrvelTokenKind;
using NS = TOrvelHtmlNamespace;

namespace {

// SVG attribute names whose mixed case the tokenizer's lower-casing loses. viewTarget,
// xChannelSelector, yChannelSelector and zoomAndPan are left lower-case on purpose.
constexpr std::pair<std::string_view, std::string_view> kSvgAttributeCase[] = {
    {"attributename", "attributeName"},
    {"attributetype", "attributeType"},
    {"basefrequency", "baseFrequency"},
    {"baseprofile", "baseProfile"},
    {"calcmode", "calcMode"},
    {"clippathunits", "clipPathUnits"},
    {"diffuseconstant", "diffuseConstant"},
    {"edgemode", "edgeMode"},
    {"filterunits", "filterUnits"},
    {"glyphref", "glyphRef"},
    {"gradienttransform", "gradientTransform"},
    {"gradientunits", "gradientUnits"},
    {"kernelmatrix", "kernelMatrix"},
    {"kernelunitlength", "kernelUnitLength"},
    {"keypoints", "keyPoints"},
    {"keysplines", "keySplines"},
    {"keytimes", "keyTimes"},
    {"lengthadjust", "lengthAdjust"},
    {"limitingconeangle", "limitingConeAngle"},
    {"markerheight", "markerHeight"},
    {"markerunits", "markerUnits"},
    {"markerwidth", "markerWidth"},
    {"maskcontentunits", "maskContentUnits"},
    {"maskunits", "maskUnits"},
    {"numoctaves", "numOctaves"},
    {"pathlength", "pathLength"},
    {"patterncontentunits", "patternContentUnits"},
    {"patterntransform", "patternTransform"},
    {"patternunits", "patternUnits"},
    {"pointsatx", "pointsAtX"},
    {"pointsaty", "pointsAtY"},
    {"pointsatz", "pointsAtZ"},
    {"preservealpha", "preserveAlpha"},
    {"preserveaspectratio", "preserveAspectRatio"},
    {"primitiveunits", "primitiveUnits"},
    {"refx", "refX"},
    {"refy", "refY"},
    {"repeatcount", "repeatCount"},
    {"repeatdur", "repeatDur"},
    {"requiredextensions", "requiredExtensions"},
    {"requiredfeatures", "requiredFeatures"},
    {"specularconstant", "specularConstant"},
    {"specularexponent", "specularExponent"},
    {"spreadmethod", "spreadMethod"},
    {"startoffset", "startOffset"},
    {"stddeviation", "stdDeviation"},
    {"stitchtiles", "stitchTiles"},
    {"surfacescale", "surfaceScale"},
    {"systemlanguage", "systemLanguage"},
    {"tablevalues", "tableValues"},
    {"targetx", "targetX"},
    {"targety", "targetY"},
    {"textlength", "textLength"},
    {"viewbox", "viewBox"},
};
// Fixes the pair count at 54, so adding or dropping a pair without changing this number stops the
// build.
static_assert(std::size(kSvgAttributeCase) == 54);

// True only for the MathML elements mi, mo, mn, ms and mtext. tag is the open entry's tag id and
// is compared in place of the node's name.
bool IsMathMLTextIntegrationPoint(const TOrvelHtmlNode& node, int32_t tag) {
  return node.Namespace == NS::nsMathML &&
         (tag == osid_mi || tag == osid_mo || tag == osid_mn || tag == osid_ms || tag == osid_mtext);
}

// SVG foreignObject, desc and title always count. A MathML annotation-xml counts only when its
// first attribute named "encoding" is text/html or application/xhtml+xml after ASCII lower-casing,
// so "Text/HTML" matches. The loop returns at the first such attribute, so a later one is never
// read.
bool IsHtmlIntegrationPoint(const TOrvelHtmlNode& node, int32_t tag) {
  if (node.Namespace == NS::nsSvg) return tag == osid_foreignobject || tag == osid_desc || tag == osid_title;
  if (node.Namespace != NS::nsMathML || tag != osid_annotation_xml) return false;
  for (const TOrvelHtmlAttribute& attribute : node.Attributes) {
    if (attribute.Name != "encoding") continue;
    const std::string encoding = LowerCaseAscii(attribute.Value);
    return encoding == "text/html" || encoding == "application/xhtml+xml";
  }
  return false;
}

// A font start tag breaks out of foreign content only when it carries color, face or size. A bare
// <font> inside svg stays an SVG element.
bool HasFontBreakoutAttribute(const TOrvelToken& t) {
  for (const TOrvelHtmlAttribute& attribute : t.Attributes)
    if (attribute.Name == "color" || attribute.Name == "face" || attribute.Name == "size") return true;
  return false;
}

// The lengths of the names that kSvgAttributeCase changes, as bits: most attributes of drawn
// shapes (d, x, fill, stroke, ...) have another length and skip the search.
constexpr uint64_t kSvgAttributeCaseLengths = [] {
  // Sets bit n for each name length n in the table. The names are 4 to 19 characters long, so 64
  // bits hold every length.
  uint64_t lengths = 0;
  for (const auto& entry : kSvgAttributeCase) lengths |= uint64_t{1} << entry.first.size();
  return lengths;
}();

void AdjustSvgAttributes(std::vector<TOrvelHtmlAttribute>& attributes) {
  for (TOrvelHtmlAttribute& attribute : attributes) {
    // The size guard keeps the shift below 64, where shifting a uint64_t is undefined. No table
    // name is that long anyway. Example: "stroke" has length 6 and bit 6 is clear, so it is
    // skipped without comparing. "viewbox" has length 7, which is set, so the table is searched
    // and the name becomes "viewBox".
    if (attribute.Name.size() >= 64 || (kSvgAttributeCaseLengths >> attribute.Name.size() & 1) == 0) continue;
    for (const auto& [lower, mixed] : kSvgAttributeCase) {
      if (attribute.Name == lower) {
        attribute.Name = mixed;
        break;
      }
    }
  }
}

// definitionurl is the only MathML attribute renamed. The match is exact, so a name already
// spelled definitionURL is left as it is.
void AdjustMathMLAttributes(std::vector<TOrvelHtmlAttribute>& attributes) {
  for (TOrvelHtmlAttribute& attribute : attributes)
    if (attribute.Name == "definitionurl") attribute.Name = "definitionURL";
}

// Attributes carry no namespace in the node tree, so xlink:href and the like keep their
// qualified names as they are.
void AdjustForeignAttributes(std::vector<TOrvelHtmlAttribute>&) {}

// Every namespace other than MathML gets the SVG renaming.
void AdjustAttributesFor(TOrvelHtmlNamespace ns, std::vector<TOrvelHtmlAttribute>& attributes) {
  if (ns == NS::nsMathML)
    AdjustMathMLAttributes(attributes);
  else
    AdjustSvgAttributes(attributes);
  AdjustForeignAttributes(attributes);
}

}  // namespace

// True sends t through the foreign-content rules, false through the current insertion mode. It
// reads OpenElements.back(), so the stack must not be empty. End of file always goes to the
// insertion mode. Only the cases below return false; the current node's own namespace is not
// tested apart from them.
bool TOrvelTreeBuilder::IsForeignContentTokenInForeignElement(const TOrvelToken& t) const {
  const TOpenElement& current = OpenElements.back();
  const TOrvelHtmlNode& node = *current.Node;
  if (t.Kind == K::tkEndOfFile) return false;
  const bool startTag = t.Kind == K::tkStartTag;
  const bool character = t.Kind == K::tkCharacter;
  // In a MathML text integration point, characters and start tags other than mglyph and malignmark
  // go to the insertion mode. mglyph and malignmark stay MathML.
  if (IsMathMLTextIntegrationPoint(node, current.Tag) &&
      ((startTag && TokenTag != osid_mglyph && TokenTag != osid_malignmark) || character))
    return false;
  // An svg start tag inside annotation-xml goes to the insertion mode whatever its encoding
  // attribute says.
  if (node.Namespace == NS::nsMathML && current.Tag == osid_annotation_xml && startTag && TokenTag == osid_svg)
    return false;
  // Inside an HTML integration point only start tags and characters leave. End tags and comments
  // still follow the foreign rules.
  if (IsHtmlIntegrationPoint(node, current.Tag) && (startTag || character)) return false;
  return true;
}

// Reconstruction runs first so the new element nests inside any formatting elements that are
// reopened. A self-closing tag is popped at once and leaves no open element.
void TOrvelTreeBuilder::InsertForeignElement(TOrvelToken& t, TOrvelHtmlNamespace ns) {
  ReconstructActiveFormatting();
  AdjustAttributesFor(ns, t.Attributes);
  InsertElement(t, ns);
  if (t.SelfClosing) PopCurrent();
  // Re-run after the stack has changed, as ProcessForeignContent does at its end.
  UpdateCdataAllowed();
}

void TOrvelTreeBuilder::ProcessForeignContent(TOrvelToken& t) {
  switch (t.Kind) {
    case K::tkCharacter:
      // The tokenizer reads U+0000 as U+FFFD already, so no NUL arrives here to be replaced.
      AppendText(Text);
      // FramesetOk turns false at the first text that is not all white space and stays false.
      if (FramesetOk && !IsAllWhiteSpace(Text)) FramesetOk = false;
      break;
    case K::tkComment:
      InsertComment(t.Data);
      break;
    case K::tkDoctype:
    case K::tkEndOfFile:
      break;
    case K::tkStartTag: {
      // On a breakout tag the stack is popped down to an HTML element or an integration point, and
      // Reprocess sends the same token through again. The early return skips the
      // UpdateCdataAllowed call at the end.
      if (kForeignBreakout.Has(TokenTag) || (TokenTag == osid_font && HasFontBreakoutAttribute(t))) {
        while (!OpenElements.empty()) {
          const TOpenElement& current = OpenElements.back();
          if (current.Node->Namespace == NS::nsHtml || IsMathMLTextIntegrationPoint(*current.Node, current.Tag) ||
              IsHtmlIntegrationPoint(*current.Node, current.Tag))
            break;
          PopCurrent();
        }
        Reprocess = true;
        return;
      }
      // Any other start tag becomes an element in the current node's namespace, with its attribute
      // names adjusted for that namespace. When InsertElement returns null, nothing is popped.
      const NS ns = CurrentNode()->Namespace;
      AdjustAttributesFor(ns, t.Attributes);
      if (InsertElement(t, ns) != nullptr && t.SelfClosing) PopCurrent();
      break;
    }
    case K::tkEndTag: {
      if (OpenElements.empty()) break;
      // Names are compared ignoring ASCII case, because the tokenizer lower-cases names while SVG
      // element names may be mixed case.
      if (SameTextAscii(CurrentNode()->Name, t.Name)) {
        PopCurrent();
        break;
      }
      // Walks from the entry below the current node down to index 1; index 0 is never checked.
      // Example: with html, body, svg, g, text open and </g>, i starts at 3 (g), the name matches,
      // and resize(3) leaves html, body, svg. An HTML element met first sends the token to the
      // current insertion mode instead, and nothing is popped here.
      for (size_t i = OpenElements.size() - 1; i-- > 1;) {
        const TOrvelHtmlNode& node = *OpenElements[i].Node;
        if (node.Namespace == NS::nsHtml) {
          ProcessMode(Mode, t);
          break;
        }
        if (SameTextAscii(node.Name, t.Name)) {
          OpenElements.resize(i);
          break;
        }
      }
      break;
    }
  }
  UpdateCdataAllowed();
}

}  // namespace orvel
