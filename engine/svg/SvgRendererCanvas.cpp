#include "engine/svg/SvgRendererCanvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/base/WorkCounters.h"
#include "engine/paint/CanvasPath.h"
#include "engine/paint/ExtentCanvas.h"
#include "engine/paint/GradientShading.h"
#include "engine/svg/SvgRendererInternal.h"

namespace orvel {
namespace {

uint8_t FillRule(bool evenOdd) { return evenOdd ? kFillRuleEvenOdd : kFillRuleNonZero; }

bool IsFiniteRect(const TOrvelPosition& rect) {
  return std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width) && std::isfinite(rect.Height);
}

TOrvelPoint MapPoint(const TOrvelSvgMatrix& m, const TOrvelPoint& p) {
  TOrvelPoint mapped;
  m.Apply(p.X, p.Y, mapped.X, mapped.Y);
  return mapped;
}

// Maps x' = x bw + bx, y' = y bh + by: from the unit square of a bounding box onto the box.
TOrvelPoint FromBox(const TOrvelPosition& box, float x, float y) {
  return {x * box.Width + box.X, y * box.Height + box.Y};
}

// The end points, after the map M, of a linear gradient running from P1 to P2 before it. The start
// is P1 mapped; the end lies where the gradient reaches 1 along the normal of its lines of equal
// colour. (Mapping P2 as well would tilt those lines whenever M stretches one axis more than the
// other or skews: they must stay the images of the lines perpendicular to P1-P2.) A map that
// cannot be inverted, or a gradient without length, maps both points.
void MapLinearGradient(const TOrvelSvgMatrix& m, TOrvelPoint& p1, TOrvelPoint& p2) {
  const TOrvelPoint start = MapPoint(m, p1);
  const double dx = static_cast<double>(p2.X) - p1.X;
  const double dy = static_cast<double>(p2.Y) - p1.Y;
  const double scale = (static_cast<double>(m.A) * m.D - static_cast<double>(m.B) * m.C) * (dx * dx + dy * dy);
  // The gradient's rate of change in the mapped space: the inverse transposed applied to P2 - P1,
  // over the squared length of P2 - P1.
  const double nx = std::abs(scale) > 1e-12 ? (m.D * dx - m.B * dy) / scale : 0;
  const double ny = std::abs(scale) > 1e-12 ? (m.A * dy - m.C * dx) / scale : 0;
  const double rate = nx * nx + ny * ny;
  const double endX = start.X + nx / (rate > 0 ? rate : 1);
  const double endY = start.Y + ny / (rate > 0 ? rate : 1);
  p2 = rate > 0 && std::abs(endX) < 1e30 && std::abs(endY) < 1e30
           ? TOrvelPoint{static_cast<float>(endX), static_cast<float>(endY)}
           : MapPoint(m, p2);
  p1 = start;
}

// The work of that many device rows of edges; rows the numbers cannot hold are taken as many as a
// canvas can have.
int64_t RowsWork(double rows) {
  return static_cast<int64_t>((std::isfinite(rows) ? std::min(rows, 1e12) : 1e12) / kSvgEdgeRowsPerUnit);
}

// Calls edge(x0, y0, x1, y1) for every edge of the path's control polygon: its lines, the three
// sides of each curve's control polygon, and each closing edge back to its figure's start.
template <typename Edge>
void ForEachControlEdge(const TOrvelSvgPathRecord& path, Edge&& edge) {
  double startX = 0, startY = 0, x = 0, y = 0;
  auto to = [&](double toX, double toY) {
    edge(x, y, toX, toY);
    x = toX;
    y = toY;
  };
  using TKind = TOrvelSvgPathRecord::TKind;
  for (const TOrvelSvgPathRecord::TStep& step : path.Steps) {
    switch (step.Kind) {
      case TKind::Move:
        x = startX = step.X1;
        y = startY = step.Y1;
        break;
      case TKind::Line:
        to(step.X1, step.Y1);
        break;
      case TKind::Cubic:
        to(step.X1, step.Y1);
        to(step.X2, step.Y2);
        to(step.X3, step.Y3);
        break;
      case TKind::Close:
        to(startX, startY);
        break;
    }
  }
}

// Builds the path on the canvas itself, unrecorded: the recorded path painted a second time.
class TCanvasPathSink final : public TOrvelSvgPathSink {
 public:
  explicit TCanvasPathSink(TOrvelCanvas& canvas) : Canvas(canvas) {}
  void MoveTo(float X, float Y) override { Canvas.MoveTo(X, Y); }
  void LineTo(float X, float Y) override { Canvas.LineTo(X, Y); }
  void CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) override {
    Canvas.BezierTo(X1, Y1, X2, Y2, X, Y);
  }
  void ClosePath() override { Canvas.ClosePath(); }

 private:
  TOrvelCanvas& Canvas;  // not owned
};

}  // namespace

