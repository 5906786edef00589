#pragma once
// A cannon: it catches the ball and shoots it off again. While it holds the ball its barrel
// swings; the first pointer release fixes the aim and sets a handle travelling along the power
// gauge; the next press fires along the aim, hardest with the handle near the gauge's centre.
// A cannon not fired within 8 s of game time explodes and lets the ball fall.
//
// States: idle (gauge hidden, both animators off) -> aiming (barrel swinging) on the ball's
// touch -> powering (handle travelling) on the first release -> fired on the next press. From
// aiming or powering the timeout explodes it. Fired or exploded, it leaves (back to its pool).

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"

class Animator;
class AudioManager;
class BallScript;

class Canon final : public Component, public IActivableObject {
public:
    const Template* particle = nullptr;  // the explosion of a timed-out cannon
    GameObject* handler = nullptr;       // the power handle; its animator moves it along the gauge
    Animator* rotationAnimator = nullptr;  // swings the barrel while aiming
    GameObject* barre = nullptr;         // the gauge with the handle, shown while the ball is inside
    Animator* handleAnimator = nullptr;  // the handle's own, found at creation
    float multiplierHandle = 0;  // |local x| of the handle: 0 at the gauge's centre, 1 at its ends
    float direction = 0;         // degrees: the barrel's angle when the aim was fixed
    BallScript* player = nullptr;
    float currentSpeed = 0;   // the ball's speed as it came in
    bool isTouched = false;   // the latest trigger contact was with the ball
    AudioManager* am = nullptr;
    const Template* particleSys = nullptr;  // the firing effect

    static void describe(Describe<Canon>& d);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;

    // The push of a shot for a handle at this distance from the gauge's centre.
    static float power(float multiplierHandle);

    Routine Destroy();

private:
    void stopAnimators();
    void leave();  // gauge hidden, animators off, back to the pool
    void letGo(bool holding);  // after giving way to another object or leaving the view
    void fire();
};
