// The shorthands and the comma-separated background lists of TOrvelStyle::AddParsedProperty. Each
// reads the whole value before it stores anything, so a refused value leaves every longhand as it
// was; text-decoration, text-emphasis and the halves of grid-column and grid-row are the
// exceptions that store what they read.
#include <algorithm>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/css/CssPropertyReaders.h"
#include "engine/css/CssValueReaders.h"
#include "engine/css/Style.h"

namespace orvel {
namespace {

// The font shorthand's system fonts, compared as written.
constexpr std::string_view kSystemFonts[] = {"caption", "icon", "menu", "message-box", "small-caption", "status-bar"};

// Background boxes: "border-box;padding-box;content-box".
constexpr int32_t kPaddingBox = 1;

// The index of the first "/" delimiter, or the size when there is none.
size_t FindSlash(TOrvelCssTokenSpan tokens) {
  // The count of tokens before the first "/" delimiter: for "10px 20px / 5px" it is 2, so
  // subspan(0, 2) is the part before the slash and subspan(3) the part after it.
  return static_cast<size_t>(
      std::find_if(tokens.begin(), tokens.end(), [](TOrvelCssToken token) { return DelimiterCharOf(token) == '/'; }) -
      tokens.begin());
}

bool ParseNonNegativeNumber(TOrvelCssToken token, float& number) {
  // Only a plain number token passes, not a dimension. The negated comparison refuses both
  // negatives and NaN, and number is left untouched on failure.
  if (token.Kind() != ctkNumber || !(token.Number() >= 0)) return false;
  number = token.Number();
  return true;
}

bool ParseFlexBasis(TOrvelCssToken token, TOrvelCssLength& basis) {
  return ParseLengthToken(token, basis, kCssSize, kCssFlexBasisKeywords);
}

// Keyword 0 of a length. It is the default this file gives background sizes, the one-keyword flex
// values, and a grid line's end when there is no slash.
TOrvelCssLength AutoKeyword() { return TOrvelCssLength::CreateKeyword(0); }

}  // namespace

// --- Backgrounds ---

void TOrvelStyle::ParseBackgroundShorthand(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important) {
  // Each comma part is one layer. A layer's parts may come in any order, each at most once, and
  // any token no branch accepts refuses the whole value.
  TOrvelCssCommaParts layers(tokens);
  const size_t layerCount = layers.Count();
  std::vector<TOrvelCssLength> positionsX, positionsY;
  std::vector<TOrvelCssSize> sizes;
  std::vector<int32_t> repeats, attachments, origins, clips;
  // Every list gets one entry per layer, pushed in layer order, so entry n of each longhand list
  // describes the same layer.
  for (auto* list : {&positionsX, &positionsY}) list->reserve(layerCount);
  sizes.reserve(layerCount);
  for (auto* list : {&repeats, &attachments, &origins, &clips}) list->reserve(layerCount);
  TOrvelCssTokenListBuilder images;  // one token per layer
  TOrvelWebColor color = TOrvelWebColor::Transparent();

  size_t layerIndex = 0;
  for (TOrvelCssTokenSpan layer; layers.Next(layer); ++layerIndex) {
    // Per-layer defaults, kept when the layer leaves a part out: position 0% 0%, size keyword 0 on
    // both axes, and padding-box for the origin.
    TOrvelCssLength x = TOrvelCssLength::Create(0, cssUnitsPercentage), y = x;
    TOrvelCssSize size = TOrvelCssSize::Create(AutoKeyword(), AutoKeyword());
    int32_t repeat = 0, attachment = 0, origin = kPaddingBox, clip = 0;
    bool hasColor = false, hasImage = false, hasPosition = false, hasRepeat = false, hasAttachment = false,
         hasOrigin = false, hasClip = false;
    // Reset for each layer, so after the loop color holds what the final layer gave, or
    // transparent when it gave none.
    color = TOrvelWebColor::Transparent();
    // Only the last layer may have a colour.
    const bool colorAllowed = layerIndex + 1 == layerCount;
    for (int32_t i = 0; static_cast<size_t>(i) < layer.size();) {
      const TOrvelCssToken token = layer[static_cast<size_t>(i)];
      int32_t next = i;
      TOrvelWebColor colorRead;
      if (colorAllowed && !hasColor && ParseColorToken(token, colorRead)) {
        color = colorRead;
        hasColor = true;
      } else if (!hasImage && IsBackgroundImageToken(token)) {
        images.AppendCopy(token);
        hasImage = true;
      } else if (!hasPosition && ParsePositionAndSize(layer, next, x, y, size)) {
        hasPosition = true;
        i = next;
        continue;
      } else if (!hasRepeat && ParseKeywordToken(token, repeat, GetKeywordList(osid_background_repeat))) {
        hasRepeat = true;
      } else if (!hasAttachment && ParseKeywordToken(token, attachment, GetKeywordList(osid_background_attachment))) {
        hasAttachment = true;
      } else if (!hasOrigin && ParseKeywordToken(token, origin, GetKeywordList(osid_background_origin))) {
        // One box keyword sets both origin and clip. A second box keyword finds hasOrigin set and
        // falls to the clip branch, so "content-box padding-box" gives origin content-box and clip
        // padding-box.
        clip = origin;  // one box is both
        hasOrigin = true;
      } else if (!hasClip && ParseKeywordToken(token, clip, GetKeywordList(osid_background_clip))) {
        hasClip = true;
      } else {
        // A token no open branch accepts ends the parse here with nothing stored, even when
        // earlier layers were complete.
        return;
      }
      ++i;
    }
    // A layer without an image still gets one "none" token, so the image list stays aligned with
    // the other lists.
    if (!hasImage) images.Append(ctkIdent, "none", "none");
    positionsX.push_back(x);
    positionsY.push_back(y);
    sizes.push_back(size);
    repeats.push_back(repeat);
    attachments.push_back(attachment);
    origins.push_back(origin);
    clips.push_back(clip);
  }

  // Reached only when every layer was read. Each longhand is replaced as a whole, so a part a
  // layer left out takes the default above.
  StoreColor(osid_background_color, color, important);
  TOrvelPropertyValue value;
  value.SetTokens(images.Finish(), important, false);
  SetProperty(osid_background_image, std::move(value));
  StoreString(osid_background_image_baseurl, std::string(baseUrl), important);
  value.SetLengthList(std::move(positionsX), important);
  SetProperty(osid_background_position_x, std::move(value));
  value.SetLengthList(std::move(positionsY), important);
  SetProperty(osid_background_position_y, std::move(value));
  value.SetSizeList(std::move(sizes), important);
  SetProperty(osid_background_size, std::move(value));
  value.SetIntList(std::move(repeats), important);
  SetProperty(osid_background_repeat, std::move(value));
  value.SetIntList(std::move(attachments), important);
  SetProperty(osid_background_attachment, std::move(value));
  value.SetIntList(std::move(origins), important);
  SetProperty(osid_background_origin, std::move(value));
  value.SetIntList(std::move(clips), important);
  SetProperty(osid_background_clip, std::move(value));
}

void TOrvelStyle::ParseBackgroundImage(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important) {
  // Any one token per layer: which are images is the background's question later.
  TOrvelCssCommaParts layers(tokens);
  TOrvelCssTokenListBuilder images;
  for (TOrvelCssTokenSpan layer; layers.Next(layer);) {
    // A layer of zero tokens, or of several, refuses the whole value, and the tokens gathered so
    // far are dropped.
    if (layer.size() != 1) return;
    images.AppendCopy(layer.front());
  }
  TOrvelPropertyValue value;
  value.SetTokens(images.Finish(), important, false);
  SetProperty(osid_background_image, std::move(value));
  StoreString(osid_background_image_baseurl, std::string(baseUrl), important);
}

// propertyId picks both the keyword list and the longhand. Every layer must be exactly one keyword
// of that list: "repeat, no-repeat" gives two indices.
void TOrvelStyle::ParseBackgroundKeywordList(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important) {
  TOrvelCssCommaParts layers(tokens);
  std::vector<int32_t> indices;
  indices.reserve(layers.Count());
  for (TOrvelCssTokenSpan layer; layers.Next(layer);) {
    int32_t index = 0;
    if (layer.size() != 1 || !ParseKeywordToken(layer.front(), index, GetKeywordList(propertyId))) return;
    indices.push_back(index);
  }
  TOrvelPropertyValue value;
  value.SetIntList(std::move(indices), important);
  SetProperty(propertyId, std::move(value));
}

void TOrvelStyle::ParseBackgroundPosition(TOrvelCssTokenSpan tokens, bool important) {
  TOrvelCssCommaParts layers(tokens);
  std::vector<TOrvelCssLength> positionsX, positionsY;
  positionsX.reserve(layers.Count());
  positionsY.reserve(layers.Count());
  for (TOrvelCssTokenSpan layer; layers.Next(layer);) {
    int32_t index = 0;
    TOrvelCssLength x, y;
    // The position must use up the whole layer. A read that succeeds but leaves tokens over
    // refuses the value instead of dropping them.
    if (!ParsePositionTokens(layer, index, x, y, true) || static_cast<size_t>(index) != layer.size()) return;
    positionsX.push_back(x);
    positionsY.push_back(y);
  }
  TOrvelPropertyValue value;
  value.SetLengthList(std::move(positionsX), important);
  SetProperty(osid_background_position_x, std::move(value));
  value.SetLengthList(std::move(positionsY), important);
  SetProperty(osid_background_position_y, std::move(value));
}

void TOrvelStyle::ParseBackgroundSize(TOrvelCssTokenSpan tokens, bool important) {
  TOrvelCssCommaParts layers(tokens);
  std::vector<TOrvelCssSize> sizes;
  sizes.reserve(layers.Count());
  for (TOrvelCssTokenSpan layer; layers.Next(layer);) {
    int32_t index = 0;
    TOrvelCssSize size;
    // As with positions, a size that leaves tokens unread in its layer refuses the whole list.
    if (!ParseBackgroundSizeTokens(layer, index, size) || static_cast<size_t>(index) != layer.size()) return;
    sizes.push_back(size);
  }
  TOrvelPropertyValue value;
  value.SetSizeList(std::move(sizes), important);
  SetProperty(osid_background_size, std::move(value));
}

// --- Borders and outlines ---

void TOrvelStyle::ParseBorderSideShorthand(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important) {
  TOrvelCssLength width;
  int32_t style = 0;
  TOrvelWebColor color;
  // A refused value returns before the first Store, so no side is touched.
  if (!ParseBorderSideTokens(tokens, width, style, color)) return;
  // The longhands are the widths of the sides, then their styles, then their colours.
  const std::span<const int32_t> longhands = GetShorthandLonghands(propertyId);
  // A list of three longhands gives one side. A list of twelve gives four, with widths at 0-3,
  // styles at 4-7 and colours at 8-11.
  const size_t sides = longhands.size() / 3;
  for (size_t side = 0; side < sides; ++side) {
    StoreLength(longhands[side], width, important);
    StoreKeyword(longhands[sides + side], style, important);
    StoreColor(longhands[2 * sides + side], color, important);
  }
}

void TOrvelStyle::ParseBorderRadiusShorthand(TOrvelCssTokenSpan tokens, bool important) {
  // Horizontal radii, and after "/" vertical ones; without "/" both are the same.
  const size_t slash = FindSlash(tokens);
  TOrvelCssLength radiiX[4], radiiY[4];
  const int32_t countX = ParseOneToFourLengths(tokens.subspan(0, slash), radiiX, kCssSize);
  // The ternary keeps subspan(slash + 1) from running past the end when there is no slash, and
  // then the vertical count is the horizontal one.
  const int32_t countY =
      slash == tokens.size() ? countX : ParseOneToFourLengths(tokens.subspan(slash + 1), radiiY, kCssSize);
  // A zero count on either side of the slash refuses both axes together.
  if (countX == 0 || countY == 0) return;
  SetBoxSides(osid_border_top_left_radius_x, std::span(radiiX, countX), important);
  // Without a slash the vertical radii come from radiiX itself, since radiiY was never filled.
  SetBoxSides(osid_border_top_left_radius_y, std::span(slash == tokens.size() ? radiiX : radiiY, countY), important);
}

// --- Lists and fonts ---

void TOrvelStyle::ParseListStyleShorthand(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important) {
  int32_t type = 2, position = 1;  // disc, outside
  std::string image;
  bool hasType = false, hasPosition = false, hasImage = false;
  int32_t nones = 0;
  for (const TOrvelCssToken token : tokens) {
    // A none is checked before every other reader, so it never lands in the type or the image;
    // only its count is kept.
    if (IsCssIdent(token, "none")) {
      ++nones;  // the type's or the image's, decided below
    } else if (!hasType && ParseKeywordToken(token, type, GetKeywordList(osid_list_style_type))) {
      hasType = true;
    } else if (!hasPosition && ParseKeywordToken(token, position, GetKeywordList(osid_list_style_position))) {
      hasPosition = true;
    } else if (!hasImage && ParseImageUrlOrNone(token, image)) {
      hasImage = true;
    } else {
      return;
    }
  }
  // A none must have something left to stand for: the type or the image.
  if (nones == 1 && hasType && hasImage) return;
  if (nones == 2 && (hasType || hasImage)) return;
  if (nones > 2) return;
  if (nones > 0 && !hasType) type = 0;
  // All four longhands are stored, so a part left out returns to its default rather than keeping
  // its earlier value.
  StoreKeyword(osid_list_style_type, type, important);
  StoreKeyword(osid_list_style_position, position, important);
  StoreString(osid_list_style_image, std::move(image), important);
  StoreString(osid_list_style_image_baseurl, std::string(baseUrl), important);
}

void TOrvelStyle::ParseFontShorthand(TOrvelCssTokenSpan tokens, bool important) {
  int32_t style = 0, variant = 0;
  TOrvelCssLength weight = TOrvelCssLength::CreateKeyword(0);  // normal
  TOrvelCssLength size = TOrvelCssLength::CreateKeyword(kCssFontSizeMedium);
  TOrvelCssLength lineHeight = TOrvelCssLength::CreateKeyword(0);  // normal
  std::string family;
  // Only a lone token can name a system font; for any other count single is a default token.
  const TOrvelCssToken single = tokens.size() == 1 ? tokens.front() : TOrvelCssToken();
  if ((single.Kind() == ctkIdent || single.Kind() == ctkString) &&
      std::find(std::begin(kSystemFonts), std::end(kSystemFonts), single.Value()) != std::end(kSystemFonts)) {
    // "font: menu" stores family "menu", with style, variant, weight, size and line height at the
    // defaults set above.
    family = single.Value();  // a system font: the rest keeps its defaults
  } else {
    int32_t index = 0;
    // The optional style, variant and weight are read without checking the result, and index ends
    // after whatever they took. For "italic bold 12px/1.5 serif", index becomes 2, the size is
    // 12px, the slash is at 3 and the family starts at 5.
    ParseFontStyleVariantWeight(tokens, index, style, variant, weight);
    // The size is required: a value without one is refused.
    if (!ParseLengthToken(TokenAtOrNil(tokens, index), size, kCssSize, kCssFontSizeKeywords)) return;
    ++index;
    if (DelimiterCharOf(TokenAtOrNil(tokens, index)) == '/') {
      // Here a line height may be negative.
      if (!ParseLengthToken(TokenAtOrNil(tokens, index + 1), lineHeight, kCssLineHeight, kCssNormalKeyword)) return;
      index += 2;
    }
    if (!ParseFontFamilyList(tokens, index, family)) return;
  }
  // Every part is stored, so a part left out resets to its default.
  StoreKeyword(osid_font_style, style, important);
  StoreKeyword(osid_font_variant, variant, important);
  StoreLength(osid_font_weight, weight, important);
  StoreLength(osid_font_size, size, important);
  StoreLength(osid_line_height, lineHeight, important);
  StoreString(osid_font_family, std::move(family), important);
}

// --- Text decoration and emphasis ---

void TOrvelStyle::ParseTextDecorationShorthand(TOrvelCssTokenSpan tokens, bool important) {
  // The colour comes first, so auto is the current colour, not the thickness.
  int32_t lineBits = 0;
  bool hasLine = false;
  for (const TOrvelCssToken token : tokens) {
    TOrvelWebColor color;
    TOrvelCssLength thickness;
    int32_t style = 0;
    // Each part is stored as soon as it is read, so a repeated part keeps its last value: "red
    // blue underline" leaves the colour blue.
    if (ParseColorOrAutoToken(token, color)) {
      StoreColor(osid_text_decoration_color, color, important);
    } else if (ParseLengthToken(token, thickness, kCssSize, kCssThicknessKeywords)) {
      StoreLength(osid_text_decoration_thickness, thickness, important);
    } else if (ParseKeywordToken(token, style, GetKeywordList(osid_text_decoration_style))) {
      StoreKeyword(osid_text_decoration_style, style, important);
    } else {
      // Set aside for the line, which reads it as text-decoration-line does.
      hasLine = true;
      // No token is refused here. Whatever the three readers above skip goes to lineBits, which is
      // stored once after the loop.
      AddTextDecorationLine(token, lineBits);
    }
  }
  // When every token was a colour, thickness or style, the line longhand stays as it was.
  if (hasLine) StoreKeyword(osid_text_decoration_line, lineBits, important);
}

void TOrvelStyle::ParseTextEmphasisShorthand(TOrvelCssTokenSpan tokens, bool important) {
  std::string style;
  bool hasStyle = false;
  for (const TOrvelCssToken token : tokens) {
    TOrvelWebColor color;
    if (ParseColorOrAutoToken(token, color)) {
      StoreColor(osid_text_emphasis_color, color, important);
      continue;
    }
    // Every token that is not a colour becomes one word of the style text, joined by single
    // spaces. "filled sesame red" stores style "filled sesame" and colour red.
    if (hasStyle) style += ' ';
    hasStyle = true;
    const std::string_view text = token.Value();
    // A token text holding a space or a double quote is written by AppendQuotedText, so it stays
    // one word in the joined text.
    if (text.find_first_of(" \"") != std::string_view::npos) {
      AppendQuotedText(style, text);
    } else {
      style += text;
    }
  }
  if (hasStyle) StoreString(osid_text_emphasis_style, std::move(style), important);
}

// --- Flexible boxes and grids ---

void TOrvelStyle::ParseFlexShorthand(TOrvelCssTokenSpan tokens, bool important) {
  // Defaults for omitted parts. A lone "2" gives grow 2, shrink 1, basis 0px; a lone "10px" gives
  // grow 1, shrink 1, basis 10px.
  float grow = 1, shrink = 1;
  TOrvelCssLength basis = TOrvelCssLength::Create(0, cssUnitsPx);
  const TOrvelCssToken a = TokenAtOrNil(tokens, 0), b = TokenAtOrNil(tokens, 1), c = TokenAtOrNil(tokens, 2);
  bool ok = false;
  switch (tokens.size()) {
    case 1:
      if (IsCssIdent(a, "initial") || IsCssIdent(a, "auto") || IsCssIdent(a, "none")) {
        // initial gives grow 0 and shrink 1, auto gives 1 and 1, none gives 0 and 0; each takes
        // basis keyword 0.
        grow = IsCssIdent(a, "auto") ? 1 : 0;
        shrink = IsCssIdent(a, "none") ? 0 : 1;
        basis = AutoKeyword();
        ok = true;
      } else {
        ok = ParseNonNegativeNumber(a, grow) || ParseFlexBasis(a, basis);
      }
      break;
    case 2:
      // Two tokens are grow then shrink ("2 3"), grow then basis ("2 10px"), or basis then grow
      // ("10px 2"); shrink keeps 1 in the last two.
      ok = (ParseNonNegativeNumber(a, grow) && (ParseNonNegativeNumber(b, shrink) || ParseFlexBasis(b, basis))) ||
           (ParseFlexBasis(a, basis) && ParseNonNegativeNumber(b, grow));
      break;
    case 3:
      // Three tokens are grow, shrink, basis, or basis, grow, shrink; no other order is read.
      ok = (ParseNonNegativeNumber(a, grow) && ParseNonNegativeNumber(b, shrink) && ParseFlexBasis(c, basis)) ||
           (ParseFlexBasis(a, basis) && ParseNonNegativeNumber(b, grow) && ParseNonNegativeNumber(c, shrink));
      break;
    // An empty value, or one of four or more tokens, leaves ok false and is refused.
    default:
      break;
  }
  if (!ok) return;
  StoreNumber(osid_flex_grow, grow, important);
  StoreNumber(osid_flex_shrink, shrink, important);
  StoreLength(osid_flex_basis, basis, important);
}

void TOrvelStyle::ParseFlexFlowShorthand(TOrvelCssTokenSpan tokens, bool important) {
  int32_t direction = 0, wrap = 0;  // row, nowrap
  bool hasDirection = false, hasWrap = false;
  for (const TOrvelCssToken token : tokens) {
    // Each kind is read at most once, in either order. A second direction falls to the wrap list
    // and, failing there, refuses the value.
    if (!hasDirection && ParseKeywordToken(token, direction, GetKeywordList(osid_flex_direction))) {
      hasDirection = true;
    } else if (!hasWrap && ParseKeywordToken(token, wrap, GetKeywordList(osid_flex_wrap))) {
      hasWrap = true;
    } else {
      return;
    }
  }
  // A part left out resets to 0, so an empty span stores both defaults.
  StoreKeyword(osid_flex_direction, direction, important);
  StoreKeyword(osid_flex_wrap, wrap, important);
}

void TOrvelStyle::ParseGridLineShorthand(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important) {
  const std::span<const int32_t> longhands = GetShorthandLonghands(propertyId);  // start, end
  const size_t slash = FindSlash(tokens);
  // Without a slash the whole value goes to the start longhand through AddParsedProperty. The end
  // becomes keyword 0 whether or not the start was accepted.
  if (slash == tokens.size()) {
    AddParsedProperty(longhands[0], tokens, {}, important);
    StoreLength(longhands[1], AutoKeyword(), important);
    return;
  }
  // With a slash, each non-empty half is parsed on its own. "1 / 3" sets start 1 and end 3, "/ 3"
  // sets only the end, and "1 /" sets only the start, leaving the other longhand as it was.
  if (slash > 0) AddParsedProperty(longhands[0], tokens.subspan(0, slash), {}, important);
  if (slash + 1 < tokens.size()) AddParsedProperty(longhands[1], tokens.subspan(slash + 1), {}, important);
}

}  // namespace orvel
