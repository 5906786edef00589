/*
 * Places UI lists by writing UiRects on each Update. GridLayout turns a running child index into a
 * row and a column, then sets its own height from the number of rows. ScrollRect turns pointer
 * movement into a scroll distance, holds it between 0 and the content's height beyond the window,
 * and writes it as the content's offset. With a grid as the content, the height the grid sets is
 * therefore what limits the scroll.
 */
#include "platform/Layout.h"

#include "platform/Engine.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void GridLayout::describe(Describe<GridLayout>& d) {
    d.field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("padding", &GridLayout::padding)
        .field("columns", &GridLayout::columns);
}

int GridLayout::columnsFor(float width) const {
    if (columns > 0) return columns;
    const float step = cellSize.x + spacing.x;
    // n cells have only n - 1 gaps, so one spacing is added before dividing. With the default
    // sizes a width of 1080 gives (1080 - 48 + 24) / 424 = 2.49, so 2 columns.
    return std::max(1, step > 0 ? static_cast<int>((width - 2 * padding + spacing.x) / step) : 1);
}

void GridLayout::Update() {
    UiRect* own = getComponent<UiRect>();
    if (!own) return;
    const GameObject* parent = gameObject().parent();
    const UiRect* parentRect = parent ? parent->getComponent<UiRect>() : nullptr;
    if (parentRect) own->size.x = parentRect->rect().size().x;
    const int cols = columnsFor(own->size.x);
    const float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    // Two default columns take 824 units, so a width of 1080 leaves 128 on each side.
    const float left = (own->size.x - rowWidth) / 2;
    int i = 0;
    for (GameObject* child : gameObject().children()) {
        // Skipped children do not advance i, so they leave no hole in the grid.
        if (child->destroyed()) continue;
        UiRect* cell = child->getComponent<UiRect>();
        if (!cell) continue;
        const int row = i / cols, col = i % cols;
        cell->anchor = {0, 1};
        cell->pivot = {0, 1};
        // Measured from the top left corner with y pointing up, so lower rows have a more negative
        // y: the second default row is at -(24 + 424) = -448.
        cell->offset = {left + col * (cellSize.x + spacing.x), -(padding + row * (cellSize.y + spacing.y))};
        ++i;
    }
    // Rounds up: 5 cells in 2 columns give 3 rows, and a height of 48 + 1200 + 48 = 1296. An empty
    // grid gets height 0, without padding.
    const int rows = (i + cols - 1) / cols;
    own->size.y = rows > 0 ? 2 * padding + rows * cellSize.y + (rows - 1) * spacing.y : 0;
}

void ScrollRect::describe(Describe<ScrollRect>& d) {
    d.field("content", &ScrollRect::content)
        .field("deceleration", &ScrollRect::deceleration)
        .field("fillCanvas", &ScrollRect::fillCanvas)
        .field("marginTop", &ScrollRect::marginTop)
        .field("marginBottom", &ScrollRect::marginBottom)
        .field("hideOutside", &ScrollRect::hideOutside)
        .method("setScroll", &ScrollRect::setScroll);
}

void ScrollRect::Start() {
    // Update and maxScroll use these without checking them again.
    if (!content || !content->getComponent<UiRect>() || !getComponent<UiRect>())
        throw std::runtime_error("ScrollRect on \"" + gameObject().path() + "\": needs a UiRect and a content with one");
}

float ScrollRect::maxScroll() const {
    const float shown = getComponent<UiRect>()->rect().size().y;
    return std::max(0.0f, content->getComponent<UiRect>()->rect().size().y - shown);
}

// Takes any distance and holds it to the list. A glide under way is not stopped; it goes on from
// the new place.
void ScrollRect::setScroll(float units) { scroll_ = std::clamp(units, 0.0f, maxScroll()); }

void ScrollRect::Update() {
    UiRect& window = *getComponent<UiRect>();
    const Canvas* canvas = window.canvas();
    if (!canvas) return;
    if (fillCanvas) {
        const Vec2 whole = canvas->rect().size();
        window.anchor = {0.5f, 0};
        window.pivot = {0.5f, 0};
        window.offset = {0, marginBottom};
        window.size = {whole.x, std::max(0.0f, whole.y - marginTop - marginBottom)};
    }
    const Input& in = engine().input;
    const float dt = engine().time.unscaledDeltaTime;
    // In canvas units, so the list keeps up with the finger whatever the screen's size.
    const Vec2 pointer = canvas->screenToCanvas(in.pointerPosition());
    if (in.pointerDown() && window.rect().contains(pointer)) {
        dragging_ = true;
        glide_ = 0;
        lastY_ = pointer.y;
    }
    // The frame of the release still counts as dragging, so its last movement reaches both the
    // scroll and the glide speed.
    if (dragging_ && (in.pointerHeld() || in.pointerUp())) {
        const float moved = pointer.y - lastY_;  // a finger moving up pulls the list up
        lastY_ = pointer.y;
        setScroll(scroll_ + moved);
        // Half old speed, half new: from rest, 10 units in 0.02 s (500 per second) give 250, and
        // the same again gives 375.
        if (dt > 0) glide_ = glide_ * 0.5f + 0.5f * moved / dt;  // smoothed over the last frames
        if (in.pointerUp()) dragging_ = false;
    } else if (glide_ != 0 && dt > 0) {
        setScroll(scroll_ + glide_ * dt);
        // Raising to the power dt makes the slowing independent of the frame rate: two steps of
        // half a second keep the same share as one of a second.
        glide_ *= std::pow(deceleration, dt);
        if (std::fabs(glide_) < 5 || scroll_ <= 0 || scroll_ >= maxScroll()) glide_ = 0;
    }
    scroll_ = std::clamp(scroll_, 0.0f, maxScroll());  // the list may have shrunk
    UiRect& list = *content->getComponent<UiRect>();
    list.anchor = {0.5f, 1};
    list.pivot = {0.5f, 1};
    // The list hangs from the window's top edge, so a positive offset lifts it and shows what is
    // further down.
    list.offset = {0, scroll_};
    if (!hideOutside) return;
    const Rect shown = window.rect();
    for (GameObject* child : content->children()) {
        const UiRect* cell = child->getComponent<UiRect>();
        // Inactive children are measured too; otherwise a hidden one could never come back.
        if (!cell || child->destroyed()) continue;
        const Rect r = cell->rect();
        const float slack = 0.5f;  // canvas units of rounding
        const bool inside = r.min.y >= shown.min.y - slack && r.max.y <= shown.max.y + slack;
        if (child->activeSelf() != inside) child->setActive(inside);
    }
}
