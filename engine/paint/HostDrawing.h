#pragma once
// How a document host puts its list markers and background layers on a canvas. The view's host
// and the test host both draw this way, so a test that paints through the test host sees the calls
// the product makes.
#include "engine/paint/Background.h"
#include "engine/paint/Canvas.h"
#include "engine/paint/Container.h"
#include "engine/paint/GradientLayer.h"

namespace orvel {

// The marker's image (the host's handle of its ImageUrl; 0 for none or one that did not load)
// stretched over Pos; else circle (stroked, width 1), disc and square in the square of side
// min(Pos.Width, Pos.Height) at Pos's top-left; any other type as the decimal Index and "." in the
// marker's font, nothing without one.
void DrawListMarkerOn(TOrvelCanvas& canvas, const TOrvelListMarker& marker, TOrvelImageHandle image);

// The background colour over the border box with its radii, clipped to the clip box; nothing for
// alpha 0.
void DrawBackgroundColorOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& color);

// A gradient over the image rectangle, with the layer's radii, clipped to the clip box.
void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelLinearGradientLayer& gradient);
void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelRadialGradientLayer& gradient);
void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, const TOrvelConicGradientLayer& gradient);

// The image stretched over the image rectangle, or tiled through it in the layer's repeat
// directions, clipped to the clip box and its rounded corners (as a path: a canvas's rectangle
// clip may ignore radii). Nothing for image 0 or an image rectangle without area.
void DrawBackgroundImageOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, TOrvelImageHandle image);

}  // namespace orvel
