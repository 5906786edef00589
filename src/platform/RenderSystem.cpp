/*
 * Draws a frame in two passes. The world pass gathers the drawable components of active objects
 * into one list, sorts it by order and draws each item by its concrete type; the canvas pass then
 * walks each canvas's object tree over it. Without a main camera the world is skipped and the
 * canvases are drawn on black. The screen size must be refreshed before either pass, since the
 * pixel conversions depend on it. The point buffer is scratch shared by lines, trails and radial
 * images.
 */
#include "platform/RenderSystem.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/TextFit.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Rethrows a bad shape name with the object's path and the component's class, so that the mistake
// can be found in the content.
ShapeKind kindOf(const std::string& shape, const Component& c) {
    try {
        return shapeKindFromName(shape);
    } catch (const std::invalid_argument& e) {
        throw ContentError("object \"" + c.gameObject().path() + "\": " + c.className() + ": " + e.what());
    }
}

Color mix(Color a, Color b, float t) {
    return {interpolate(a.r, b.r, t), interpolate(a.g, b.g, t), interpolate(a.b, b.b, t), interpolate(a.a, b.a, t)};
}

Color faded(Color c, float k) { return {c.r, c.g, c.b, c.a * k}; }

// A control that takes no clicks: most of its colour gone to grey, and half see-through.
Color greyedOut(Color c) {
    // The grey is the colour's weighted brightness, and each channel moves three quarters of the
    // way to it. Pure red has a grey of 0.3, so it becomes 0.475 red with 0.225 green and blue.
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    auto toGrey = [grey](float v) { return v + (grey - v) * 0.75f; };
    return {toGrey(c.r), toGrey(c.g), toGrey(c.b), c.a * 0.55f};
}

// Anything but "left" and "right" is centred, an unknown word included.
TextAlign alignOf(const std::string& a) {
    if (a == "left") return TextAlign::left;
    if (a == "right") return TextAlign::right;
    return TextAlign::centre;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer) : engine_(engine), renderer_(renderer) {}

Vec2 RenderSystem::worldToPixels(const Camera& camera, Vec2 world) const {
    // The camera measures y from the bottom: on a screen 720 high, y 100 becomes 620.
    Vec2 s = camera.worldToScreen(world);
    return {s.x, static_cast<float>(engine_.screen.height) - s.y};
}

Vec2 RenderSystem::canvasToPixels(const Canvas& canvas, Vec2 p) const {
    float k = canvas.scale();
    // The scale comes before the flip: at scale 2 on a screen 720 high, (10, 20) becomes (20,
    // 680).
    return {p.x * k, static_cast<float>(engine_.screen.height) - p.y * k};
}

// Whether anything centred there and no wider than `extentPx` in any direction can touch the screen.
bool RenderSystem::onScreen(Vec2 centrePx, float extentPx) const {
    // The extent is allowed in full on both sides of the centre, which leaves room for rotation: a
    // turned square reaches about 0.71 of its side from its centre.
    const auto w = static_cast<float>(engine_.screen.width), h = static_cast<float>(engine_.screen.height);
    return centrePx.x + extentPx >= 0 && centrePx.x - extentPx <= w && centrePx.y + extentPx >= 0 && centrePx.y - extentPx <= h;
}

void RenderSystem::draw() {
    Vec2 out = renderer_.outputSize();
    // Set before anything is placed, because the y flip, the culling and view-filling quads read
    // it.
    engine_.screen = {static_cast<int>(out.x), static_cast<int>(out.y)};
    const Camera* camera = Camera::main(engine_);
    renderer_.beginFrame(camera ? camera->background : Color{0, 0, 0, 1});
    if (camera) {
        collectWorld();
        for (const WorldItem& item : items_) drawWorldItem(*camera, *item.component);
    }
    for (const Canvas* canvas : canvasesInDrawOrder(engine_)) drawCanvas(*canvas);
}

// ---- world ----