TOrvelWebColor SvgColorWithOpacity(TOrvelWebColor Color, float Opacity) {
  const float alpha = std::nearbyint(static_cast<float>(Color.A) * Opacity);
  Color.A = alpha >= 255 ? 255 : alpha > 0 ? static_cast<uint8_t>(alpha) : 0;  // NaN gives 0
  return Color;
}

TOrvelSvgCanvasRenderer::~TOrvelSvgCanvasRenderer() {
  for (const TKeptFont& kept : KeptFonts) Canvas->ReleaseFontCached(kept.Handle);
  // The base destructor resets only what the base owns.
  ClearImageCache();
  ForgetRenderingCaches();
}

void TOrvelSvgCanvasRenderer::Reset() {
  TOrvelSvgRendererBase::Reset();
  ForgetPath();
}

void TOrvelSvgCanvasRenderer::Render(float x, float y, float width, float height) {
  ++OrvelWork.SvgRenders;
  DeviceBox = {x, y, width, height};
  MapRect(DeviceMatrix(), DeviceBox.X, DeviceBox.Y, DeviceBox.Width, DeviceBox.Height);
  // What the rendering can show: its box, within the canvas's target when the canvas knows it.
  Visible = DeviceBox;
  if (int32_t targetWidth = 0, targetHeight = 0; Canvas->GetTargetSize(targetWidth, targetHeight)) {
    Visible = Intersection(Visible, {0, 0, static_cast<float>(targetWidth), static_cast<float>(targetHeight)});
  }
  if (!IsFiniteRect(Visible)) Visible = {};
  BoxPixels = static_cast<int64_t>(VisiblePixelsOf(Visible));
  OpenClips.clear();
  VisibleLevels.clear();
  Canvas->SaveState();
  TSvgScopeExit restore([this] { Canvas->RestoreState(); });
  Canvas->Transform(1, 0, 0, 1, x, y);
  if (ViewBoxWidth > 0.01f && ViewBoxHeight > 0.01f) {
    const TFit fit = FitInto(width, height);
    if (std::fabs(fit.Dx) > 0.01f || std::fabs(fit.Dy) > 0.01f) Canvas->Transform(1, 0, 0, 1, fit.Dx, fit.Dy);
    Canvas->Transform(fit.Scale, 0, 0, fit.Scale, 0, 0);
    if (!OverflowVisible) {
      Canvas->ClipRect({0, 0, ViewBoxWidth, ViewBoxHeight}, TOrvelBorderRadii());
      NarrowVisible(DeviceRect(0, 0, ViewBoxWidth, ViewBoxHeight));
    }
  }
  if (std::fabs(ViewBoxX) > 0.01f || std::fabs(ViewBoxY) > 0.01f) Canvas->Transform(1, 0, 0, 1, -ViewBoxX, -ViewBoxY);
  RenderDocument();
  restore.Close();
}

