// Shapes and polylines are tessellated on the CPU (Shapes.h) into one vertex buffer that is
// handed to SDL_RenderGeometry whenever something else must be drawn over it, or at the end of
// the frame. Buffers are cleared, never freed, so a steady frame allocates nothing for geometry.
//
// Text is rendered white by SDL_ttf, once per (line, size, weight), and tinted when drawn, so a
// fading or flashing label does not fill the cache. Both the fonts (one per size and weight) and
// the rendered lines live in small least-recently-used caches, so a score that changes every
// frame, or a label whose size is animated, keeps memory bounded.

#include "platform/Renderer.h"

#include "platform/Patterns.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <SDL_image.h>
#endif

#include <algorithm>
#include <chrono>
#include <list>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// Distinct (size, weight) pairs kept open, about 200 KB each. A screen draws a dozen or more
// (the menu: 11 at its first frame); fewer than it draws and every frame opens them again.
constexpr size_t kFontCacheCapacity = 24;
constexpr int kFirstFontSizePx = 24;      // opened at start to check the font files

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

template <auto destroy>
struct Destroyer {
    template <class T>
    void operator()(T* p) const { destroy(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, Destroyer<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, Destroyer<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, Destroyer<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, Destroyer<SDL_FreeSurface>>;
using FontPtr = std::unique_ptr<TTF_Font, Destroyer<TTF_CloseFont>>;

// Holds SDL's video subsystem for the renderer's lifetime; SDL counts the users of a subsystem,
// so the engine's input and audio can hold their own.
struct VideoSubsystem {
    VideoSubsystem() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start SDL video");
    }
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

struct FontLibrary {  // TTF_Init and TTF_Quit are counted too
    FontLibrary() {
        if (TTF_Init() != 0) fail("cannot start SDL_ttf");
    }
    ~FontLibrary() { TTF_Quit(); }
};

// A map that keeps at most `capacity` entries, dropping the least recently used to make room.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(size_t maxEntries) : capacity(std::max<size_t>(1, maxEntries)) {}

    Value* find(const Key& key) {
        auto found = index.find(key);
        if (found == index.end()) return nullptr;
        items.splice(items.begin(), items, found->second);
        return &found->second->second;
    }

    Value& insert(Key key, Value value) {
        if (items.size() >= capacity) {
            index.erase(items.back().first);
            items.pop_back();
        }
        items.emplace_front(std::move(key), std::move(value));
        index.emplace(items.front().first, items.begin());
        return items.front().second;
    }

    size_t size() const { return items.size(); }

private:
    using Items = std::list<std::pair<Key, Value>>;
    size_t capacity;
    Items items;  // most recently used first
    std::unordered_map<Key, typename Items::iterator, Hash> index;
};

struct TextKey {
    std::string line;
    int sizePx;
    bool bold;
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        return std::hash<std::string>{}(k.line) ^ (std::hash<int>{}(k.sizePx * 2 + (k.bold ? 1 : 0)) << 1);
    }
};

struct RenderedLine {
    TexturePtr texture;  // none when SDL_ttf could not render the line; it is then skipped
    float width = 0, height = 0;
};

std::uint8_t toByte(float component) { return static_cast<std::uint8_t>(std::lround(clamp01(component) * 255)); }

SDL_Color toSdl(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

}  // namespace

Color PixelImage::at(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

struct Renderer::Impl {
    RendererSettings settings;
    // The GL context comes through EGL; asked for before the video subsystem starts, which reads
    // the hint then, and false again when the window had to be opened through GLX.
    bool viaEgl = asksForEgl();
    VideoSubsystem video;
    FontLibrary fontLibrary;
    WindowPtr window;
    RendererPtr renderer;
    LruCache<int, FontPtr> fonts{kFontCacheCapacity};  // keyed by size * 2 + bold
    int fontOpens = 0;
    // Frame pacing where vsync does not hold the presents (pace()).
    static constexpr int kQuickPresentsToPace = 8;
    std::chrono::steady_clock::duration refresh = std::chrono::microseconds(16667);
    std::chrono::steady_clock::time_point lastShown;
    int presents = 0, quickPresents = 0;
    bool pacing = false;
    LruCache<TextKey, RenderedLine, TextKeyHash> lines;
    std::vector<Vec2> triangles;   // scratch for one draw's tessellation
    std::vector<SDL_Vertex> batch;  // geometry not yet sent to SDL
    std::unordered_map<std::string, TexturePtr> patterns;  // made at their first draw, kept
    std::vector<TexturedVertex> pieces;  // scratch for one pattern quad
    std::vector<SDL_Vertex> textured;

    explicit Impl(const RendererSettings& s)
        : settings(s), lines(static_cast<size_t>(std::max(1, s.textCacheCapacity))) {
#ifdef __EMSCRIPTEN__
        // Everything is drawn in order, with no depth test: the page's WebGL context goes without
        // the depth buffer the browser would otherwise keep and clear at every frame.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
        open(s);
        if (viaEgl && !drawsWithGl()) {
            // This system's EGL gives no GL renderer: open the window again the default way. The
            // video subsystem is started again too, since SDL keeps the GL loader it chose (the
            // game's one window is its only user; with another window open the retry gets
            // whatever renderer SDL still can make).
            renderer.reset();
            window.reset();
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
            viaEgl = false;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start SDL video");
            open(s);
        }
        if (!renderer) fail("cannot create the renderer");
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(window.get(), &mode) == 0 && mode.refresh_rate > 0)
            refresh = std::chrono::microseconds(1000000 / mode.refresh_rate);
        font(kFirstFontSizePx, false);
        font(kFirstFontSizePx, true);
    }

    void open(const RendererSettings& s) {
        Uint32 windowFlags = SDL_WINDOW_ALLOW_HIGHDPI | (s.resizable ? SDL_WINDOW_RESIZABLE : 0);
        window.reset(SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                      s.height, windowFlags));
        if (!window) fail("cannot open the window");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }

