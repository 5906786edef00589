/*
 * Switches a GridLayout between the designer's landscape values, saved in Awake, and the portrait
 * values of this component. The same follow() runs at creation and on every frame, and rewrites
 * the layout from the canvas's current shape.
 */
#include "menus/PortraitGrid.h"

#include "platform/Layout.h"
#include "platform/Ui.h"

#include <stdexcept>

void PortraitGrid::describe(Describe<PortraitGrid>& d) {
    d.field("cellSize", &PortraitGrid::cellSize)
        .field("spacing", &PortraitGrid::spacing)
        .field("childScale", &PortraitGrid::childScale)
        .field("marginTop", &PortraitGrid::marginTop);
}

void PortraitGrid::Awake() {
    grid_ = getComponent<GridLayout>();
    if (!grid_ || !getComponent<UiRect>())
        throw std::runtime_error("PortraitGrid on \"" + gameObject().path() + "\": no GridLayout and UiRect beside it");
    // Saved before the first follow(), which may overwrite the grid with the portrait values; read
    // later, the landscape layout would be lost.
    landscapeCell_ = grid_->cellSize;
    landscapeSpacing_ = grid_->spacing;
    if (GameObject* parent = gameObject().parent()) scroll_ = parent->getComponent<ScrollRect>();
    if (scroll_) landscapeMarginTop_ = scroll_->marginTop;
    follow();
}

// Every frame: cards come and go (the shop makes its entries after its first frame).
void PortraitGrid::Update() { follow(); }

void PortraitGrid::follow() {
    const Canvas* canvas = getComponent<UiRect>()->canvas();
    if (!canvas) return;
    const Vec2 screen = canvas->rect().size();
    // A 1080 by 1920 canvas is portrait; a square one counts as landscape.
    portrait_ = screen.y > screen.x;
    grid_->cellSize = portrait_ ? cellSize : landscapeCell_;
    grid_->spacing = portrait_ ? spacing : landscapeSpacing_;
    if (scroll_ && marginTop >= 0) scroll_->marginTop = portrait_ ? marginTop : landscapeMarginTop_;
    const float s = portrait_ ? childScale : 1.0f;
    // All children are visited each time, so a card added later gets the scale too. In landscape
    // each child is set to 1, whatever scale it had before.
    for (GameObject* child : gameObject().children())
        if (child->transform().localScale != Vec3{s, s, 1}) child->transform().localScale = {s, s, 1};
}