bool TOrvelSvgCanvasRenderer::MeasureDrawnExtent(TOrvelPosition& extent) {
  TOrvelExtentCanvas measuring(*Canvas);
  TOrvelCanvas* const canvas = Canvas;
  Canvas = &measuring;
  TSvgScopeExit back([this, canvas] { Canvas = canvas; });
  // A rendering leaves nothing of itself on the canvas (its tiles go at its end), so the measuring
  // one leaves nothing of the measuring canvas behind.
  Render(0, 0, ViewBoxWidth, ViewBoxHeight);
  back.Close();
  // A drawing into a larger box has a larger budget and may draw what this one could not pay for:
  // where it reaches then is not known.
  if (LastDrawingRefused) {
    extent = {0, 0, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    return true;
  }
  if (!measuring.HasExtent()) return false;
  extent = measuring.Extent();
  return true;
}

TOrvelSvgCanvasRenderer::TFit TOrvelSvgCanvasRenderer::FitInto(float width, float height) const {
  if (!(ViewBoxWidth > 0.01f && ViewBoxHeight > 0.01f)) return {};
  // Fitted whole and centred: there is no preserveAspectRatio.
  const float scale = std::min(width / ViewBoxWidth, height / ViewBoxHeight);
  return {scale, (width - ViewBoxWidth * scale) * 0.5f, (height - ViewBoxHeight * scale) * 0.5f};
}

void TOrvelSvgCanvasRenderer::RenderingBoundary() { ForgetRenderingCaches(); }

void TOrvelSvgCanvasRenderer::ForgetRenderingCaches() {
  for (const auto& [key, image] : PatternTiles) Canvas->ReleaseImage(image);
  PatternTiles.clear();
  KeptTilePixels = 0;
  GradientPoints.clear();
  SpreadPointsLeft = kSvgSpreadColourPointBudget;
}

// What can be seen, and what pixels cost.

TOrvelPosition TOrvelSvgCanvasRenderer::Intersection(const TOrvelPosition& A, const TOrvelPosition& B) {
  const float left = std::max(A.X, B.X);
  const float top = std::max(A.Y, B.Y);
  return {left, top, std::min(A.Right(), B.Right()) - left, std::min(A.Bottom(), B.Bottom()) - top};
}

TOrvelPosition TOrvelSvgCanvasRenderer::DeviceRect(float X, float Y, float Width, float Height) {
  TOrvelPosition rect{X, Y, Width, Height};
  MapRect(DeviceMatrix(), rect.X, rect.Y, rect.Width, rect.Height);
  // A box the numbers cannot hold is taken as all that can be seen.
  if (!IsFiniteRect(rect)) return Visible;
  return rect;
}

TOrvelPosition TOrvelSvgCanvasRenderer::RecordedDeviceRect(float Reach) {
  if (!HasBounds) return {};
  return DeviceRect(BoundsMinX - Reach, BoundsMinY - Reach, BoundsMaxX - BoundsMinX + 2 * Reach,
                    BoundsMaxY - BoundsMinY + 2 * Reach);
}

double TOrvelSvgCanvasRenderer::VisiblePixelsOf(const TOrvelPosition& DeviceRect) const {
  const TOrvelPosition seen = Intersection(DeviceRect, Visible);
  // Every pixel a part of it touches; no more than a canvas can hold.
  constexpr double kMostPixels = 1e12;
  const double width = std::ceil(static_cast<double>(seen.Right())) - std::floor(static_cast<double>(seen.X));
  const double height = std::ceil(static_cast<double>(seen.Bottom())) - std::floor(static_cast<double>(seen.Y));
  return seen.Width > 0 && seen.Height > 0 ? std::min(width * height, kMostPixels) : 0;
}

int64_t TOrvelSvgCanvasRenderer::LayerWork(const TOrvelPosition& DeviceRect) const {
  return kSvgLayerWork + static_cast<int64_t>(VisiblePixelsOf(DeviceRect) / kSvgLayerPixelsPerUnit);
}

int64_t TOrvelSvgCanvasRenderer::PaintWork(const TOrvelPosition& DeviceRect) const {
  return static_cast<int64_t>(std::ceil(VisiblePixelsOf(DeviceRect) / kSvgPaintPixelsPerUnit));
}

int64_t TOrvelSvgCanvasRenderer::ClipWorkOfPaint() {
  if (OpenClips.empty()) return 0;
  TOpenClip& clip = OpenClips.back();
  if (!clip.Prepaid) return clip.Steps;
  clip.Prepaid = false;
  return 0;
}

void TOrvelSvgCanvasRenderer::NarrowVisible(const TOrvelPosition& DeviceRect) {
  Visible = Intersection(Visible, DeviceRect);
  if (!(Visible.Width > 0 && Visible.Height > 0)) Visible = {Visible.X, Visible.Y, 0, 0};
}

// The path recorder.

void TOrvelSvgCanvasRenderer::MoveTo(float X, float Y) {
  Canvas->MoveTo(X, Y);
  ExtendBounds(X, Y);
  PathEntries.MoveTo(X, Y);
}

void TOrvelSvgCanvasRenderer::LineTo(float X, float Y) {
  Canvas->LineTo(X, Y);
  ExtendBounds(X, Y);
  PathEntries.LineTo(X, Y);
}

void TOrvelSvgCanvasRenderer::CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) {
  Canvas->BezierTo(X1, Y1, X2, Y2, X, Y);
  ExtendBounds(X1, Y1);
  ExtendBounds(X2, Y2);
  ExtendBounds(X, Y);
  PathEntries.CurveTo(X1, Y1, X2, Y2, X, Y);
}

void TOrvelSvgCanvasRenderer::ClosePath() {
  Canvas->ClosePath();
  PathEntries.ClosePath();
}

void TOrvelSvgCanvasRenderer::ExtendBounds(float X, float Y) {
  if (!HasBounds) {
    BoundsMinX = BoundsMaxX = X;
    BoundsMinY = BoundsMaxY = Y;
    HasBounds = true;
    return;
  }
  BoundsMinX = std::min(BoundsMinX, X);
  BoundsMinY = std::min(BoundsMinY, Y);
  BoundsMaxX = std::max(BoundsMaxX, X);
  BoundsMaxY = std::max(BoundsMaxY, Y);
}

void TOrvelSvgCanvasRenderer::ClearBounds() {
  BoundsMinX = BoundsMinY = BoundsMaxX = BoundsMaxY = 0;
  HasBounds = false;
}

void TOrvelSvgCanvasRenderer::ForgetPath() {
  PathEntries.Clear();
  ClearBounds();
}

TOrvelPosition TOrvelSvgCanvasRenderer::BoundsRect() const {
  return {BoundsMinX, BoundsMinY, BoundsMaxX - BoundsMinX, BoundsMaxY - BoundsMinY};
}

void TOrvelSvgCanvasRenderer::ReplayPath() {
  TCanvasPathSink canvas(*Canvas);
  PathEntries.Replay(canvas);
}

TOrvelSvgCanvasRenderer::TRecordedPath TOrvelSvgCanvasRenderer::TakeRecordedPath() {
  TRecordedPath path{std::move(PathEntries), BoundsMinX, BoundsMinY, BoundsMaxX, BoundsMaxY, HasBounds};
  ForgetPath();
  return path;
}