    // On X11, SDL makes GL contexts through GLX unless told otherwise before its video starts, and
    // GLX's loading sets up the driver a first time only to read its extensions: 30-40 ms of the
    // window's start on a software GL. Through EGL the same driver gives the same GL renderer
    // without it. Other video drivers never read the hint. Not when the player's environment
    // chose the GL interface or the renderer itself.
    static bool asksForEgl() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        if (SDL_getenv(SDL_HINT_VIDEO_X11_FORCE_EGL) || SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
        return SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1") == SDL_TRUE;
#endif
    }

    bool drawsWithGl() const {
        SDL_RendererInfo info{};
        return renderer && SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.name &&
               std::string_view(info.name) == "opengl";
    }

    TTF_Font* font(int sizePx, bool bold) {
        int key = sizePx * 2 + (bold ? 1 : 0);
        if (FontPtr* cached = fonts.find(key)) return cached->get();
        const std::string& path = bold ? settings.boldFontPath : settings.fontPath;
        FontPtr opened(TTF_OpenFont(path.c_str(), sizePx));
        if (!opened) fail("cannot open the font " + path);
        ++fontOpens;
        return fonts.insert(key, std::move(opened)).get();
    }

    const RenderedLine& line(std::string_view text, int sizePx, bool bold) {
        TextKey key{std::string(text), sizePx, bold};
        if (RenderedLine* cached = lines.find(key)) return *cached;
        RenderedLine rendered;
        SurfacePtr surface(TTF_RenderUTF8_Blended(font(sizePx, bold), key.line.c_str(), {255, 255, 255, 255}));
        if (surface) rendered.texture.reset(SDL_CreateTextureFromSurface(renderer.get(), surface.get()));
        if (rendered.texture) {
            rendered.width = static_cast<float>(surface->w);
            rendered.height = static_cast<float>(surface->h);
        } else {
            SDL_Log("text \"%s\" cannot be drawn: %s", key.line.c_str(), SDL_GetError());
        }
        return lines.insert(std::move(key), std::move(rendered));
    }