void RenderSystem::collectWorld() {
    // The list holds raw pointers, so it is built afresh in each frame that has a camera, just
    // before it is drawn.
    items_.clear();
    for (const auto& o : engine_.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            Component* p = c.get();
            if (auto* s = dynamic_cast<SpriteRenderer*>(p)) items_.push_back({s->sortingOrder, p});
            else if (auto* l = dynamic_cast<LineRenderer*>(p)) items_.push_back({l->sortingOrder, p});
            else if (auto* q = dynamic_cast<QuadRenderer*>(p)) items_.push_back({q->sortingOrder, p});
            else if (auto* t = dynamic_cast<TrailRenderer*>(p)) items_.push_back({t->sortingOrder, p});
            else if (auto* ps = dynamic_cast<ParticleSystem*>(p)) items_.push_back({ps->sortingOrder, p});
            else if (auto* tx = dynamic_cast<Text*>(p); tx && !enclosingCanvas(*o)) items_.push_back({tx->sortingOrder, p});
        }
    }
    // Stable: equal orders keep creation order.
    std::stable_sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) { return a.sortingOrder < b.sortingOrder; });
}

// Finds the concrete type again with the same casts as collectWorld, so a new kind of world
// renderer needs a branch in both.
void RenderSystem::drawWorldItem(const Camera& camera, Component& c) {
    float ppu = camera.pixelsPerUnit();
    Transform& tr = c.transform();
    if (auto* s = dynamic_cast<SpriteRenderer*>(&c)) {
        Vec3 scale = tr.lossyScale();
        // A mirrored object has a negative scale, but a size must be positive: size 1.5 at scale
        // -2 and 40 pixels per unit is 120 pixels.
        Vec2 size{s->size.x * std::abs(scale.x) * ppu, s->size.y * std::abs(scale.y) * ppu};
        // World angles turn counter-clockwise; the renderer's turn clockwise (y down).
        const Vec2 at = tr.transformPoint(s->offset) + drawOffset(c.gameObject());
        const Vec2 px = worldToPixels(camera, at);
        if (!onScreen(px, std::max(size.x, size.y))) return;  // pooled pickups wait far ahead by the hundred
        // Spin narrows the width after the culling test, which therefore judges the unspun size.
        size.x *= SpriteRenderer::spinShare(s->spin, engine_.time.time, at.x);
        renderer_.fillShape(kindOf(s->shape, c), px, size, -tr.rotation(), s->color, s->param);
    } else if (auto* q = dynamic_cast<QuadRenderer*>(&c)) {
        drawQuad(camera, *q);
    } else if (auto* l = dynamic_cast<LineRenderer*>(&c)) {
        points_.clear();
        for (Vec3 p : l->positions()) points_.push_back(worldToPixels(camera, p.xy()));
        renderer_.polyline(points_, l->width * ppu, l->material.color);
    } else if (auto* t = dynamic_cast<TrailRenderer*>(&c)) {
        // One segment per pair of points, thinning and fading towards the oldest.
        const auto& pts = t->points();
        for (std::size_t i = 1; i < pts.size(); ++i) {
            // The share of life left drives both width and alpha: a point aged 0.5 in a trail of 2
            // seconds gives 0.75 of each. A trail time of zero gives 0 and avoids the division.
            float left = t->time > 0 ? clamp01(1 - pts[i].age / t->time) : 0;
            points_.assign({worldToPixels(camera, pts[i - 1].position), worldToPixels(camera, pts[i].position)});
            // polyline turns the points into triangles before it returns, so the buffer can be
            // refilled for the next segment.
            renderer_.polyline(points_, t->width * left * ppu, faded(t->material.color, left));
        }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(&c)) {
        ShapeKind kind = kindOf(ps->shape, c);
        for (const auto& p : ps->particles()) {
            // Progress through life, 0 at birth and 1 at the end; a particle with no lifetime
            // counts as finished.
            float k = p.life > 0 ? clamp01(p.age / p.life) : 1;
            float size = interpolate(ps->startSize, ps->endSize, k) * ppu;
            const Vec2 px = worldToPixels(camera, p.position);
            if (!onScreen(px, size)) continue;
            renderer_.fillShape(kind, px, {size, size}, -p.rotation,
                                mix(ps->startColor, ps->endColor, k), defaultShapeParam(kind));
        }
    } else if (auto* tx = dynamic_cast<Text*>(&c)) {
        const float sizePx = tx->fontSize * ppu * std::abs(tr.lossyScale().y);
        // The glyphs are made at a stepped size and the ratio passed to text() restores the exact
        // one. A size of zero takes ratio 1 instead of dividing by zero.
        const float madePx = glyphSize(sizePx);
        renderer_.text(tx->text, worldToPixels(camera, tr.position().xy() + drawOffset(c.gameObject())), madePx,
                       tx->color, alignOf(tx->alignment), tx->bold, 0, madePx > 0 ? sizePx / madePx : 1);
    }
}

