#pragma once
// Draws one frame of the scene: the world through the main camera, then the canvases.
// World positions become pixels through the camera; canvas units through each canvas's scale.
// Both then flip to the renderer's frame (origin top-left, y down).

#include "platform/Math.h"

#include <vector>

class Engine;
class Renderer;
class Camera;
class Canvas;
class Component;
class GameObject;
class QuadRenderer;

class RenderSystem {
public:
    RenderSystem(Engine& engine, Renderer& renderer);
    // Also updates engine.screen from the renderer's drawable size.
    void draw();

    // The size in pixels a world label's glyphs are made at for a drawn size of `sizePx`: one of
    // eight steps per doubling, the label being stretched to its exact size (at most 4.5 %). A
    // label's drawn size follows the camera's zoom, which moves every frame at speed; made at its
    // exact size, each label would be rendered and sent to the GPU again in every frame.
    static float glyphSize(float sizePx);
    // A canvas text whose element is drawn at least this much larger has its glyphs made at
    // `glyphSize` of its drawn size; below it (a pop's overshoot) its own size's glyphs are stretched.
    static constexpr float kSharpTextScale = 1.2f;

private:
    struct WorldItem {
        int sortingOrder;
        Component* component;
    };
    void collectWorld();
    void drawWorldItem(const Camera& camera, Component& c);
    void drawQuad(const Camera& camera, const QuadRenderer& q);
    void drawCanvas(const Canvas& canvas);
    // `disabled`: inside a button that takes no clicks; it is drawn greyed out.
    void drawUiTree(GameObject& o, const Canvas& canvas, bool isRoot, bool disabled = false);
    void drawUiElement(GameObject& o, const Canvas& canvas, bool disabled);
    Vec2 worldToPixels(const Camera& camera, Vec2 world) const;
    bool onScreen(Vec2 centrePx, float extentPx) const;
    Vec2 canvasToPixels(const Canvas& canvas, Vec2 p) const;

    Engine& engine_;
    Renderer& renderer_;
    std::vector<WorldItem> items_;  // kept between frames so a steady frame allocates nothing
    std::vector<Vec2> points_;
};
