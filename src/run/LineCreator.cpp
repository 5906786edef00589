/*
 * Each frame starts, extends or ends the active line and charges the ink gauge. A new touch clones
 * a line, the pointer's world position is added to it frame by frame, and a release lets go of it
 * without removing it.
 */
#include "run/LineCreator.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "run/BallScript.h"
#include "run/InkTank.h"
#include "run/Line.h"

void LineCreator::describe(Describe<LineCreator>& d) {
    d.field("line", &LineCreator::line).field("inkTank", &LineCreator::inkTank);
}

void LineCreator::Start() { player = &engine().requireObject("Player"); }

// The run is on, the ball may draw and the world is not frozen.
bool LineCreator::mayDraw() const {
    const auto* ball = player->getComponent<BallScript>();
    return ball->play && !ball->isInvisible && !ball->isOut && engine().time.timeScale == 1;
}

bool LineCreator::firstTouchOverUi() const {
    const Input& in = engine().input;
    return in.touchCount() > 0 && uiElementAt(engine(), in.touch(0).position) != nullptr;
}

void LineCreator::Update() {
    const Input& in = engine().input;
    const auto* ball = player->getComponent<BallScript>();
    // Needs a touch in its began phase, so a finger already down when ink or permission returns
    // starts no line.
    if (ball->play && in.pointerDown() && !inkTank->IsEmpty() && mayDraw() && !firstTouchOverUi() &&
        in.touchCount() > 0 && in.touch(0).phase == TouchPhase::began) {
        GameObject& clone = engine().instantiate(*line, {0, 0, 0});
        activeLine = clone.getComponent<Line>();
    }
    if (in.pointerUp()) activeLine = nullptr;
    if (in.pointerHeld() && mayDraw() && !firstTouchOverUi())
        inkTank->DecreaseInk(inkCostAt(player->transform().position().y));
    // A line removed by its timer stops growing with it.
    if (activeLine && activeLine->gameObject().destroyed()) activeLine = nullptr;
    // An empty gauge pauses the line without dropping it: if ink comes back while the pointer is
    // held, the same line grows on.
    if (activeLine && !inkTank->IsEmpty()) {
        const Vec2 p = in.pointerPosition();
        const Vec3 world = Camera::main(engine())->screenToWorld({p.x, p.y, 0});
        activeLine->UpdateLine(world.xy());
    }
}
