#pragma once
// Orvel.Gradient, the reading side: one component value of an image-valued property
// (background-image and the like) as an image value (engine/base/Gradient.h): none, a url()
// image, or one of the six gradient functions with its prelude (direction, or shape, size and
// position, or start angle and position; colour interpolation) and its colour stops and hints.
//
// The declared values keep background images as raw tokens; the computed values read them here.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/base/Gradient.h"
#include "engine/css/CssTokenList.h"

namespace orvel {

// The interned id of a gradient function's name in any ASCII case (linear-gradient,
// repeating-linear-gradient, radial-gradient, repeating-radial-gradient, conic-gradient,
// repeating-conic-gradient); 0 for any other name.
int32_t GradientTypeIdOf(std::string_view functionName);

// "none" in any case (an image of kind none), a url token or url()/src() around one string, or a
// gradient function; null for anything else, the null token included.
std::unique_ptr<TOrvelImage> ParseCssImage(TOrvelCssToken token);

// A gradient function into the gradient; false, leaving it unreliable, when the token is no
// gradient function or its arguments are refused. The arguments are comma-separated groups: an
// optional prelude, then at least two groups of colour stops (a colour alone or with one or two
// positions) with at most one hint (a position alone) between two of them. Positions are lengths
// and percentages, for conic gradients angles and percentages of a turn.
bool ParseCssGradient(TOrvelCssToken token, TOrvelGradient& gradient);

}  // namespace orvel
