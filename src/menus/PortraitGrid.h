#pragma once
// A grid of cards laid out again for a portrait screen.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class GridLayout;
class ScrollRect;

// Beside a GridLayout: on a portrait screen (a canvas taller than wide) each child is drawn
// `childScale` times larger and the grid takes `cellSize` and `spacing` to hold them, so fewer,
// larger cards stand in a row; a scroll view holding the grid (its parent) leaves `marginTop`
// canvas units above its window, for a taller header. On any other screen all goes back to what
// the designer gave the grid, its children and the scroll view. It follows the screen when it turns.
class PortraitGrid final : public Component {
public:
    Vec2 cellSize{400, 400};  // canvas units
    Vec2 spacing{24, 24};     // canvas units between cells
    float childScale = 1;
    float marginTop = -1;     // canvas units; below 0 the scroll view keeps its own

    static void describe(Describe<PortraitGrid>& d);
    void Awake() override;
    void Update() override;
    bool inPortrait() const { return portrait_; }

private:
    void follow();
    GridLayout* grid_ = nullptr;
    ScrollRect* scroll_ = nullptr;  // the parent's, when it has one
    Vec2 landscapeCell_, landscapeSpacing_;
    float landscapeMarginTop_ = 0;
    bool portrait_ = false;
};
