#pragma once
// Lists of UI elements: a grid that places its children in rows, and a scroll view that lets a
// finger drag a tall list through a window of the screen. Both work in real time, so they also
// move on a frozen screen.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

// Places the children of its object (inactive ones too, so a scroll view may hide some) in rows, left to right and top down, in their
// order, centred across its parent's width (it takes that width as its own), and grows its own
// height to hold them all. A child's UiRect keeps its size; anchor, pivot and offset are set.
class GridLayout final : public Component {
public:
    Vec2 cellSize{400, 400};  // canvas units
    Vec2 spacing{24, 24};     // canvas units between cells
    float padding = 24;       // canvas units above the first row and below the last
    int columns = 0;          // 0: as many as the width holds, at least one

    static void describe(Describe<GridLayout>& d);
    void Update() override;
    // Columns that a width holds.
    int columnsFor(float width) const;
};

// A window onto `content`, a child taller than it: a finger pressed inside the window drags the
// content up and down, and a flick glides on and slows down. The content rests against the top
// and never leaves the window's edges.
class ScrollRect final : public Component {
public:
    GameObject* content = nullptr;  // its UiRect is pinned to the top of this object's
    float deceleration = 0.135f;    // share of the glide speed kept after one second
    // With fillCanvas the window spans its canvas's whole width and its height but the two
    // margins (canvas units), whatever the screen's shape; otherwise its UiRect stays as set.
    bool fillCanvas = false;
    float marginTop = 0, marginBottom = 0;
    // Nothing clips what is drawn: with hideOutside, the content's children that do not lie wholly
    // inside the window are hidden (for a list on a panel, with no header to cover it).
    bool hideOutside = false;

    static void describe(Describe<ScrollRect>& d);
    void Start() override;
    void Update() override;
    // Canvas units the content is scrolled down from its rest (0: the top of the list shows).
    float scroll() const { return scroll_; }
    void setScroll(float units);
    float maxScroll() const;

private:
    float scroll_ = 0;
    float glide_ = 0;  // canvas units per second
    bool dragging_ = false;
    float lastY_ = 0;  // canvas units
};
