/*
 * Writes the computed CSS values of one node as text, one line per field in the form "Name value",
 * so that two computations can be compared as plain strings. TText appends to a single string
 * through chainable writers for numbers, lengths, colours, borders, gradient stops, images and
 * bracketed lists. ComputedValuesText writes every field in a fixed order through small per-type
 * lambdas and then takes the string. Fonts are named through the caller's namer.
 */
#include "engine/testing/differential/ComputedValuesText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Borders.h"
#include "engine/base/CssLength.h"
#include "engine/base/Gradient.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/Background.h"
#include "engine/style/CssProperties.h"

namespace orvel {
namespace {

// A field added to the computed values must be added to the text as well, or two computations
// that differ there would compare equal: this size is the reminder.
static_assert(sizeof(TOrvelCssProperties) == 1376, "a field of the computed values is missing from the text");

// The text, appended in place: a check compares the values of every node of a page many times.
class TText {
 public:
  // FFontName is a reference, so the namer passed in must outlive this TText.
  explicit TText(const TOrvelFontNamer& fontName) : FFontName(fontName) {}

  // Moves the string out, so after this call the text holds no guaranteed contents. It is called
  // once, after the last field.
  std::string Take() { return std::move(FOut); }

  // Name writes the name followed by a space, and End closes the line, so each field becomes "Name
  // value\n".
  TText& Name(std::string_view name) {
    FOut += name;
    FOut += ' ';
    return *this;
  }
  void End() { FOut += '\n'; }