    // `top` is the line's top before stretching; `anchor` is the point it stretches and turns about.
    void drawLine(std::string_view text, float x, float top, int sizePx, Color color, TextAlign align, bool bold,
                  Vec2 anchor, float rotationDeg, float scale) {
        if (text.empty()) return;
        const RenderedLine& rendered = line(text, sizePx, bold);
        if (!rendered.texture) return;
        float left = align == TextAlign::left ? x : align == TextAlign::centre ? x - rendered.width / 2 : x - rendered.width;
        SDL_Color tint = toSdl(color);
        SDL_SetTextureColorMod(rendered.texture.get(), tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(rendered.texture.get(), tint.a);
        if (rotationDeg == 0 && scale == 1) {
            // Whole-pixel positions keep the glyphs crisp.
            SDL_FRect dest{std::round(left), std::round(top), rendered.width, rendered.height};
            SDL_RenderCopyF(renderer.get(), rendered.texture.get(), nullptr, &dest);
            return;
        }
        SDL_FRect dest{anchor.x + (left - anchor.x) * scale, anchor.y + (top - anchor.y) * scale, rendered.width * scale,
                       rendered.height * scale};
        SDL_FPoint about{anchor.x - dest.x, anchor.y - dest.y};
        SDL_RenderCopyExF(renderer.get(), rendered.texture.get(), nullptr, &dest, rotationDeg, &about, SDL_FLIP_NONE);
    }

    void batchTriangles(Color color) {
        SDL_Color c = toSdl(color);
        for (Vec2 v : triangles) batch.push_back({{v.x, v.y}, c, {0, 0}});
    }

    SDL_Texture* pattern(const std::string& name) {
        if (auto found = patterns.find(name); found != patterns.end()) return found->second.get();
        PixelImage image = makePattern(name);
        TexturePtr texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                             image.height));
        if (!texture || SDL_UpdateTexture(texture.get(), nullptr, image.rgba.data(), image.width * 4) != 0)
            fail("cannot make the pattern " + name);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        return patterns.emplace(name, std::move(texture)).first->second.get();
    }

    // With vsync asked for, a frame is shown at most once per display refresh. Software GL
    // through EGL on X11 takes the swap interval and still presents at once (GLX paces it): the
    // game would then spin through frames as fast as it can draw them, a core at full load for
    // nothing. So with an EGL context, after several frames in a row are shown less than 3/4 of
    // a refresh apart, which no vsynced display allows, the frames are paced here instead. A
    // display that does not say its refresh rate (Xvfb) is taken as 60 Hz. Not in a browser:
    // its animation frames pace the page.
    void pace() {
#ifndef __EMSCRIPTEN__
        if (!settings.vsync || !viaEgl) return;
        const auto now = std::chrono::steady_clock::now();
        if (pacing) {
            // On a grid of refreshes, as a display would show them: a frame a little late is
            // made up by the next; one later than a whole refresh starts the grid again.
            const auto due = lastShown + refresh;
            if (now < due) std::this_thread::sleep_until(due);
            lastShown = now - due > refresh ? now : due;
            return;
        }
        if (presents++ > 0 && now - lastShown < refresh * 3 / 4) ++quickPresents;
        else quickPresents = 0;
        pacing = quickPresents >= kQuickPresentsToPace;
        lastShown = now;
#endif
    }

    void flush() {
        if (batch.empty()) return;
        SDL_RenderGeometry(renderer.get(), nullptr, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
        batch.clear();
    }

    void read(Uint32 format, int bytesPerPixel, int width, int height, std::vector<std::uint8_t>& into) {
        flush();
        into.resize(static_cast<size_t>(width) * height * bytesPerPixel);
        if (SDL_RenderReadPixels(renderer.get(), nullptr, format, into.data(), width * bytesPerPixel) != 0) {
            fail("cannot read the frame back");
        }
    }
};

Renderer::Renderer(const RendererSettings& settings) : impl(std::make_unique<Impl>(settings)) {}

Renderer::~Renderer() = default;