float RenderSystem::glyphSize(float sizePx) {
    constexpr float kStepsPerDoubling = 8;
    // Written as a negation so that NaN is returned unchanged too, along with sizes of 1 or less;
    // zero would have no finite logarithm.
    if (!(sizePx > 1)) return sizePx;
    // Rounds on a logarithmic scale, so the steps are equal ratios. For 100 pixels, log2 is 6.644,
    // or 53.15 steps; 53 steps give 98.7 pixels, and the caller stretches by about 1.013.
    return std::exp2(std::round(std::log2(sizePx) * kStepsPerDoubling) / kStepsPerDoubling);
}

void RenderSystem::drawQuad(const Camera& camera, const QuadRenderer& q) {
    if (q.material.color.a <= 0) return;  // a clear overlay costs a whole screen of blending for nothing
    Vec2 centre, size;
    float rotation = 0;
    Tiling tiling{{1, 1}, q.material.textureOffset};
    if (q.fillView) {
        // A view-filling quad ignores its transform and covers the screen wherever the camera is.
        size = {static_cast<float>(engine_.screen.width), static_cast<float>(engine_.screen.height)};
        centre = size * 0.5f;
        const float viewHeights = size.y > 0 ? size.x / size.y : 1;  // the view's width in view heights
        // Tiles are measured in view heights here: on a 1600 by 800 screen the view is 2 wide, so
        // a tile of 0.5 repeats 4 times across. A tile of zero or less stretches one copy over
        // that axis.
        tiling.repeats = {q.tile.x > 0 ? viewHeights / q.tile.x : 1, q.tile.y > 0 ? 1 / q.tile.y : 1};
    } else {
        const Transform& tr = q.transform();
        const Vec3 scale = tr.lossyScale();
        const Vec2 world{q.size.x * std::abs(scale.x), q.size.y * std::abs(scale.y)};
        size = world * camera.pixelsPerUnit();
        centre = worldToPixels(camera, tr.position().xy() + drawOffset(q.gameObject()));
        rotation = -tr.rotation();
        // Repeats come from the world size, not pixels, so zooming leaves them alone: a quad 10
        // units wide with tiles of 2.5 repeats 4 times.
        tiling.repeats = {q.tile.x > 0 ? world.x / q.tile.x : 1, q.tile.y > 0 ? world.y / q.tile.y : 1};
    }
    if (q.pattern.empty()) {
        // Parameter 1 lets fillShape cut an unturned box to the screen, which a very large quad
        // needs to be drawn at all.
        renderer_.fillShape(ShapeKind::box, centre, size, rotation, q.material.color, 1);
        return;
    }
    try {
        renderer_.patternQuad(q.pattern, centre, size, rotation, tiling, q.material.color);
    } catch (const std::invalid_argument& e) {
        throw ContentError("object \"" + q.gameObject().path() + "\": QuadRenderer: " + e.what());
    }
}

// ---- canvases ----

