#pragma once
// The interface layer: a canvas that scales to any phone-shaped window, rectangles anchored
// in it, images with a fill amount, text labels, buttons, sliders and text input.
//
// Canvas units: the canvas is referenceHeight units tall whatever the window, and its width
// follows the window's aspect; with a referenceWidth, a narrow (portrait) window shrinks the
// canvas so that it stays at least that wide. A UiRect sits at `anchor` (0..1 of its parent rectangle)
// plus `offset` canvas units, with its `pivot` (0..1 of itself) on that point.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <functional>
#include <string>
#include <vector>

struct Rect {
    Vec2 min, max;  // canvas units, origin bottom-left
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
};

class Canvas final : public Component {
public:
    float referenceHeight = 1080;
    float referenceWidth = 0;  // 0: the height alone sets the scale
    int sortingOrder = 0;  // higher canvases draw over lower ones

    static void describe(Describe<Canvas>& d);
    float scale() const;  // pixels per canvas unit
    Rect rect() const;    // the whole screen in canvas units
    // Screen pixels (origin bottom-left) to canvas units.
    Vec2 screenToCanvas(Vec2 screen) const;
};

// A turn of the canvas plane: points turn by `degrees` (counter-clockwise, as transforms
// count) about the origin, then move by `shift`.
struct UiTurn {
    float degrees = 0;
    Vec2 shift;

    Vec2 apply(Vec2 p) const;
    // This turn after a turn of `by` degrees about `about`.
    UiTurn after(float by, Vec2 about) const;
};

// An element's place inside its parent's rectangle. Its scale (and its parents') sizes it about
// its pivot and stretches its offset inside a scaled parent; its rotation turns it, and
// everything under it, about its pivot.
class UiRect final : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset;          // canvas units, times the parent's scale
    Vec2 size{100, 100};  // canvas units, times the object's scale

    static void describe(Describe<UiRect>& d);
    Rect rect() const;  // in canvas units, before any turn
    // How the rectangle is turned when drawn: by its own rotation and every turned element
    // above it, each about its own pivot. The identity when nothing above it turns.
    UiTurn drawnTurn() const;
    Canvas* canvas() const;

private:
    Vec2 pivotPoint(const Rect& r) const { return r.min + Vec2{pivot.x * r.size().x, pivot.y * r.size().y}; }
    const UiRect* parentRect() const;
};

// A 0..1 amount; content that sets it is clamped like every other write.
struct Fraction {
    float value = 1;
};

template <> const FieldType& fieldType<Fraction>();

class Image final : public Component {
public:
    std::string shape = "roundedBox";
    Color color;
    bool raycastTarget = true;  // catches pointer hits
    float param = 0.25f;        // the shape's own parameter
    // Gauges fill from the left: "horizontal", or "radial" for a round indicator.
    std::string fillMethod = "horizontal";

    static void describe(Describe<Image>& d);
    float fillAmount() const { return fillAmount_.value; }
    void setFillAmount(float v) { fillAmount_.value = clamp01(v); }

private:
    Fraction fillAmount_;  // every write is clamped
};

// A text label. Inside a canvas it is laid out in its UiRect; elsewhere it is drawn in the
// world at its object's position, fontSize in world units.
class Text final : public Component {
public:
    std::string text;
    float fontSize = 40;
    Color color;
    std::string alignment = "center";  // "left", "center", "right"
    bool bold = false;
    bool raycastTarget = false;
    int sortingOrder = 10;
    // On a canvas: a line wider than its rect is drawn smaller, down to 60% of fontSize, and
    // past that cut short with "…" (names typed by players, of any width).
    bool fitWidth = false;

    static void describe(Describe<Text>& d);
};

// One call a button makes: an operation of a component on an object, by name.
struct UiCall {
    GameObject* target = nullptr;
    std::string component;
    std::string method;
    JsonValue args;  // a JSON array; empty unless the content gives one

    static void describe(Describe<UiCall>& d);
};

class Button final : public Component {
public:
    std::vector<UiCall> onClick;
    bool interactable = true;

    static void describe(Describe<Button>& d);
    void Start() override;  // checks that every call names a real operation
    // Runs the calls in order, then the listeners added in code, as a click does.
    void click();
    // Code that a click runs after the designer's calls; it lives as long as the button.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

private:
    std::vector<std::function<void()>> listeners_;
};

// A tall slider (higher than wide) runs from bottom to top, a wide one from left to right.
class Slider final : public Component {
public:
    float minValue = 0, maxValue = 1;
    std::vector<UiCall> onValueChanged;  // each call gets the value as its one argument

    static void describe(Describe<Slider>& d);
    void Start() override;  // checks the calls, as a button does
    float value() const { return value_; }
    void setValue(float v);

private:
    float value_ = 1;
};

class InputField final : public Component {
public:
    std::string text;
    int characterLimit = 20;
    std::vector<UiCall> onEndEdit;  // each call gets the text as its one argument
    bool focused = false;

    static void describe(Describe<InputField>& d);
    void Start() override;  // checks the calls, as a button does
    // While focused: takes the typed text and erases; Enter ends the editing.
    void Update() override;
    void OnDisable() override;
    // Starts editing (a press on the field); the window then sends typed text.
    void focus();
    // Ends editing: cuts the text to characterLimit characters and runs the calls.
    void submit();
};

// A glint that sweeps over a UI element once, or keeps sweeping while on.
class ShineEffect final : public Component {
public:
    float duration = 0.6f;  // seconds of real time per sweep
    bool on = false;

    static void describe(Describe<ShineEffect>& d);
    void Play() { sweep_ = 0; }
    float sweep() const { return sweep_; }  // 0..1 while sweeping, negative when idle
    void Update() override;

private:
    float sweep_ = -1;
};

class Engine;
// The canvas an object is drawn on: its own or its nearest ancestor's, or nullptr in the world.
Canvas* enclosingCanvas(const GameObject& object);
// Active, enabled canvases from the bottom one up: by sortingOrder, then creation order.
std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine);
// The UI element under a screen point that catches pointer hits, or nullptr.
GameObject* uiElementAt(const Engine& engine, Vec2 screen);