void TOrvelSvgCanvasRenderer::PutRecordedPath(TRecordedPath&& path) {
  PathEntries = std::move(path.Entries);
  BoundsMinX = path.MinX;
  BoundsMinY = path.MinY;
  BoundsMaxX = path.MaxX;
  BoundsMaxY = path.MaxY;
  HasBounds = path.HasBounds;
}

// Forwarded operations.

void TOrvelSvgCanvasRenderer::SaveState() {
  Canvas->SaveState();
  VisibleLevels.push_back({Visible, OpenClips.size()});
}

void TOrvelSvgCanvasRenderer::RestoreState() {
  Canvas->RestoreState();
  if (VisibleLevels.empty()) return;
  Visible = VisibleLevels.back().Visible;
  OpenClips.resize(VisibleLevels.back().OpenClips);
  VisibleLevels.pop_back();
}

void TOrvelSvgCanvasRenderer::Transform(const TOrvelSvgMatrix& M) { Canvas->Transform(M.A, M.B, M.C, M.D, M.E, M.F); }

void TOrvelSvgCanvasRenderer::ClipToLayerBox() {
  if (!(LayerBox.Width > 0 || LayerBox.Height > 0)) return;
  // Grown by two device pixels, so that the clip's snapping cuts nothing the shape paints.
  float scaleX = 1;
  float scaleY = 1;
  Canvas->GetScale(scaleX, scaleY);
  const float grow = 2 / std::max(std::min(scaleX, scaleY), 1e-6f);
  const TOrvelPosition box{LayerBox.X - grow, LayerBox.Y - grow, LayerBox.Width + 2 * grow, LayerBox.Height + 2 * grow};
  LayerBox = {};
  if (!IsFiniteRect(box)) return;
  Canvas->ClipRect(box, TOrvelBorderRadii());
  NarrowVisible(DeviceRect(box.X, box.Y, box.Width, box.Height));
}

int64_t TOrvelSvgCanvasRenderer::EdgeRowsWork(float Reach) {
  const TOrvelSvgMatrix m = DeviceMatrix();
  float scaleX = 1;
  float scaleY = 1;
  Canvas->GetScale(scaleX, scaleY);
  const double reach = static_cast<double>(Reach) * std::max(scaleX, scaleY);
  const double top = Visible.Y;
  const double bottom = static_cast<double>(Visible.Y) + Visible.Height;
  double rows = 0;
  ForEachControlEdge(PathEntries, [&](double x0, double y0, double x1, double y1) {
    const double from = m.B * x0 + m.D * y0 + m.F;
    const double to = m.B * x1 + m.D * y1 + m.F;
    const double low = std::max(std::min(from, to) - reach / 2, top);
    const double high = std::min(std::max(from, to) + reach / 2, bottom);
    if (high > low) rows += high - low;
  });
  // A stroke's outline runs along both sides of every edge.
  if (Reach > 0) rows *= 2;
  return RowsWork(rows);
}

int64_t TOrvelSvgCanvasRenderer::GlyphEdgeRowsWork(int64_t Glyphs, float FontSize, const TOrvelPosition& RunBox,
                                                   float Reach) {
  // Each glyph's outline as kSvgGlyphOutlineEdges edges that span its em square on the device (as
  // far as the run's box can be seen), each grown by the stroke's reach.
  const TOrvelSvgMatrix m = DeviceMatrix();
  float scaleX = 1;
  float scaleY = 1;
  Canvas->GetScale(scaleX, scaleY);
  const double em = (std::fabs(static_cast<double>(m.B)) + std::fabs(static_cast<double>(m.D))) * std::fabs(FontSize);
  const double reach = static_cast<double>(Reach) * std::max(scaleX, scaleY);
  const TOrvelPosition seen = Intersection(RunBox, Visible);
  const double seenRows = seen.Width > 0 && seen.Height > 0 ? static_cast<double>(seen.Height) : 0;
  double rows = static_cast<double>(Glyphs) * kSvgGlyphOutlineEdges * std::min(em + reach, seenRows);
  if (Reach > 0) rows *= 2;
  return RowsWork(rows);
}

bool TOrvelSvgCanvasRenderer::RecordedPathIsDeviceRectangle() {
  if (PathEntries.Size() < 4 || PathEntries.Size() > 6) return false;
  const TOrvelSvgMatrix m = DeviceMatrix();
  if (m.B != 0 || m.C != 0) return false;
  TOrvelPathRecorder path;
  using TKind = TOrvelSvgPathRecord::TKind;
  for (const TOrvelSvgPathRecord::TStep& step : PathEntries.Steps) {
    if (step.Kind == TKind::Move) {
      path.MoveTo(step.X1, step.Y1);
    } else if (step.Kind == TKind::Line) {
      path.LineTo(step.X1, step.Y1);
    } else if (step.Kind == TKind::Close) {
      path.Close();
    } else {
      return false;
    }
  }
  return path.AsRectangle().has_value();
}