void RenderSystem::drawCanvas(const Canvas& canvas) { drawUiTree(canvas.gameObject(), canvas, true); }

// Draws an object before its children, so children lie over their parent. An inactive or destroyed
// object hides its whole subtree, while one without a UiRect draws nothing itself but still has
// its children visited.
void RenderSystem::drawUiTree(GameObject& o, const Canvas& canvas, bool isRoot, bool disabled) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (!isRoot && o.getComponent<Canvas>()) return;  // drawn in its own turn
    // Set before the element is drawn, so the button itself is greyed as well. The flag is passed
    // down by value: siblings are unaffected, and an interactable button nested inside does not
    // clear it.
    if (const Button* b = o.getComponent<Button>(); b && !b->interactable) disabled = true;
    if (o.getComponent<UiRect>()) drawUiElement(o, canvas, disabled);
    for (GameObject* c : o.children()) drawUiTree(*c, canvas, false, disabled);
}

// Layers the element's parts in a fixed order: image, slider knob, text, input field, then shine,
// later ones covering earlier ones. The object must have a UiRect, which drawUiTree checks.
void RenderSystem::drawUiElement(GameObject& o, const Canvas& canvas, bool disabled) {
    auto look = [disabled](Color c) { return disabled ? greyedOut(c) : c; };
    const UiRect& ui = *o.getComponent<UiRect>();
    const Rect r = ui.rect();
    const UiTurn turn = ui.drawnTurn();
    const float k = canvas.scale();
    // A point of the element's unturned rectangle, where it lands on the screen.
    auto at = [&](Vec2 p) { return canvasToPixels(canvas, turn.apply(p)); };
    const Vec2 centre = at(r.center());
    const Vec2 size = r.size() * k;
    const float rotation = -turn.degrees;  // the renderer turns clockwise (y down)

    if (const Image* image = o.getComponent<Image>(); image && image->enabled()) {
        const Color color = look(image->color);
        ShapeKind kind = kindOf(image->shape, *image);
        float fill = image->fillAmount();
        if (image->fillMethod == "radial" && fill < 1) {
            // A thick arc from twelve o'clock clockwise, as wide as the radius: a pie.
            float radius = std::min(r.size().x, r.size().y) / 2;
            // The line is centred half a band inside the edge. With radius 50, a ring parameter of
            // 0.3 gives a band of 15 covering 35 to 50; a pie's band of 50 covers everything from
            // the centre out.
            float band = kind == ShapeKind::ring ? radius * image->param : radius;
            int steps = std::max(2, static_cast<int>(48 * fill));
            points_.clear();
            for (int i = 0; i <= steps; ++i) {
                // Angles here are counter-clockwise with y up, so subtracting runs clockwise from
                // the top: a fill of 0.25 ends at 0 degrees, three o'clock, after 12 steps.
                float a = (90 - 360 * fill * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
                points_.push_back(at(r.center() + Vec2{std::cos(a), std::sin(a)} * (radius - band / 2)));
            }
            renderer_.polyline(points_, band * k, color);
        } else if (kind == ShapeKind::box) {
            // A box keeps its full size and hands the fill over as the shape parameter, unlike the
            // other shapes below.
            renderer_.fillShape(kind, centre, size, rotation, color, fill);
        } else if (fill > 0) {
            // Horizontal: the shape shrinks towards its left edge.
            const Vec2 part{r.size().x * fill, r.size().y};
            // Moving the centre holds the left edge still: a rectangle from x 100, 200 wide and a
            // quarter full, becomes 50 wide centred on 125.
            renderer_.fillShape(kind, at({r.min.x + part.x / 2, r.center().y}), part * k, rotation, color, image->param);
        }
    }
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) {
        float span = s->maxValue - s->minValue;
        // On a slider from 0 to 10, value 2.5 puts the knob a quarter of the way along. An empty
        // range leaves it at the start.
        float t = span > 0 ? (s->value() - s->minValue) / span : 0;
        if (size.y > size.x) {  // a tall slider runs from bottom to top
            renderer_.fillShape(ShapeKind::circle, at({r.center().x, r.min.y + r.size().y * t}), {size.x * 1.8f, size.x * 1.8f}, 0,
                                Color{1, 1, 1, 1}, 0);
        } else {
            renderer_.fillShape(ShapeKind::circle, at({r.min.x + r.size().x * t, r.center().y}), {size.y, size.y}, 0,
                                Color{1, 1, 1, 1}, 0);
        }
    }
    if (const Text* t = o.getComponent<Text>(); t && t->enabled()) {
        TextAlign align = alignOf(t->alignment);
        const float x = align == TextAlign::left ? r.min.x : align == TextAlign::right ? r.max.x : r.center().x;
        const float scale = std::abs(o.transform().lossyScale().y);
        // The glyphs are made at the text's own size and stretched with the element's scale (a
        // pop's overshoot); an element made much larger (a menu laid out for a portrait screen)
        // has its glyphs made near its drawn size, so that they stay sharp.
        auto draw = [&](const std::string& text, float sizePx) {
            // Text of 20 pixels at scale 1.5 is wanted at 30: glyphs are made at about 29.3 and
            // stretched by 1.02. At scale 1.1 they are made at 20 and stretched by 1.1.
            const float madePx = scale >= kSharpTextScale ? glyphSize(sizePx * scale) : sizePx;
            renderer_.text(text, at({x, r.center().y}), madePx, look(t->color), align, t->bold, rotation,
                           madePx > 0 ? sizePx * scale / madePx : scale);
        };
        if (t->fitWidth && scale > 0) {
            // The width is divided by the scale because the fitted text is stretched afterwards:
            // 300 pixels at scale 1.5 leave 200 to fit into. The test above keeps a zero scale out
            // of the division.
            const FittedText fit = fitText(t->text, r.size().x * k / scale, t->fontSize * k, 0.6f,
                                           [&](const std::string& text, float px) { return renderer_.textWidth(text, px, t->bold); });
            draw(fit.text, fit.sizePx);
        } else {
            draw(t->text, t->fontSize * k);
        }
    }
    if (const InputField* f = o.getComponent<InputField>(); f && f->enabled() && !o.getComponent<Text>()) {
        // Inset and sized as a label in the field would be (its placeholder's place), and shrunk
        // to fit a long name rather than run past the field's edge.
        const std::string shown = f->focused ? f->text + "|" : f->text;
        const float inset = 0.2f * size.y;
        // The inset is taken off both ends: a field of 200 by 40 pixels has insets of 8, leaving
        // 184 for text that starts at 18.4 pixels.
        const FittedText fit = fitText(shown, size.x - 2 * inset, size.y * 0.46f, 0.6f,
                                       [&](const std::string& text, float px) { return renderer_.textWidth(text, px, false); });
        renderer_.text(fit.text, at({r.min.x + 0.2f * r.size().y, r.center().y}), fit.sizePx, Color{0, 0, 0, 1}, TextAlign::left,
                       false, rotation);
    }
    if (const ShineEffect* s = o.getComponent<ShineEffect>(); s && s->enabled() && s->sweep() >= 0) {
        // A slanted glint that stays inside the element's height.
        constexpr float kSlant = 20;
        const float width = std::min(size.x * 0.07f, size.y * 0.3f);
        // A box tilted by the slant stands width * sin + height * cos tall; solving that for the
        // element's height gives this. An element of 200 by 60 gets a glint 14 wide and about 58.8
        // long.
        const float height = (size.y - width * std::sin(kSlant * kDegToRad)) / std::cos(kSlant * kDegToRad);
        renderer_.fillShape(ShapeKind::box, at({r.min.x + r.size().x * s->sweep(), r.center().y}), {width, height},
                            rotation - kSlant, Color{1, 1, 1, 0.45f}, 1);
    }
}
