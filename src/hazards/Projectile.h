#pragma once
// A slow homing shot (tag "Projectile"). It flies straight at the target point that trails
// the ball (the object named "wayPoint"), faster at higher levels. A drawn line stops it,
// which counts for the achievements; the blade cuts it; reaching the ball it pushes the ball
// back, unless the ball is invisible.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class GameManager;

class Projectile final : public Component {
public:
    GameObject* wayPoint = nullptr;  // found by name at creation
    GameManager* gm = nullptr;       // supplies the run level
    Vec3 wayPointPos;                // the target, read every frame
    float speed = 400;               // world units per second, plus 4 per level
    GameObject* player = nullptr;
    const Template* particle = nullptr;  // the hit effect
    GameObject* achievement = nullptr;   // the object tagged "Achievements"
    // A shot that belongs to no pool (a creature's) is removed when it stops, not kept inactive
    // for a reuse that never comes.
    bool destroyOnLeave = false;

    static void describe(Describe<Projectile>& d);
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // The push on a ball at this speed and run level: back along x.
    static Vec2 push(float ballSpeed, float lvl);

private:
    void leave();  // back to the pool, its trail off
};

// Fires a shot of no pool: an active clone of the template at that point, with no rotation,
// removed once it stops (a template without a Projectile is only cloned).
GameObject& fireShot(Engine& engine, const Template& shot, Vec3 at);
