#include "platform/TextFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

FittedText fitText(const std::string& text, float widthPx, float sizePx, float minScale, const TextMeasure& measure) {
    FittedText fit{text, sizePx};
    if (text.empty() || widthPx <= 0) return fit;
    const float full = measure(text, sizePx);
    if (full <= widthPx) return fit;

    // Widths grow about in step with the size: start there, then go down whole pixels (the
    // renderer draws whole-pixel sizes).
    const float floorPx = std::max(1.0f, std::ceil(sizePx * minScale));
    float size = std::clamp(std::floor(sizePx * widthPx / full), floorPx, sizePx);
    while (size > floorPx && measure(text, size) > widthPx) size -= 1;
    fit.sizePx = size;
    if (measure(text, size) <= widthPx) return fit;

    // The longest start that fits with the ellipsis, cut between characters, never inside one.
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    auto cutAt = [&](std::size_t bytes) {
        std::string s = text.substr(0, bytes);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s + "\u2026";
    };
    std::size_t lo = 0, hi = cuts.size();  // cuts[0, lo) fit; cuts[hi, end) do not
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (measure(cutAt(cuts[mid]), size) <= widthPx) lo = mid + 1;
        else hi = mid;
    }
    fit.text = lo == 0 ? std::string("\u2026") : cutAt(cuts[lo - 1]);
    return fit;
}
