#pragma once
// The small creature: it stays where it was placed, fires one homing shot as soon as it comes
// into view, and knocks the ball back hard when the ball runs into it. The blade cuts it; it
// gives way to another activable object spawned over it, except the collectibles.
//
// States: armed (isCreated false) -> fired once it has been inside the firing window; gone when
// touched, cut, overlapped or left behind. The next activation arms it again.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class BallScript;
class Camera;
class GameManager;

class Enn final : public Component, public IActivableObject {
public:
    const Template* projectile = nullptr;  // the shot it fires; set by the designer
    const Template* particle = nullptr;    // its death effect; set by the designer
    bool isCreated = false;                // it has fired since its last activation
    BallScript* player = nullptr;          // the ball, found at creation
    GameManager* gm = nullptr;             // supplies the run level

    static void describe(Describe<Enn>& d);
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;

    // Whether a creature at this point fires: strictly inside the middle 80 % of the view's
    // width, and no farther than half a view height above or below it.
    static bool inFiringWindow(const Camera& camera, Vec2 at);
    // The knock-back on the ball at this run level.
    static Vec2 push(float lvl);

private:
    void die();  // its effect, its sound, back to the pool
};
