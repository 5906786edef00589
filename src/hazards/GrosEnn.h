#pragma once
// The big creature: once it has scrolled to three quarters of the view's width it stays pinned
// there, following the camera, charges, and 5 s of real time later bursts into six homing
// shots. The burst counts real time: a paused game does not delay it. The blade can cut it
// before it bursts; touching it does nothing to the ball.
//
// States: waiting (right of the 75 % line) -> pinned (charging, the two routines running) ->
// burst and gone. The pinning starts once per activation: the camera moving the line past the
// pinned creature does not start it again, so the charge plays through and one burst is due.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <array>

class Animator;
class AudioManager;

class GrosEnn final : public Component, public IActivableObject {
public:
    const Template* projectile = nullptr;  // the shot it bursts into; set by the designer
    const Template* particle = nullptr;    // the burst and death effect; set by the designer
    bool isCreated = false;                // it has burst since its last activation
    bool isPinned = false;                 // the pinning and the charge have started since its last activation
    AudioManager* am = nullptr;

    static constexpr float kBurstDelay = 5;  // seconds of real time from the pinning to the burst
    static constexpr float kPinLine = 0.75f;  // viewport x where it is pinned

    static void describe(Describe<GrosEnn>& d);
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override {}  // touching the big creature does not affect the ball

    // Where the six shots appear around a creature at this point.
    static std::array<Vec2, 6> burstPoints(Vec2 at);

    Routine Creating();
    Routine resizeTimer();

private:
    void die();  // cut: its effect, its sound, back to the pool, no shots
    float pinX() const;
    Animator* animator = nullptr;  // own, found at creation
};