  TText& Text(std::string_view text) {
    FOut += text;
    return *this;
  }
  // An int64_t needs at most 20 characters with its sign, so 24 is enough. Only the characters
  // to_chars wrote, up to ptr, are appended; -5 gives "-5".
  TText& Integer(int64_t value) {
    char text[24];
    FOut.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  // NaN is written by hand as "nan". Other floats take to_chars' shortest form that reads back to
  // the same float, so 0.1f gives "0.1", and two floats get the same text only when they are
  // equal.
  TText& Number(float value) {
    if (std::isnan(value)) return Text("nan");
    char text[32];
    FOut.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    return *this;
  }
  // A keyword is written as "kw" and its number with no space. Any other length is written as
  // value, "u", units code: 12.5 with code n gives "12.5un". A calc length adds "+" and its
  // percent, then "%".
  TText& Length(const TOrvelCssLength& length) {
    if (length.IsKeyword()) return Text("kw").Integer(length.Keyword());
    Number(length.Value()).Text("u").Integer(length.Units());
    if (length.Units() == cssUnitsCalc) Text("+").Number(length.CalcPercent()).Text("%");
    return *this;
  }
  // currentColor gets its own word, so it never compares equal to any hex colour.
  TText& Color(const TOrvelWebColor& color) {
    return color.IsCurrentColor ? Text("currentColor") : Text("#").Text(color.ToHexString());
  }
  TText& Border(const TOrvelCssBorderSide& side) {
    return Length(side.Width).Text(" ").Integer(side.Style).Text(" ").Color(side.Color);
  }
  // A stop is "hint" or its colour, then "@position" and "@angle deg" only where the stop has
  // them.
  TText& Stop(const TOrvelGradientColorStop& stop) {
    if (stop.IsHint)
      Text("hint");
    else
      Color(stop.Color);
    if (stop.HasPosition) Text("@").Length(stop.Position);
    if (stop.HasAngle) Text("@").Number(stop.Angle).Text("deg");
    return *this;
  }
  TText& Size(const TOrvelCssSize& size) { return Length(size.Width).Text("x").Length(size.Height); }
  // A missing image writes "null". Otherwise kind and url are written, and for a gradient every
  // field follows inside braces, separated by spaces.
  TText& Image(const std::unique_ptr<TOrvelImage>& image) {
    if (image == nullptr) return Text("null");
    Integer(image->Kind).Text(":").Text(image->Url);
    if (const TOrvelGradient* g = image->Gradient.get()) {
      Text("{").Integer(g->TypeId).Text(" ").Integer(g->SideFlags).Text(" ").Number(g->Angle).Text(" ");
      List(g->Stops, &TText::Stop).Text(" ").Length(g->PositionX).Text(" ").Length(g->PositionY).Text(" ");
      Integer(g->Shape).Text(" ").Integer(g->Extent).Text(" ").Length(g->RadiusX).Text(" ").Length(g->RadiusY);
      Text(" ").Number(g->FromAngle).Text(" ").Integer(g->ColorSpace).Text(" ").Integer(g->HueMethod).Text("}");
    }
    return *this;
  }
  // Writes the items inside brackets, separated by single spaces, calling the given member writer
  // on each. An empty list gives "[]", and [1, 2] with IntegerItem gives "[1 2]".
  template <class TItems, class TItem>
  TText& List(const TItems& items, TItem item) {
    Text("[");
    bool first = true;
    for (const auto& entry : items) {
      if (!first) Text(" ");
      first = false;
      (this->*item)(entry);
    }
    return Text("]");
  }
  TText& IntegerItem(const int32_t& value) { return Integer(value); }
  // Handle 0 is "none". Without a namer every other font is written as "font", so two different
  // fonts then compare equal.
  TText& Font(TOrvelFontHandle font) {
    if (font == 0) return Text("none");
    return Text(FFontName ? FFontName(font) : "font");
  }

 private:
  const TOrvelFontNamer& FFontName;
  std::string FOut;
};

}  // namespace

std::string ComputedValuesText(const TOrvelCssProperties& v, const TOrvelFontNamer& fontName) {
  TText t(fontName);
  // Each lambda writes one whole line for one field, so a field's line never runs into the next
  // one.
  const auto byte = [&](std::string_view name, int64_t value) { t.Name(name).Integer(value).End(); };
  const auto length = [&](std::string_view name, const TOrvelCssLength& value) { t.Name(name).Length(value).End(); };
  const auto number = [&](std::string_view name, float value) { t.Name(name).Number(value).End(); };
  const auto color = [&](std::string_view name, const TOrvelWebColor& value) { t.Name(name).Color(value).End(); };
  const auto text = [&](std::string_view name, std::string_view value) { t.Name(name).Text(value).End(); };
  // The parameter is generic so that it takes both the vectors of the computed values and the
  // built-in radii array.
  const auto lengths = [&](std::string_view name, const auto& values) {
    t.Name(name).List(values, &TText::Length).End();
  };
  const auto integers = [&](std::string_view name, const std::vector<int32_t>& values) {
    t.Name(name).List(values, &TText::IntegerItem).End();
  };

  // The order is fixed, so the texts of two computations line up field by field, and a diff points
  // at the field that differs.
  byte("Position", v.Position);
  byte("Display", v.Display);
  byte("Visibility", v.Visibility);
  byte("TextAlign", v.TextAlign);
  byte("Overflow", v.Overflow);
  byte("WhiteSpace", v.WhiteSpace);
  byte("Appearance", v.Appearance);
  byte("BoxSizing", v.BoxSizing);
  byte("VerticalAlign", v.VerticalAlign);
  byte("Float", v.Float);
  byte("Clear", v.Clear);
  byte("TextTransform", v.TextTransform);
  byte("OverflowWrap", v.OverflowWrap);
  byte("BorderCollapse", v.BorderCollapse);
  byte("CaptionSide", v.CaptionSide);
  byte("ListStyleType", v.ListStyleType);
  byte("ListStylePosition", v.ListStylePosition);
  byte("FontStyle", v.FontStyle);
  byte("FontVariant", v.FontVariant);
  byte("FlexDirection", v.FlexDirection);
  byte("FlexWrap", v.FlexWrap);
  byte("JustifyContent", v.JustifyContent);
  byte("AlignItems", v.AlignItems);
  byte("AlignSelf", v.AlignSelf);
  byte("AlignContent", v.AlignContent);
  byte("JustifyItems", v.JustifyItems);
  byte("JustifySelf", v.JustifySelf);
  length("Width", v.Width);
  length("Height", v.Height);
  length("MinWidth", v.MinWidth);
  length("MinHeight", v.MinHeight);
  length("MaxWidth", v.MaxWidth);
  length("MaxHeight", v.MaxHeight);
  length("TextIndent", v.TextIndent);
  length("BorderSpacingX", v.BorderSpacingX);
  length("BorderSpacingY", v.BorderSpacingY);
  length("FontSize", v.FontSize);
  length("FontWeight", v.FontWeight);
  length("TextDecorationThickness", v.TextDecorationThickness);
  length("ZIndex", v.ZIndex);
  length("FlexBasis", v.FlexBasis);
  length("RowGap", v.RowGap);
  length("ColumnGap", v.ColumnGap);
  lengths("GridTemplateColumns", v.GridTemplateColumns);
  lengths("GridTemplateRows", v.GridTemplateRows);
  length("GridColumnStart", v.GridColumnStart);
  length("GridColumnEnd", v.GridColumnEnd);
  length("GridRowStart", v.GridRowStart);
  length("GridRowEnd", v.GridRowEnd);
  length("MarginLeft", v.MarginLeft);
  length("MarginRight", v.MarginRight);
  length("MarginTop", v.MarginTop);
  length("MarginBottom", v.MarginBottom);
  length("PaddingLeft", v.PaddingLeft);
  length("PaddingRight", v.PaddingRight);
  length("PaddingTop", v.PaddingTop);
  length("PaddingBottom", v.PaddingBottom);
  t.Name("BorderLeft").Border(v.Borders.Left).End();
  t.Name("BorderTop").Border(v.Borders.Top).End();
  t.Name("BorderRight").Border(v.Borders.Right).End();
  t.Name("BorderBottom").Border(v.Borders.Bottom).End();
  // The eight corner radii go into one array, so they are written as a single bracketed line: x
  // then y for each corner, from top left clockwise.
  const TOrvelCssBorderRadii& r = v.Borders.Radii;
  const TOrvelCssLength radii[] = {r.TopLeftX,     r.TopLeftY,     r.TopRightX,   r.TopRightY,
                                   r.BottomRightX, r.BottomRightY, r.BottomLeftX, r.BottomLeftY};
  lengths("BorderRadii", radii);
  length("Left", v.Left);
  length("Top", v.Top);
  length("Right", v.Right);
  length("Bottom", v.Bottom);
  number("OutlineWidth", v.OutlineWidth);
  byte("OutlineStyle", v.OutlineStyle);
  color("OutlineColor", v.OutlineColor);
  color("Color", v.Color);
  color("TextDecorationColor", v.TextDecorationColor);
  color("TextEmphasisColor", v.TextEmphasisColor);
  number("Opacity", v.Opacity);
  number("FlexGrow", v.FlexGrow);
  number("FlexShrink", v.FlexShrink);
  number("AspectRatio", v.AspectRatio);
  byte("TextDecorationLine", v.TextDecorationLine);
  byte("Order", v.Order);
  t.Name("Font").Font(v.Font).End();
  text("FontFamily", v.FontFamily);
  const TOrvelFontMetrics& m = v.FontMetrics;
  // All metrics go on one line, separated by spaces. " filled" is appended only when IsFilled is
  // set, so the flag's absence leaves nothing.
  t.Name("FontMetrics").Number(m.Size).Text(" ").Number(m.Height).Text(" ").Number(m.Ascent).Text(" ");
  t.Number(m.Descent).Text(" ").Number(m.XHeight).Text(" ").Number(m.AvgCharWidth).Text(" ").Number(m.SubShift);
  t.Text(" ").Number(m.SuperShift).Text(m.IsFilled ? " filled" : "").End();
  byte("TextDecorationStyle", v.TextDecorationStyle);
  text("TextEmphasisStyle", v.TextEmphasisStyle);
  byte("TextEmphasisPosition", v.TextEmphasisPosition);
  const TOrvelBackground& b = v.Background;
  // Each background layer's image is written through Image, so a null layer shows as "null" in its
  // place.
  t.Name("BackgroundImages").List(b.Images, &TText::Image).End();
  text("BackgroundBaseUrl", b.BaseUrl);
  color("BackgroundColor", b.Color);
  integers("BackgroundAttachment", b.Attachment);
  lengths("BackgroundPositionX", b.PositionX);
  lengths("BackgroundPositionY", b.PositionY);
  t.Name("BackgroundSize").List(b.Size, &TText::Size).End();
  integers("BackgroundRepeat", b.Repeat);
  integers("BackgroundClip", b.Clip);
  integers("BackgroundOrigin", b.Origin);
  text("ListStyleImage", v.ListStyleImage);
  text("ListStyleImageBaseUrl", v.ListStyleImageBaseUrl);
  text("Content", v.Content);
  text("Cursor", v.Cursor);
  length("LineHeight", v.LineHeight);
  number("ComputedLineHeight", v.ComputedLineHeight);
  number("TreeRootFontSize", v.TreeRootFontSize);
  // Take moves the finished text out; t is not used after this.
  return t.Take();
}

}  // namespace orvel
