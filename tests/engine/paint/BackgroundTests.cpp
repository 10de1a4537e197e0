// Layer lists, layer geometry, gradient geometry and the hand-over to the host.
#include "engine/paint/Background.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PaintTestSupport.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

using namespace paint_test;

// The radial and conic tests below resolve 2em to 20, 1rem to 16 and 5vw to 40 against these
// metrics.
const TOrvelCalcMetrics kMetrics{10, 16, 8, 10, 800, 600};

// Prints x, y, width and height with the recording canvas's own number format, so the expected
// strings compare as text and fractions print as the canvas log prints them.
std::string Describe(const TOrvelPosition& r) {
  return TOrvelRecordingCanvas::FormatNumber(r.X) + " " + TOrvelRecordingCanvas::FormatNumber(r.Y) + " " +
         TOrvelRecordingCanvas::FormatNumber(r.Width) + " " + TOrvelRecordingCanvas::FormatNumber(r.Height);
}

// Only the content box is filled in; paddings and borders keep their defaults unless a test sets
// them, as PerLayerListsCycle does.
TOrvelBackgroundBox Box(float x, float y, float w, float h) {
  TOrvelBackgroundBox box;
  box.ContentBox = TOrvelPosition::Create(x, y, w, h);
  return box;
}

TOrvelCssSize SizeKeyword(int32_t keyword) {
  return TOrvelCssSize::Create(TOrvelCssLength::CreateKeyword(keyword), TOrvelCssLength::CreateKeyword(keyword));
}

// Layers are the images, top first, plus one for the colour once it is set; LayerKind answers
// blkNone for any index outside that range.
TEST(OrvelBackground, LayersOfColourAndImages) {
  TOrvelBackground background;
  EXPECT_TRUE(background.IsEmpty());
  EXPECT_EQ(background.LayerCount(), 0);
  TOrvelBackgroundLayer layer;
  // With neither colour nor images, index 0 is out of range, so the geometry is refused.
  EXPECT_FALSE(background.ComputeLayerGeometry(0, Box(0, 0, 10, 10), nullptr, layer));

  background.Color = kRed;
  EXPECT_EQ(background.LayerCount(), 1);
  EXPECT_EQ(background.LayerKind(0), blkColor);
  EXPECT_TRUE(background.ComputeLayerGeometry(0, Box(0, 0, 10, 10), nullptr, layer));

  background.Images.push_back(TOrvelImage::CreateUrl("a.png"));
  background.Images.push_back(TOrvelImage::CreateGradient(MakeGradient(osid_radial_gradient, {Stop(kRed)})));
  // A default-constructed image still takes a layer slot, but its kind is blkNone.
  background.Images.push_back(std::make_unique<TOrvelImage>());
  EXPECT_EQ(background.LayerCount(), 4);
  // Images fill indices 0 to 2 in push order, the colour comes last at 3, and index 4 is past the
  // end.
  const TOrvelBackgroundLayerKind expected[] = {blkImage, blkRadialGradient, blkNone, blkColor, blkNone};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(background.LayerKind(i), expected[i]) << "layer " << i;
  EXPECT_EQ(background.LayerKind(-1), blkNone);
}