bool TOrvelSvgCanvasRenderer::BeginOpacityLayer(float Opacity) {
  ClipToLayerBox();
  if (!SpendWork(LayerWork(Visible))) return false;
  Canvas->PushOpacity(Opacity);
  return true;
}

void TOrvelSvgCanvasRenderer::EndOpacityLayer() { Canvas->PopOpacity(); }

bool TOrvelSvgCanvasRenderer::ClipToPath() {
  const auto steps = static_cast<int64_t>(PathEntries.Size());
  if (steps > 0) {
    // A clip to a path is a layer on the Direct2D canvas (and on the raster canvas under another
    // one), as large as the path's box can be seen, or as the box of the one shape it clips; a
    // rectangle along the device's axes is none.
    ClipToLayerBox();
    const TOrvelPosition box = RecordedDeviceRect(0);
    const bool rectangle = RecordedPathIsDeviceRectangle();
    if (!rectangle && !SpendWork(LayerWork(box) + EdgeRowsWork(0))) {
      Canvas->DiscardPath();
      ForgetPath();
      return false;
    }
    // A path without a figure clips nothing.
    if (HasBounds) NarrowVisible(box);
    if (!rectangle) OpenClips.push_back({steps, true});
  }
  Canvas->ClipToPath(kFillRuleNonZero);
  ForgetPath();
  return true;
}

// Painting a path.

void TOrvelSvgCanvasRenderer::DrawPath(const TOrvelSvgState& State) {
  // The markers of a hidden shape still draw, with their own visibility.
  const bool fills = State.HasFill || !State.FillServer.empty();
  const double dashes = State.HasStroke ? DashSegments(State) : 0;
  if (State.Visibility != 0 || !(dashes <= kSvgMaxDashSegments) || !PaidToPaint(State, fills, dashes)) {
    ForgetPath();
    Canvas->DiscardPath();
    return;
  }
  if (State.HasStroke) {
    Canvas->SetLineStyle(State.LineCap, State.LineJoin);
    if (dashes > 0) Canvas->SetLineDash(State.DashArray, State.DashOffset);
  }
  // A canvas without the blend mode paints the stroke as usual but not the fill.
  bool blended = false;
  bool fillSuppressed = false;
  if (State.BlendMode != 0) {
    blended = Canvas->PushBlendMode(State.BlendMode);
    fillSuppressed = !blended;
  }
  // No blend group, stroke setting or recorded path outlives this call, also when an exception passes.
  TSvgScopeExit finish([&] {
    ForgetPath();
    if (blended) Canvas->PopBlendMode();
    Canvas->SetLineStyle(0, 0);
    Canvas->ClearLineDash();
  });

  const bool fillServer = !State.FillServer.empty() && !fillSuppressed;
  const bool strokeServer = State.HasStroke && !State.StrokeServer.empty();
  const bool evenOdd = State.FillRule != 0;
  const TOrvelWebColor strokeColor = SvgColorWithOpacity(State.StrokeColor, State.StrokeOpacity);
  if (fillServer) {
    // The fill always goes first here: paint-order is not honoured after a server fill.
    if (IsPatternElement(State.FillServer)) {
      FillWithPattern(State, evenOdd);
    } else {
      FillWithGradient(State, evenOdd);
    }
    // A fill whose pattern the budget cut short leaves the shape without its stroke too.
    if (State.HasStroke && !Spent()) StrokeAgain(State, strokeServer);
  } else if (State.HasFill && !fillSuppressed) {
    const TOrvelWebColor fillColor = SvgColorWithOpacity(State.FillColor, State.FillOpacity);
    if (State.HasStroke && !strokeServer) {
      if (State.StrokeFirst) {
        Canvas->StrokePath(strokeColor, State.StrokeWidth);
        ReplayPath();
        Canvas->FillPath(fillColor, FillRule(evenOdd));
      } else {
        Canvas->FillAndStrokePath(fillColor, strokeColor, State.StrokeWidth, FillRule(evenOdd));
      }
    } else {
      Canvas->FillPath(fillColor, FillRule(evenOdd));
      if (strokeServer) {
        ReplayPath();
        StrokeWithGradient(State);
      }
    }
  } else if (strokeServer) {
    StrokeWithGradient(State);
  } else if (State.HasStroke) {
    Canvas->StrokePath(strokeColor, State.StrokeWidth);
  } else {
    Canvas->DiscardPath();
  }
  finish.Close();
}

bool TOrvelSvgCanvasRenderer::PaidToPaint(const TOrvelSvgState& State, bool Fills, double Dashes) {
  // The pixels of the fill's box and of the stroke's (its joins and caps reach about a stroke width
  // past the path) and the rows of their edges, the dashes, and the clip the canvas clips the shape
  // by again.
  int64_t work = ClipWorkOfPaint() + static_cast<int64_t>(Dashes);
  if (Fills) work += PaintWork(RecordedDeviceRect(0)) + EdgeRowsWork(0);
  if (State.HasStroke) {
    const float width = std::fabs(State.StrokeWidth);
    work += PaintWork(RecordedDeviceRect(width)) + EdgeRowsWork(std::isfinite(width) ? width : 0);
  }
  if (!SpendWork(work)) return false;
  OrvelWork.DashSegments += static_cast<uint64_t>(Dashes);
  return true;
}

