#pragma once
// Fitting a one-line label into a width: the font shrinks, down to a floor, and a text still too
// wide at the floor is cut after a whole character and ends in "…". The measure is the
// renderer's (the width in pixels of a text at a font size), so this stays free of any backend.

#include <functional>
#include <string>

struct FittedText {
    std::string text;
    float sizePx = 0;
};

using TextMeasure = std::function<float(const std::string& text, float sizePx)>;

// `minScale`: the smallest font allowed, as a share of `sizePx`.
FittedText fitText(const std::string& text, float widthPx, float sizePx, float minScale, const TextMeasure& measure);