// Lists shorter than the image list repeat: layer i reads entry i mod the list size, so the three
// layers read Repeat entries 0, 1, 0, and the single Attachment entry applies to all of them.
TEST(OrvelBackground, PerLayerListsCycle) {
  TOrvelBackground background;
  for (int i = 0; i < 3; ++i) background.Images.push_back(TOrvelImage::CreateUrl("a.png"));
  background.Repeat = {brNoRepeat, brRepeatX};
  background.Clip = {bbContentBox, bbBorderBox};
  background.Attachment = {baFixed};

  TOrvelBackgroundBox box = Box(10, 10, 100, 50);
  // Each side grows by padding 5 and border 2: the border box starts at 10 − 7 = 3 and is 100 + 14
  // = 114 wide and 50 + 14 = 64 tall; the padding box is 5 5 110 60.
  box.Paddings = {5, 5, 5, 5};
  box.Borders = {2, 2, 2, 2};
  const int32_t expectedRepeat[] = {brNoRepeat, brRepeatX, brNoRepeat};
  const char* expectedClip[] = {"10 10 100 50", "3 3 114 64", "10 10 100 50"};
  for (int32_t i = 0; i < 3; ++i) {
    TOrvelBackgroundLayer layer;
    ASSERT_TRUE(background.ComputeLayerGeometry(i, box, nullptr, layer));
    EXPECT_EQ(layer.Repeat, expectedRepeat[i]) << "layer " << i;
    EXPECT_EQ(layer.Attachment, baFixed) << "layer " << i;
    EXPECT_EQ(Describe(layer.ClipBox), expectedClip[i]) << "layer " << i;
    EXPECT_EQ(Describe(layer.BorderBox), "3 3 114 64") << "layer " << i;
    // Without a host the image takes the origin box, by default the padding box.
    EXPECT_EQ(Describe(layer.ImageRect), "5 5 110 60") << "layer " << i;
  }

  // The colour layer clips like the bottom image layer (index 2: the first Clip entry again).
  background.Color = kBlue;
  // Index 3 is the colour layer now that Color is set; it has no image, so its ImageRect stays
  // zero.
  TOrvelBackgroundLayer colorLayer;
  ASSERT_TRUE(background.ComputeLayerGeometry(3, box, nullptr, colorLayer));
  EXPECT_EQ(Describe(colorLayer.ClipBox), "10 10 100 50");
  EXPECT_EQ(Describe(colorLayer.ImageRect), "0 0 0 0");
}

// A 100 by 50 image sits in a 200 by 200 box at 50% 50%, which places it at (box − image) × 0.5 on
// each axis.
TEST(OrvelBackground, ImageSizeAndPosition) {
  TOrvelTestContainer host;
  host.AddImage("a.png", TOrvelTestImage::Solid(100, 50, kRed));
  TOrvelTestImage vector = TOrvelTestImage::Solid(30, 30, kRed);
  vector.Ratio = 2;
  host.AddImage("v.svg", vector);

  const TOrvelCssLength autoLength = TOrvelCssLength::CreateKeyword(bszAuto);
  struct Case {
    const char* what;
    const char* url;
    TOrvelCssSize size;
    std::string expected;
  };
  // cover scales by the larger of 200/100 and 200/50, 4, to 400 by 200 at x (200 − 400) × 0.5 =
  // −100; contain scales by the smaller, 2, to 200 by 100 at y 50; auto keeps 100 by 50 at 50, 75;
  // height 100 with auto width follows the 2:1 ratio to 200; 50% width is 100 with height 50 from
  // the ratio; 20px by 10% of 200 is 20 by 20 at 90, 90.
  const Case cases[] = {
      {"cover", "a.png", SizeKeyword(bszCover), "-100 0 400 200"},
      {"contain", "a.png", SizeKeyword(bszContain), "0 50 200 100"},
      {"auto", "a.png", SizeKeyword(bszAuto), "50 75 100 50"},
      {"auto width", "a.png", TOrvelCssSize::Create(autoLength, Px(100)), "0 50 200 100"},
      {"width only", "a.png", TOrvelCssSize::Create(Pct(50), autoLength), "50 75 100 50"},
      {"both", "a.png", TOrvelCssSize::Create(Px(20), Pct(10)), "90 90 20 20"},
      {"intrinsic ratio", "v.svg", SizeKeyword(bszAuto), "0 50 200 100"},
      {"unknown image", "none.png", SizeKeyword(bszCover), "0 0 200 200"},
  };
  // v.svg is 30 by 30 with Ratio 2, yet auto yields 200 by 100, the rectangle contain gives at
  // that ratio; none.png is unknown to the host, and cover then yields the whole 200 by 200 box.
  for (const Case& c : cases) {
    TOrvelBackground background;
    background.Images.push_back(TOrvelImage::CreateUrl(c.url));
    background.Size = {c.size};
    background.PositionX = {Pct(50)};
    background.PositionY = {Pct(50)};
    TOrvelBackgroundLayer layer;
    // Passing the host lets the URL cases use each image's own size; PerLayerListsCycle passes
    // nullptr and gets the padding box instead.
    ASSERT_TRUE(background.ComputeLayerGeometry(0, Box(0, 0, 200, 200), &host, layer));
    EXPECT_EQ(Describe(layer.ImageRect), c.expected) << c.what;
  }

  // A gradient takes explicit lengths and leaves keywords to the origin box.
  TOrvelBackground background;
  background.Images.push_back(TOrvelImage::CreateGradient(MakeGradient(osid_linear_gradient, {Stop(kRed)})));
  // The 40px width is used as given and the auto height takes the box's 100; with PositionX 10px
  // and no PositionY entry the rectangle lands at 10, 0.
  background.Size = {TOrvelCssSize::Create(Px(40), autoLength)};
  background.PositionX = {Px(10)};
  TOrvelBackgroundLayer layer;
  ASSERT_TRUE(background.ComputeLayerGeometry(0, Box(0, 0, 200, 100), &host, layer));
  EXPECT_EQ(Describe(layer.ImageRect), "10 0 40 100");
}