double TOrvelSvgCanvasRenderer::DashSegments(const TOrvelSvgState& State) const {
  if (State.DashArray.empty()) return 0;
  double period = 0;
  for (const float dash : State.DashArray) period += dash;
  // A pattern of no length (all zeros) has no dashes to draw: the stroke is solid.
  if (!(period > 0) || !std::isfinite(period)) return 0;
  const double segments = std::ceil(RecordedPathLength() / period) * static_cast<double>(State.DashArray.size());
  return std::isnan(segments) ? kSvgMaxDashSegments + 1 : segments;
}

double TOrvelSvgCanvasRenderer::RecordedPathLength() const {
  double length = 0;
  ForEachControlEdge(PathEntries,
                     [&](double x0, double y0, double x1, double y1) { length += std::hypot(x1 - x0, y1 - y0); });
  return length;
}

void TOrvelSvgCanvasRenderer::StrokeAgain(const TOrvelSvgState& State, bool StrokeServer) {
  ReplayPath();
  if (StrokeServer) {
    StrokeWithGradient(State);
  } else {
    Canvas->StrokePath(SvgColorWithOpacity(State.StrokeColor, State.StrokeOpacity), State.StrokeWidth);
  }
}

// Gradients.

const TOrvelSvgGradient* TOrvelSvgCanvasRenderer::PaintableGradient(const std::string& Server) {
  if (Server.empty()) return nullptr;
  const TOrvelSvgGradient* gradient = ResolveGradient(Server);
  if (!gradient || gradient->Stops.size() < 2 || !HasBounds) return nullptr;
  // Also in user-space units: a horizontal line has no height to spread a gradient over.
  if (BoundsMaxX - BoundsMinX < 0.001f || BoundsMaxY - BoundsMinY < 0.001f) return nullptr;
  return gradient;
}

void TOrvelSvgCanvasRenderer::FillWithGradient(const TOrvelSvgState& State, bool EvenOdd) {
  PaintWithGradient(State.FillServer, State.FillOpacity, TGradientUse::Fill, FillRule(EvenOdd), 0);
}

void TOrvelSvgCanvasRenderer::StrokeWithGradient(const TOrvelSvgState& State) {
  PaintWithGradient(State.StrokeServer, State.StrokeOpacity, TGradientUse::Stroke, kFillRuleNonZero, State.StrokeWidth);
}

void TOrvelSvgCanvasRenderer::PaintWithGradient(const std::string& Server, float Opacity, TGradientUse Use,
                                                uint8_t Rule, float Width) {
  const TOrvelSvgGradient* gradient = PaintableGradient(Server);
  if (!gradient) {
    Canvas->DiscardPath();
    return;
  }
  const TOrvelPosition bounds = BoundsRect();
  const bool hasMatrix = !gradient->TransformText.empty();
  const TOrvelSvgMatrix m = hasMatrix ? ParseTransform(gradient->TransformText) : TOrvelSvgMatrix();
  // A fill in bounding-box units stays in the unit square and lets the layer map it onto the
  // bounds (the gradient transform applies inside the square); a stroke is always given in user
  // space (the gradient transform applies after the box).
  const bool boxLayer = Use == TGradientUse::Fill && !gradient->UserSpaceOnUse;
  const bool toUserSpace = Use == TGradientUse::Stroke && !gradient->UserSpaceOnUse;
  auto setBoxLayer = [&](TOrvelGradientBase& layer) {
    if (!boxLayer) return;
    layer.UsesBoundingBox = true;
    const float transform[6] = {bounds.Width, 0, 0, bounds.Height, bounds.X, bounds.Y};
    std::copy(std::begin(transform), std::end(transform), layer.BoundingBoxTransform);
  };
  auto place = [&](float x, float y) {
    const TOrvelPoint p = toUserSpace ? FromBox(bounds, x, y) : TOrvelPoint{x, y};
    return hasMatrix ? MapPoint(m, p) : p;
  };

  if (!gradient->IsRadial) {
    TOrvelLinearGradientLayer layer;
    setBoxLayer(layer);
    // The gradient's lines of equal colour stay perpendicular to it in its own space, whatever the
    // box and the gradient transform do to them.
    TOrvelSvgMatrix map = hasMatrix ? m : TOrvelSvgMatrix();
    if (toUserSpace) map = SvgMatrixMultiply(map, {bounds.Width, 0, 0, bounds.Height, bounds.X, bounds.Y});
    TOrvelPoint p1{gradient->X1, gradient->Y1};
    TOrvelPoint p2{gradient->X2, gradient->Y2};
    if (hasMatrix || toUserSpace) MapLinearGradient(map, p1, p2);
    // The points' space onto the device's pixels.
    TOrvelSvgMatrix toDevice = DeviceMatrix();
    if (boxLayer) toDevice = SvgMatrixMultiply(toDevice, {bounds.Width, 0, 0, bounds.Height, bounds.X, bounds.Y});
    AddRepeatedGradientStops(layer, *gradient, p1, p2, boxLayer ? TOrvelPosition{0, 0, 1, 1} : bounds, Opacity,
                             toDevice);
    if (Use == TGradientUse::Fill) {
      Canvas->FillPathLinearGradient(layer, Rule);
    } else {
      Canvas->StrokePathLinearGradient(layer, Width);
    }
    return;
  }
  // The spread of a radial gradient is not emulated: the canvas pads. The focal point is not used.
  TOrvelRadialGradientLayer layer;
  setBoxLayer(layer);
  layer.Center = place(gradient->Cx, gradient->Cy);
  layer.RadiusX = toUserSpace ? gradient->R * bounds.Width : gradient->R;
  layer.RadiusY = toUserSpace ? gradient->R * bounds.Height : gradient->R;
  if (hasMatrix) {
    // Each radius scales with its axis; a rotation or skew does not turn the ellipse.
    layer.RadiusX *= std::sqrt(m.A * m.A + m.B * m.B);
    layer.RadiusY *= std::sqrt(m.C * m.C + m.D * m.D);
  }
  AddGradientStops(layer, *gradient, Opacity);
  if (Use == TGradientUse::Fill) {
    Canvas->FillPathRadialGradient(layer, Rule);
  } else {
    Canvas->StrokePathRadialGradient(layer, Width);
  }
}

