#pragma once
// The rocket: the ball that touches it rides it for 8 s of game time, untouchable, flying along
// the rocket's angle while the player steers it up (finger held in the upper half of the screen)
// or down (lower half), 0.7 degrees a frame, between -40 and 40 degrees. On its way it sweeps
// what it meets (Rides.h) and, while the ball is untouchable, the projectiles and drawn lines
// too. Then it explodes and lets the ball go.
//
// States: idle -> riding on the ball's touch -> gone (back to its pool) when the ride ends.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class ParticleSystem;
class Rigidbody2D;

class Fusee final : public Component, public IActivableObject {
public:
    BallScript* player = nullptr;  // the ball, found at creation
    float currentSpeed = 0;        // the ball's speed when the ride began
    bool isTouched = false;        // a ride is under way
    float direction = 0;           // degrees from +x, counter-clockwise; kept from ride to ride
    const Template* particle = nullptr;  // the explosion

    static constexpr float kRideSeconds = 8;
    static constexpr float kSteerStep = 0.7f;  // degrees per frame, whatever the frame time
    static constexpr float kSteerLimit = 40;   // tested before the step: the angle ends at 40.6

    static void describe(Describe<Fusee>& d);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;

    Routine Destroy();

private:
    void steer();
    void letGo();  // the ball touchable again, its trail back

    Rigidbody2D* rb = nullptr;
    ParticleSystem* flame = nullptr;  // the rocket's own exhaust
};
