#pragma once
// The drawing backend: one window, filled shapes, thick polylines and text, all in screen
// pixels (origin top-left, y down). The engine turns world and UI positions into pixels first.
//
// A frame is beginFrame, any number of draws in back-to-front order, then endFrame.
// Shape and polyline draws in a row go to the GPU as one batch; a text draw ends the batch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Shapes.h"
#include "platform/Tiling.h"

struct RendererSettings {
    std::string title = "Inkroll";
    int width = 1280;  // window size in screen coordinates; on high-DPI screens the drawable is larger
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // Debian fonts-dejavu-core
    std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    int textCacheCapacity = 256;  // rendered text lines kept; the least recently drawn go first
};

enum class TextAlign { left, centre, right };

// What the render target holds: 4 bytes per pixel (r, g, b, a), rows from the top.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Color at(int x, int y) const;  // components 0..1
};

class Renderer {
public:
    // Opens the window and its renderer and loads both fonts. Throws std::runtime_error with
    // SDL's reason when any of them fails. On X11 the GL context comes through EGL when it can
    // (the same driver and pictures, a shorter start), else through GLX.
    explicit Renderer(const RendererSettings& settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void beginFrame(Color clear);

    // One shape; see Shapes.h for the shapes, their box and their parameter.
    void fillShape(ShapeKind kind, Vec2 centrePx, Vec2 sizePx, float rotationDeg, Color color, float param);

    void polyline(const std::vector<Vec2>& pointsPx, float widthPx, Color color);

    // A quad showing a pattern made in code (Patterns.h), repeated and shifted as `tiling` says,
    // tinted by `color`. Each pattern is made once, at its first draw; an unknown name throws
    // std::invalid_argument.
    void patternQuad(const std::string& pattern, Vec2 centrePx, Vec2 sizePx, float rotationDeg, const Tiling& tiling,
                     Color color);

    // `anchorPx` is the middle of the text's height, and its left end, middle or right end as
    // `align` says. Lines break at '\n'. `sizePx` is the font size, rounded to whole pixels.
    // The lines are then stretched by `scale` and turned clockwise by `rotationDeg` about the
    // anchor (a popping, swinging panel's text), without rendering the glyphs again.
    void text(const std::string& utf8, Vec2 anchorPx, float sizePx, Color color, TextAlign align, bool bold,
              float rotationDeg = 0, float scale = 1);

    // The width in pixels of the text's widest line, as text() would draw it.
    float textWidth(const std::string& utf8, float sizePx, bool bold);

    void endFrame();  // shows the frame

    Vec2 outputSize() const;  // drawable size in whole pixels (larger than the window on high-DPI screens)

    // Read the frame drawn so far; call them after the draws and before endFrame.
    PixelImage readPixels();
    void saveScreenshot(const std::string& path);  // PNG; throws std::runtime_error on failure

    int cachedTextCount() const;  // rendered text lines held, at most textCacheCapacity
    int fontOpens() const;        // fonts opened so far: once per size and weight while they stay cached
    std::string backendName() const;  // SDL's name of the renderer drawing ("opengl", "software", ...)

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
