#include "platform/RenderSystem.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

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

TextAlign alignOf(const std::string& a) {
    if (a == "left") return TextAlign::left;
    if (a == "right") return TextAlign::right;
    return TextAlign::centre;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer) : engine_(engine), renderer_(renderer) {}

Vec2 RenderSystem::worldToPixels(const Camera& camera, Vec2 world) const {
    Vec2 s = camera.worldToScreen(world);
    return {s.x, static_cast<float>(engine_.screen.height) - s.y};
}

Vec2 RenderSystem::canvasToPixels(const Canvas& canvas, Vec2 p) const {
    float k = canvas.scale();
    return {p.x * k, static_cast<float>(engine_.screen.height) - p.y * k};
}

void RenderSystem::draw() {
    Vec2 out = renderer_.outputSize();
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

void RenderSystem::drawWorldItem(const Camera& camera, Component& c) {
    float ppu = camera.pixelsPerUnit();
    Transform& tr = c.transform();
    if (auto* s = dynamic_cast<SpriteRenderer*>(&c)) {
        Vec3 scale = tr.lossyScale();
        Vec2 size{s->size.x * std::abs(scale.x) * ppu, s->size.y * std::abs(scale.y) * ppu};
        // World angles turn counter-clockwise; the renderer's turn clockwise (y down).
        const Vec2 at = tr.transformPoint(s->offset) + drawOffset(c.gameObject());
        renderer_.fillShape(kindOf(s->shape, c), worldToPixels(camera, at), size, -tr.rotation(), s->color, s->param);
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
            float left = t->time > 0 ? clamp01(1 - pts[i].age / t->time) : 0;
            points_.assign({worldToPixels(camera, pts[i - 1].position), worldToPixels(camera, pts[i].position)});
            renderer_.polyline(points_, t->width * left * ppu, faded(t->material.color, left));
        }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(&c)) {
        ShapeKind kind = kindOf(ps->shape, c);
        for (const auto& p : ps->particles()) {
            float k = p.life > 0 ? clamp01(p.age / p.life) : 1;
            float size = interpolate(ps->startSize, ps->endSize, k) * ppu;
            renderer_.fillShape(kind, worldToPixels(camera, p.position), {size, size}, -p.rotation,
                                mix(ps->startColor, ps->endColor, k), defaultShapeParam(kind));
        }
    } else if (auto* tx = dynamic_cast<Text*>(&c)) {
        renderer_.text(tx->text, worldToPixels(camera, tr.position().xy() + drawOffset(c.gameObject())), tx->fontSize * ppu * std::abs(tr.lossyScale().y),
                       tx->color, alignOf(tx->alignment), tx->bold);
    }
}