void TOrvelSvgCanvasRenderer::AddGradientStops(TOrvelGradientBase& Layer, const TOrvelSvgGradient& Gradient,
                                               float Opacity) {
  // Shared like the repeated stops: a gradient of thousands of stops filling thousands of shapes
  // would otherwise be copied (and kept by a recording canvas) once per shape.
  const std::string key = Gradient.Id + "\nstops " + std::to_string(std::bit_cast<uint32_t>(Opacity));
  auto cached = GradientPoints.find(key);
  if (cached == GradientPoints.end()) {
    cached =
        GradientPoints.emplace(key, std::make_shared<const TOrvelColorPoints>(StopPoints(Gradient, Opacity))).first;
  }
  Layer.SharedPoints = cached->second;
}

void TOrvelSvgCanvasRenderer::AddRepeatedGradientStops(TOrvelLinearGradientLayer& Layer,
                                                       const TOrvelSvgGradient& Gradient, const TOrvelPoint& P1,
                                                       const TOrvelPoint& P2, const TOrvelPosition& Box, float Opacity,
                                                       const TOrvelSvgMatrix& ToDevice) {
  const float dx = P2.X - P1.X;
  const float dy = P2.Y - P1.Y;
  const double length = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
  const bool repeats = Gradient.HasSpread && (Gradient.SpreadMethod == 1 || Gradient.SpreadMethod == 2);
  Layer.StartPoint = P1;
  Layer.EndPoint = P2;
  if (!repeats || Gradient.Stops.size() < 2 || !(length >= 1e-9)) {
    AddGradientStops(Layer, Gradient, Opacity);
    return;
  }

  // The range of gradient positions the box covers, always including the gradient's own 0 to 1.
  double tMin = 0;
  double tMax = 1;
  for (const TOrvelPoint corner : {TOrvelPoint{Box.X, Box.Y}, TOrvelPoint{Box.Right(), Box.Y},
                                   TOrvelPoint{Box.X, Box.Bottom()}, TOrvelPoint{Box.Right(), Box.Bottom()}}) {
    const double t =
        ((static_cast<double>(corner.X) - P1.X) * dx + (static_cast<double>(corner.Y) - P1.Y) * dy) / length;
    tMin = std::min(tMin, t);
    tMax = std::max(tMax, t);
  }
  // How many device pixels lie between the lines of equal colour one period apart (infinitely many
  // where the device's transform flattens everything).
  const double determinant =
      static_cast<double>(ToDevice.A) * ToDevice.D - static_cast<double>(ToDevice.B) * ToDevice.C;
  const double rate = std::hypot(ToDevice.D * dx - ToDevice.B * dy, ToDevice.A * dy - ToDevice.C * dx) /
                      (std::abs(determinant) * length);
  const double periodPixels = rate > 0 && std::isfinite(rate) ? 1 / rate : INFINITY;
  // A period narrower than a pixel: every pixel the gradient covers shows the colour a period
  // averages to, so that is what it paints.
  if (!(periodPixels > 1 - 1e-3)) {
    const std::string key = Gradient.Id + "\naverage " + std::to_string(std::bit_cast<uint32_t>(Opacity));
    auto cached = GradientPoints.find(key);
    if (cached == GradientPoints.end()) {
      const TOrvelColorPoint average = AverageColorPoints(StopPoints(Gradient, Opacity), 1).front();
      cached =
          GradientPoints
              .emplace(key,
                       std::make_shared<const TOrvelColorPoints>(TOrvelColorPoints{
                           TOrvelColorPoint::Create(0, average.Color), TOrvelColorPoint::Create(1, average.Color)}))
              .first;
    }
    Layer.SharedPoints = cached->second;
    return;
  }
  // Whole periods over the covered range, at most kSvgMaxGradientPeriods of them (no more than
  // the pixels they cover, as each is a pixel wide at least); each with its stops, or where they
  // lie closer together than half a pixel, with kSvgGradientPointsPerPixel points a pixel that
  // stand for them (averaged over their stretch): the points follow the pixels, not the stops.
  double first = std::floor(tMin);
  double last = std::ceil(tMax);
  if (first >= last) last = first + 1;
  double periods = last - first;
  if (!(periods <= kSvgMaxGradientPeriods)) {
    // Copies centred on the middle of the covered range; beyond them the canvas pads.
    periods = kSvgMaxGradientPeriods;
    first = std::floor((tMin + tMax) * 0.5 - periods / 2);
    last = first + periods;
  }
  // (A count a rounding error above a whole number is that number.)
  const double mostPointsPerPeriod = std::ceil(periodPixels * kSvgGradientPointsPerPixel - 1e-3);
  const std::string key = Gradient.Id + '\n' + std::to_string(first) + ' ' + std::to_string(periods) + ' ' +
                          std::to_string(mostPointsPerPeriod) + ' ' + std::to_string(std::bit_cast<uint32_t>(Opacity));
  auto cached = GradientPoints.find(key);
  if (cached == GradientPoints.end()) {
    // A run of stops of one colour needs only its ends.
    TOrvelColorPoints period = WithoutInnerPointsOfOneColour(StopPoints(Gradient, Opacity));
    const bool averaged = static_cast<double>(period.size()) > mostPointsPerPeriod;
    if (averaged) period = AverageColorPoints(period, static_cast<size_t>(mostPointsPerPeriod));
    const auto points = static_cast<int64_t>(periods * static_cast<double>(period.size()));
    // Past the rendering's budget the gradient is not drawn.
    if (points > SpreadPointsLeft) {
      Layer.SharedPoints = std::make_shared<const TOrvelColorPoints>();
      return;
    }
    SpreadPointsLeft -= points;
    OrvelWork.ColourPoints += static_cast<uint64_t>(points);
    cached = GradientPoints
                 .emplace(key, std::make_shared<const TOrvelColorPoints>(ExpandSpread(
                                   period, Gradient.SpreadMethod == 2, first, static_cast<int32_t>(periods))))
                 .first;
  }
  Layer.StartPoint = {static_cast<float>(P1.X + first * dx), static_cast<float>(P1.Y + first * dy)};
  Layer.EndPoint = {static_cast<float>(P1.X + last * dx), static_cast<float>(P1.Y + last * dy)};
  // Every shape of the gradient holds the one list, so that neither painting it nor a canvas that
  // keeps what it drew copies thousands of points per shape.
  Layer.SharedPoints = cached->second;
}