// Each case prints start and end as one "x1 y1 x2 y2" string for a 200 by 100 box: 0 runs bottom
// to top, 90 left to right, and −90 and 450 match 270 and 90, so angles wrap by whole turns.
TEST(OrvelBackground, LinearEndPoints) {
  struct Case {
    float angle;
    std::string expected;  // start, end
  };
  // At 45 the points match a line through the centre (100, 50) of half-length (200 + 100) × sin 45
  // / 2 ≈ 106.07: 100 − 75 = 25 and 50 + 75 = 125. At multiples of 90 they lie on the top or left
  // edge instead of through the centre.
  const Case cases[] = {
      {0, "0 100 0 0"},   {90, "0 0 200 0"},  {180, "0 0 0 100"},     {270, "200 0 0 0"},
      {-90, "200 0 0 0"}, {450, "0 0 200 0"}, {45, "25 125 175 -25"}, {225, "175 -25 25 125"},
  };
  for (const Case& c : cases) {
    TOrvelPoint start, end;
    LinearGradientEndPoints(c.angle, TOrvelSize::Create(200, 100), start, end);
    EXPECT_EQ(Describe(TOrvelPosition::Create(start.X, start.Y, end.X, end.Y)), c.expected) << "angle " << c.angle;
  }
}

// Right and top together name a corner; in a 100 by 100 square the line runs from the bottom-left
// corner (0, 100) to the top-right one (100, 0).
TEST(OrvelBackground, CornerDirectionsRunTheMidlineThroughTheOtherCorners) {
  TOrvelBackground background;
  TOrvelGradient gradient = MakeGradient(osid_linear_gradient, {Stop(kRed), Stop(kBlue)});
  gradient.SideFlags = gsfRight | gsfTop;
  background.Images.push_back(TOrvelImage::CreateGradient(gradient));
  TOrvelBackgroundLayer layer;
  // Only ImageRect is set: the gradient builder reads its rectangle from the layer and needs no
  // ComputeLayerGeometry call.
  layer.ImageRect = TOrvelPosition::Create(0, 0, 100, 100);
  auto square = background.CreateLinearGradientLayer(0, layer, kRed, kMetrics);
  ASSERT_TRUE(square);
  EXPECT_EQ(Describe(TOrvelPosition::Create(square->StartPoint.X, square->StartPoint.Y, square->EndPoint.X,
                                            square->EndPoint.Y)),
            "0 100 100 0");

  // This rectangle's centre is (110, 70), the point the checks below measure the corners from.
  layer.ImageRect = TOrvelPosition::Create(10, 20, 200, 100);
  auto wide = background.CreateLinearGradientLayer(0, layer, kRed, kMetrics);
  ASSERT_TRUE(wide);
  // The top-left and bottom-right corners lie on the line through the middle, across the gradient.
  const double dx = wide->EndPoint.X - wide->StartPoint.X;
  const double dy = wide->EndPoint.Y - wide->StartPoint.Y;
  // (10 − 110, 20 − 70) is the top-left corner relative to the centre; a zero dot product with
  // (dx, dy) puts it on the perpendicular through the middle, and the next line checks the
  // bottom-right corner the same way.
  EXPECT_NEAR((10 - 110) * dx + (20 - 70) * dy, 0, 1e-2);
  EXPECT_NEAR((210 - 110) * dx + (120 - 70) * dy, 0, 1e-2);
  EXPECT_GT(dx, 0);
  EXPECT_LT(dy, 0);
}