void RenderSystem::drawQuad(const Camera& camera, const QuadRenderer& q) {
    if (q.material.color.a <= 0) return;  // a clear overlay costs a whole screen of blending for nothing
    Vec2 centre, size;
    float rotation = 0;
    Tiling tiling{{1, 1}, q.material.textureOffset};
    if (q.fillView) {
        size = {static_cast<float>(engine_.screen.width), static_cast<float>(engine_.screen.height)};
        centre = size * 0.5f;
        const float viewHeights = size.y > 0 ? size.x / size.y : 1;  // the view's width in view heights
        tiling.repeats = {q.tile.x > 0 ? viewHeights / q.tile.x : 1, q.tile.y > 0 ? 1 / q.tile.y : 1};
    } else {
        const Transform& tr = q.transform();
        const Vec3 scale = tr.lossyScale();
        const Vec2 world{q.size.x * std::abs(scale.x), q.size.y * std::abs(scale.y)};
        size = world * camera.pixelsPerUnit();
        centre = worldToPixels(camera, tr.position().xy() + drawOffset(q.gameObject()));
        rotation = -tr.rotation();
        tiling.repeats = {q.tile.x > 0 ? world.x / q.tile.x : 1, q.tile.y > 0 ? world.y / q.tile.y : 1};
    }
    if (q.pattern.empty()) {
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

void RenderSystem::drawUiTree(GameObject& o, const Canvas& canvas, bool isRoot) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (!isRoot && o.getComponent<Canvas>()) return;  // drawn in its own turn
    if (o.getComponent<UiRect>()) drawUiElement(o, canvas);
    for (GameObject* c : o.children()) drawUiTree(*c, canvas, false);
}

void RenderSystem::drawUiElement(GameObject& o, const Canvas& canvas) {
    Rect r = o.getComponent<UiRect>()->rect();
    float k = canvas.scale();
    Vec2 centre = canvasToPixels(canvas, r.center());
    Vec2 size = r.size() * k;
    float rotation = -o.transform().rotation();

    if (const Image* image = o.getComponent<Image>(); image && image->enabled()) {
        Color color = image->color;
        if (const Button* b = o.getComponent<Button>(); b && !b->interactable) color = faded(color, 0.5f);
        ShapeKind kind = kindOf(image->shape, *image);
        float fill = image->fillAmount();
        if (image->fillMethod == "radial" && fill < 1) {
            // A thick arc from twelve o'clock clockwise, as wide as the radius: a pie.
            float radius = std::min(size.x, size.y) / 2;
            float band = kind == ShapeKind::ring ? radius * image->param : radius;
            int steps = std::max(2, static_cast<int>(48 * fill));
            points_.clear();
            for (int i = 0; i <= steps; ++i) {
                float a = (90 - 360 * fill * static_cast<float>(i) / static_cast<float>(steps)) * kDegToRad;
                Vec2 dir{std::cos(a), -std::sin(a)};
                points_.push_back(centre + dir * (radius - band / 2));
            }
            renderer_.polyline(points_, band, color);
        } else if (kind == ShapeKind::box) {
            renderer_.fillShape(kind, centre, size, rotation, color, fill);
        } else if (fill > 0) {
            // Horizontal: the shape shrinks towards its left edge.
            Vec2 part{size.x * fill, size.y};
            renderer_.fillShape(kind, {centre.x - (size.x - part.x) / 2, centre.y}, part, rotation, color, image->param);
        }
    }
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) {
        float span = s->maxValue - s->minValue;
        float t = span > 0 ? (s->value() - s->minValue) / span : 0;
        if (size.y > size.x) {  // a tall slider runs from bottom to top (y grows downwards in pixels)
            Vec2 knob{centre.x, centre.y + size.y / 2 - size.y * t};
            renderer_.fillShape(ShapeKind::circle, knob, {size.x * 1.8f, size.x * 1.8f}, 0, Color{1, 1, 1, 1}, 0);
        } else {
            Vec2 knob{centre.x - size.x / 2 + size.x * t, centre.y};
            renderer_.fillShape(ShapeKind::circle, knob, {size.y, size.y}, 0, Color{1, 1, 1, 1}, 0);
        }
    }
    if (const Text* t = o.getComponent<Text>(); t && t->enabled()) {
        TextAlign align = alignOf(t->alignment);
        float x = align == TextAlign::left ? centre.x - size.x / 2 : align == TextAlign::right ? centre.x + size.x / 2 : centre.x;
        renderer_.text(t->text, {x, centre.y}, t->fontSize * k, t->color, align, t->bold);
    }
    if (const InputField* f = o.getComponent<InputField>(); f && f->enabled() && !o.getComponent<Text>()) {
        std::string shown = f->focused ? f->text + "|" : f->text;
        renderer_.text(shown, {centre.x - size.x / 2 + 0.05f * size.y, centre.y}, size.y * 0.6f, Color{0, 0, 0, 1},
                       TextAlign::left, false);
    }
    if (const ShineEffect* s = o.getComponent<ShineEffect>(); s && s->enabled() && s->sweep() >= 0) {
        Vec2 glint{centre.x - size.x / 2 + size.x * s->sweep(), centre.y};
        renderer_.fillShape(ShapeKind::box, glint, {size.x * 0.12f, size.y}, -20, Color{1, 1, 1, 0.45f}, 1);
    }
}
