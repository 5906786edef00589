#pragma once
// Turns the pointer into lines during a run and spends ink while the finger is down.

#include "platform/Component.h"
#include "platform/Describe.h"

class Line;
class InkTank;

class LineCreator final : public Component {
public:
    const Template* line = nullptr;  // carries Line, LineRenderer, EdgeCollider2D, LineRendererDestroy
    InkTank* inkTank = nullptr;

    static void describe(Describe<LineCreator>& d);
    void Start() override;
    void Update() override;

    // Ink spent per frame of drawing: more near the ground.
    static int inkCostAt(float height) { return height > 500 ? 2 : 5; }

private:
    bool mayDraw() const;
    bool firstTouchOverUi() const;

    Line* activeLine = nullptr;
    GameObject* player = nullptr;
};