// Expected strings hold the centre x and y, then RadiusX and RadiusY.
TEST(OrvelBackground, RadialRadii) {
  auto radial = [](uint8_t shape, uint8_t extent, int32_t sideFlags, TOrvelCssLength rx, TOrvelCssLength ry) {
    TOrvelGradient gradient = MakeGradient(osid_radial_gradient, {Stop(kRed), Stop(kBlue)});
    gradient.Shape = shape;
    gradient.Extent = extent;
    gradient.SideFlags = sideFlags;
    gradient.RadiusX = rx;
    gradient.RadiusY = ry;
    return gradient;
  };
  // Cases passing this length for both radii get them from Extent alone.
  const TOrvelCssLength none = TOrvelCssLength::CreateKeyword(0);
  const int32_t centre = gsfCenterX | gsfCenterY;
  struct Case {
    const char* what;
    TOrvelGradient gradient;
    TOrvelPosition box;
    std::string expected;  // centre, radii
  };
  // Closest-side from the top-left corner is 0; a circle copies RadiusX into both radii, so 10px
  // gives 10 10; 50% 25% of 200 by 100 give 100 and 25; an ellipse's farthest-corner scales its
  // closest-side radii 100 and 50 by √2; a centred circle in a 100 square reaches √(50² + 50²) ≈
  // 70.711; centred on the right edge at (210, 60), the farthest side is the left one, 200 away.
  const Case cases[] = {
      {"circle closest-side at left top",
       radial(gshCircle, gexClosestSide, gsfLeft | gsfTop, none, none),
       {0, 0, 100, 50},
       "0 0 0 0"},
      {"circle 10px", radial(gshCircle, gexFarthestCorner, centre, Px(10), none), {0, 0, 100, 50}, "50 25 10 10"},
      {"circle 2em",
       radial(gshCircle, gexFarthestCorner, centre, Len(2, cssUnitsEm), none),
       {0, 0, 100, 50},
       "50 25 20 20"},
      {"ellipse 50% 25%",
       radial(gshEllipse, gexFarthestCorner, centre, Pct(50), Pct(25)),
       {0, 0, 200, 100},
       "100 50 100 25"},
      {"ellipse 5vw 1rem",
       radial(gshEllipse, gexFarthestCorner, centre, Len(5, cssUnitsVw), Len(1, cssUnitsRem)),
       {0, 0, 200, 100},
       "100 50 40 16"},
      {"ellipse farthest-corner",
       radial(gshEllipse, gexFarthestCorner, centre, none, none),
       {0, 0, 200, 100},
       "100 50 141.421 70.711"},
      {"ellipse closest-corner off centre",
       radial(gshEllipse, gexClosestCorner, gsfLeft | gsfCenterY, none, none),
       {0, 0, 200, 100},
       "0 50 0 0"},
      {"circle farthest-corner",
       radial(gshCircle, gexFarthestCorner, centre, none, none),
       {0, 0, 100, 100},
       "50 50 70.711 70.711"},
      {"circle farthest-side",
       radial(gshCircle, gexFarthestSide, gsfRight | gsfCenterY, none, none),
       {10, 10, 200, 100},
       "210 60 200 200"},
      {"ellipse closest-side",
       radial(gshEllipse, gexClosestSide, centre, none, none),
       {0, 0, 200, 100},
       "100 50 100 50"},
  };
  for (const Case& c : cases) {
    TOrvelBackground background;
    background.Images.push_back(TOrvelImage::CreateGradient(c.gradient));
    TOrvelBackgroundLayer layer;
    layer.ImageRect = c.box;
    auto gradient = background.CreateRadialGradientLayer(0, layer, kRed, kMetrics);
    ASSERT_TRUE(gradient) << c.what;
    EXPECT_EQ(
        Describe(TOrvelPosition::Create(gradient->Center.X, gradient->Center.Y, gradient->RadiusX, gradient->RadiusY)),
        c.expected)
        << c.what;
    // A radial image is not a linear gradient, so the linear builder returns nullptr for the same
    // layer.
    EXPECT_EQ(background.CreateLinearGradientLayer(0, layer, kRed, kMetrics), nullptr) << "wrong kind";
  }
}