TOrvelColorPoints TOrvelSvgCanvasRenderer::StopPoints(const TOrvelSvgGradient& Gradient, float Opacity) {
  TOrvelColorPoints points;
  points.reserve(Gradient.Stops.size());
  for (const TOrvelSvgGradientStop& stop : Gradient.Stops) {
    points.push_back(TOrvelColorPoint::Create(stop.Offset, SvgColorWithOpacity(stop.Color, Opacity)));
  }
  return points;
}

TOrvelColorPoints TOrvelSvgCanvasRenderer::ExpandSpread(const TOrvelColorPoints& Period, bool Reflect, double First,
                                                        int32_t Count) {
  TOrvelColorPoints points;
  points.reserve(static_cast<size_t>(Count) * Period.size());
  const float period = 1.0f / static_cast<float>(Count);
  for (int32_t i = 0; i < Count; ++i) {
    const float start = static_cast<float>(i) * period;
    // Reflected periods are the odd ones counted from the gradient's own (so -1 is odd).
    if (Reflect && std::fmod(First + i, 2.0) != 0) {
      for (auto point = Period.rbegin(); point != Period.rend(); ++point) {
        points.push_back(TOrvelColorPoint::Create((1 - point->Offset) * period + start, point->Color));
      }
    } else {
      for (const TOrvelColorPoint& point : Period) {
        points.push_back(TOrvelColorPoint::Create(point.Offset * period + start, point.Color));
      }
    }
  }
  return points;
}

TOrvelWebColor TOrvelSvgCanvasRenderer::FirstStopColor(const std::string& Server) {
  const TOrvelSvgGradient* gradient = ResolveGradient(Server);
  return gradient && !gradient->Stops.empty() ? gradient->Stops.front().Color : TOrvelWebColor::Transparent();
}

}  // namespace orvel
