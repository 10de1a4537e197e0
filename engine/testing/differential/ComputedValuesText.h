#pragma once
// Every field of an element's computed values as text, one "name value" line each, for tests and
// tools that compare two computations of the same element: equal texts, equal values. The text
// reads the values as their readers do (a keyword length by its keyword, not by the number it
// left behind), prints NaN as "nan" (which operator== never finds equal to itself) and describes
// background images by what they are (operator== never finds two images equal). The font is named
// by the caller, since two documents' handles of one font differ.
#include <functional>
#include <string>

#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelCssProperties;

// The name of the font behind a handle (0 for none).
using TOrvelFontNamer = std::function<std::string(TOrvelFontHandle font)>;

std::string ComputedValuesText(const TOrvelCssProperties& values, const TOrvelFontNamer& fontName);

}  // namespace orvel
