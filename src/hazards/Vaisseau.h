#pragma once
// The ship: the ball that touches it rides it for 15 s of game time, untouchable, flying
// straight to the right while the player cuts projectiles and creatures with the swipe blade
// (the ball's blade object, active for the ride). A projectile or a creature reaching it while
// the ball is untouchable ends the ride at once: the ship explodes and the ball falls, visible,
// from where it was. On its way it sweeps what it meets (Rides.h) and, while the ball is
// untouchable, drawn lines too. No spawn rule makes ships: the run scene places them.
//
// States: idle -> riding on the ball's touch -> gone when the ride ends or is cut short.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class Rigidbody2D;

class Vaisseau final : public Component, public IActivableObject {
public:
    BallScript* player = nullptr;  // the ball, found at creation
    float currentSpeed = 0;        // the ball's speed when the ride began
    bool isTouched = false;        // a ride is under way
    const Template* particle = nullptr;  // the explosion
    GameObject* blade = nullptr;   // the ball's blade, taken at creation

    static constexpr float kRideSeconds = 15;

    static void describe(Describe<Vaisseau>& d);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;

    Routine Destroy();

private:
    void letGo();  // the ball touchable with its trail, the blade put away

    Rigidbody2D* rb = nullptr;
};