void Renderer::beginFrame(Color clear) {
    impl->batch.clear();
    SDL_Color c = toSdl(clear);
    SDL_SetRenderDrawColor(impl->renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(impl->renderer.get());
}

void Renderer::fillShape(ShapeKind kind, Vec2 centrePx, Vec2 sizePx, float rotationDeg, Color color, float param) {
    if (kind == ShapeKind::box && rotationDeg == 0 && param >= 1) {
        // A box far larger than the screen (the ground, a band) is cut to the screen first: the
        // rasteriser loses vertices millions of pixels away and would draw nothing.
        const Vec2 out = outputSize();
        const Vec2 lo = Vec2{std::max(centrePx.x - sizePx.x / 2, -1.0f), std::max(centrePx.y - sizePx.y / 2, -1.0f)};
        const Vec2 hi = Vec2{std::min(centrePx.x + sizePx.x / 2, out.x + 1), std::min(centrePx.y + sizePx.y / 2, out.y + 1)};
        if (hi.x <= lo.x || hi.y <= lo.y) return;
        centrePx = (lo + hi) * 0.5f;
        sizePx = hi - lo;
    }
    impl->triangles.clear();
    appendShapeTriangles(impl->triangles, kind, centrePx, sizePx, rotationDeg, param);
    impl->batchTriangles(color);
}

void Renderer::polyline(const std::vector<Vec2>& pointsPx, float widthPx, Color color) {
    impl->triangles.clear();
    appendPolylineTriangles(impl->triangles, pointsPx, widthPx);
    impl->batchTriangles(color);
}

void Renderer::patternQuad(const std::string& pattern, Vec2 centrePx, Vec2 sizePx, float rotationDeg,
                           const Tiling& tiling, Color color) {
    SDL_Texture* texture = impl->pattern(pattern);
    impl->pieces.clear();
    appendTiledQuad(impl->pieces, centrePx, sizePx, rotationDeg, tiling, outputSize());
    if (impl->pieces.empty()) return;
    impl->flush();  // the quad goes over the shapes drawn before it
    SDL_Color tint = toSdl(color);
    impl->textured.clear();
    for (const TexturedVertex& v : impl->pieces)
        impl->textured.push_back({{v.position.x, v.position.y}, tint, {v.uv.x, v.uv.y}});
    SDL_RenderGeometry(impl->renderer.get(), texture, impl->textured.data(), static_cast<int>(impl->textured.size()),
                       nullptr, 0);
}

void Renderer::text(const std::string& utf8, Vec2 anchorPx, float sizePx, Color color, TextAlign align, bool bold,
                    float rotationDeg, float scale) {
    if (utf8.empty()) return;
    impl->flush();  // text goes over the shapes drawn before it
    int size = std::max(1, nearest(sizePx));
    TTF_Font* font = impl->font(size, bold);
    auto lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    auto breaks = static_cast<float>(std::count(utf8.begin(), utf8.end(), '\n'));
    float top = anchorPx.y - (breaks * lineSkip + static_cast<float>(TTF_FontHeight(font))) / 2;

    std::string_view rest = utf8;
    for (;;) {
        size_t end = rest.find('\n');
        impl->drawLine(rest.substr(0, end), anchorPx.x, top, size, color, align, bold, anchorPx, rotationDeg, scale);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        top += lineSkip;
    }
}

float Renderer::textWidth(const std::string& utf8, float sizePx, bool bold) {
    TTF_Font* font = impl->font(std::max(1, nearest(sizePx)), bold);
    int widest = 0;
    std::string_view rest = utf8;
    for (;;) {
        const size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return static_cast<float>(widest);
}

void Renderer::endFrame() {
    impl->flush();
    SDL_RenderPresent(impl->renderer.get());
    impl->pace();
}

Vec2 Renderer::outputSize() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(impl->renderer.get(), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

PixelImage Renderer::readPixels() {
    Vec2 size = outputSize();
    PixelImage image;
    image.width = static_cast<int>(size.x);
    image.height = static_cast<int>(size.y);
    impl->read(SDL_PIXELFORMAT_RGBA32, 4, image.width, image.height, image.rgba);
    return image;
}

void Renderer::saveScreenshot(const std::string& path) {
#ifdef __EMSCRIPTEN__
    // The page has no files worth writing to: the browser takes the page's screenshots.
    throw std::runtime_error("cannot save the screenshot " + path + ": screenshots are the browser's in a web page");
#else
    // Read as RGB so the file is opaque whatever alpha the window's buffer keeps.
    Vec2 size = outputSize();
    int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    std::vector<std::uint8_t> rgb;
    impl->read(SDL_PIXELFORMAT_RGB24, 3, width, height, rgb);
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24));
    if (!surface) fail("cannot prepare the screenshot " + path);
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) fail("cannot save the screenshot " + path);
#endif
}

int Renderer::cachedTextCount() const { return static_cast<int>(impl->lines.size()); }

int Renderer::fontOpens() const { return impl->fontOpens; }

std::string Renderer::backendName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(impl->renderer.get(), &info) == 0 && info.name ? info.name : "";
}
