#pragma once
// The motorbike: it floats where it was placed until the ball touches it; then, for 10 s of
// game time, it carries the ball, falls hard onto the drawn lines and rolls on them, pushed
// forward at every line it lands on. The ball stays touchable and the player may draw lines
// for it. On its way it sweeps what it meets (Rides.h), the explosion showing at the bike.
// Left behind the view, an idle bike goes back to its pool.
//
// Its circle collider is the wheels, below the seat where the ball rides, so that the solid
// wheels never overlap the ball; a trigger capsule around the whole bike takes the touch.
//
// States: idle -> riding on the ball's touch -> gone when the ride ends.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class BallScript;
class CircleCollider2D;
class Rigidbody2D;

class Moto final : public Component, public IActivableObject {
public:
    BallScript* player = nullptr;  // the ball, found at creation
    bool isTouched = false;        // a ride is under way
    const Template* particle = nullptr;  // the explosion

    static constexpr float kRideSeconds = 10;
    static constexpr float kRideGravity = 50;  // gravity scale while riding

    static void describe(Describe<Moto>& d);
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& contact) override;
    void TriggerEffect() override;

    // The push of a landing on a line, for the ball's speed.
    static float linePush(float ballSpeed) { return ballSpeed < 3200 ? 50.0f : 15.0f; }
    // How far below the seat (the bike's centre, where the ball rides) the wheels reach:
    // a line drawn for the bike goes at least this far under the ball.
    float reachBelow() const;

    Routine Destroy();

private:
    Rigidbody2D* rb = nullptr;
    CircleCollider2D* wheels = nullptr;
};
