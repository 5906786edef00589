/*
 * Collects the points of one stroke and passes them to the renderer and the collider as they
 * arrive.
 */
#include "run/Line.h"

#include "meta/Inventory.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

void Line::describe(Describe<Line>&) {}

void Line::Awake() {
    lineRenderer = getComponent<LineRenderer>();
    edgeCol = getComponent<EdgeCollider2D>();
}

void Line::Start() {
    auto* inv = engine().mayFind<Inventory>("Inventory");
    if (inv && inv->equipedLine) lineRenderer->material = inv->equipedLine->material;
}

void Line::UpdateLine(Vec2 mousePos) {
    // SetPoint dereferences the optional, so the list must exist first; until then pointList
    // returns a shared empty one.
    if (!points) points.emplace();
    SetPoint(mousePos);
}

const std::vector<Vec2>& Line::pointList() const {
    static const std::vector<Vec2> none;
    return points ? *points : none;
}

// The first point is drawn but cannot collide: an edge needs two.
void Line::SetPoint(Vec2 point) {
    points->push_back(point);
    lineRenderer->setPositionCount(static_cast<int>(points->size()));
    lineRenderer->setPosition(lineRenderer->positionCount() - 1, toVec3(point));
    // The collider gets the whole list each time, while the renderer is given just the new last
    // point.
    if (points->size() > 1) edgeCol->setPoints(*points);
}
