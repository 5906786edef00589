#pragma once
// The swipe blade of a ship ride (tag "Blade"). While its object is active, every press starts
// a swipe: a trail follows the finger, and the blade's trigger cuts what it touches only while
// the finger moves fast enough. What it cuts reacts to the tag on its own.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

class Camera;
class CircleCollider2D;
class Rigidbody2D;

class Blade final : public Component {
public:
    bool isCutting = false;                        // a swipe is under way
    const Template* bladeTrailTemplate = nullptr;  // the trail following the finger; set by the designer
    float minCuttingVel = 0.01f;  // world units moved per frame, times the frame time, above which it cuts
    Vec2 previousPosition;        // the finger's world point last frame
    GameObject* currentBladeTrail = nullptr;  // the trail of the swipe under way
    Rigidbody2D* rb = nullptr;
    Camera* cam = nullptr;
    CircleCollider2D* circleCollider = nullptr;  // on only while cutting

    static void describe(Describe<Blade>& d);
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void StartCutting();
    void UpdateCut();
    void StopCutting();

    // Whether a finger that moved this far during one frame of this length cuts.
    bool cuts(float distance, float frameSeconds) const { return distance * frameSeconds > minCuttingVel; }

private:
    Vec2 fingerInWorld() const;
    void setCutting(bool on);  // the collider and the trail together
};
