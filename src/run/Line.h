#pragma once
// One drawn line: a thick polyline for the eye and an edge collider for the ball, both
// through the same points in drawing order.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <optional>
#include <vector>

class LineRenderer;
class EdgeCollider2D;

class Line final : public Component {
public:
    LineRenderer* lineRenderer = nullptr;
    EdgeCollider2D* edgeCol = nullptr;

    static void describe(Describe<Line>& d);
    void Awake() override;
    void Start() override;

    void UpdateLine(Vec2 mousePos);
    const std::vector<Vec2>& pointList() const;

private:
    void SetPoint(Vec2 point);
    std::optional<std::vector<Vec2>> points;  // made with the first point
};