// The centre is ImageRect's origin plus the measured lengths: 2em is 20, so 100 + 20 = 120, and
// 50% of height 50 is 25. The radius reaches the farthest corner, (200, 0), 80 across and 25 up
// from the centre.
TEST(OrvelBackground, GradientCentreLengthsAreMeasured) {
  TOrvelGradient gradient = MakeGradient(osid_conic_gradient, {Stop(kRed), Stop(kBlue)});
  gradient.SideFlags = gsfLengthX | gsfLengthY;
  gradient.PositionX = Len(2, cssUnitsEm);
  gradient.PositionY = Pct(50);
  gradient.FromAngle = 90;
  TOrvelBackground background;
  background.Images.push_back(TOrvelImage::CreateGradient(gradient));
  TOrvelBackgroundLayer layer;
  layer.ImageRect = TOrvelPosition::Create(100, 0, 100, 50);
  auto conic = background.CreateConicGradientLayer(0, layer, kRed, kMetrics);
  ASSERT_TRUE(conic);
  EXPECT_EQ(conic->Center.X, 120);
  EXPECT_EQ(conic->Center.Y, 25);
  EXPECT_EQ(conic->Angle, 90);
  EXPECT_NEAR(conic->Radius, std::hypot(80, 25), 1e-3);
}

// The gradient is layer 0 and the image layer 1; the single Repeat and Size entries apply to both,
// so each paints one 50 by 20 rectangle at the origin.
TEST(OrvelBackground, DrawLayerHandsEachKindToTheHost) {
  TOrvelTestContainer host;
  host.AddImage("a.png", TOrvelTestImage::Solid(10, 10, kRed));
  TOrvelBackground background;
  background.Color = kBlue;
  background.Images.push_back(
      TOrvelImage::CreateGradient(MakeGradient(osid_linear_gradient, {Stop(kRed), Stop(kBlue)})));
  background.Images.push_back(TOrvelImage::CreateUrl("a.png"));
  background.Repeat = {brNoRepeat};
  background.Size = {TOrvelCssSize::Create(Px(50), Px(20))};

  // Painting runs from the highest index down, so the colour at index 2 goes first and lies
  // beneath both images.
  for (int32_t i = background.LayerCount() - 1; i >= 0; --i) {
    TOrvelBackgroundLayer layer;
    ASSERT_TRUE(background.ComputeLayerGeometry(i, Box(0, 0, 100, 40), &host, layer));
    background.DrawLayer(0, i, layer, host, kRed, kMetrics);
  }
  // Each layer gets its own save, clip and restore; the image is loaded through the host just
  // before its draw, and the gradient runs from (0, 0) to (0, 20), top to bottom of its rectangle,
  // with its stops at 0 and 1.
  EXPECT_EQ(host.Canvas().LogText(),
            "SaveState\n"
            "ClipRect 0 0 100 40 radii 0\n"
            "FillRoundRect 0 0 100 40 radii 0 #0000FFFF\n"
            "RestoreState\n"
            "LoadImageFile \"a.png\" -> image 1\n"
            "SaveState\n"
            "ClipRect 0 0 100 40 radii 0\n"
            "DrawImage image 1 0 0 50 20\n"
            "RestoreState\n"
            "SaveState\n"
            "ClipRect 0 0 100 40 radii 0\n"
            "FillLinearGradient 0 0 50 20 radii 0 line 0 0 0 20 points [0 #FF0000FF, 1 #0000FFFF]\n"
            "RestoreState");

  // Nothing for an empty image rectangle, nor for a gradient without colours.
  host.Canvas().ClearLog();
  TOrvelBackgroundLayer empty;
  // Width 0 with height 20: neither the gradient at layer 0 nor the image at layer 1 records
  // anything.
  empty.ImageRect = TOrvelPosition::Create(0, 0, 0, 20);
  background.DrawLayer(0, 0, empty, host, kRed, kMetrics);
  background.DrawLayer(0, 1, empty, host, kRed, kMetrics);
  // With the stops gone and the width back at 10, the gradient layer still records nothing.
  background.Images[0]->Gradient->Stops.clear();
  empty.ImageRect.Width = 10;
  background.DrawLayer(0, 0, empty, host, kRed, kMetrics);
  EXPECT_EQ(host.Canvas().LogText(), "");
}

}  // namespace
}  // namespace orvel
