#pragma once
// The player's ball (tag "Player"): dresses itself as the equipped ball, freezes the world
// until the start gate opens, mixes the theme layers by height and speed, plays the distance
// milestones, applies the status requests that pickups and hazards write into its fields,
// hands every touched activable object its effect, and ends the run at height 0.

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"

#include <string>

class AudioManager;
class EnergyTank;
class IPower;
struct BallItem;
struct Template;

class BallScript final : public Component {
public:
    Rigidbody2D* rb = nullptr;  // own, found at creation
    float speed = 1;            // |vx| + |vy| of the last frame
    bool isInvisible = false;   // passes through hazards and cannot draw
    bool isOut = false;         // just shot out of a cannon
    bool invincibleObject = false;  // request: start invincibility
    Material mat;                   // the trail's normal material
    bool growUp = false;            // request: start growth
    float aimantRange = 100;        // collectibles within this distance fly to the ball
    bool aimante = false;           // request: start the magnet timer
    GameObject* textEnergy = nullptr;    // hint shown when the power is pressed too early
    GameObject* buttonEnergy = nullptr;  // the power button
    GameObject* blade = nullptr;         // blade attachment shown during ship rides
    bool play = false;                   // the run has been started; never cleared
    EnergyTank* energyTank = nullptr;
    GameObject* goldUI = nullptr;
    GameObject* inkUI = nullptr;
    GameObject* energyUI = nullptr;
    GameObject* warningScreen = nullptr;
    float gravityStart = 1;  // base gravity scale, written by the power at its creation
    const Template* tomb = nullptr;  // the death effect, cloned where the ball falls (none in a bare test ball)

    static void describe(Describe<BallScript>& d);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void Death();
    // The power button's click handler.
    void Power();

    Routine DestroyInvincibleObject();
    Routine GrowDown();
    Routine Aimant();
    Routine DestroyInvincible();
    Routine DisplayTextEnergy(int time);

    IPower* powerComponent() const { return power; }
    // The ball has fallen and its death was handled: the run is over.
    bool dead() const { return gameOver; }

protected:
    Animator* animator = nullptr;
    CircleCollider2D* circle = nullptr;

private:
    void dress(const BallItem& ball);
    void attachPower(const std::string& name);
    void mixThemes(float height);
    void applyStatusRequests();
    void playMilestones(float x);
    void setLabelScale(Vec3 scale);
    void setLabelsActive(bool on);

    bool gameOver = false;
    AudioManager* am = nullptr;
    IPower* power = nullptr;
    BallItem* equipedBall = nullptr;
    bool oyeah[10] = {};
};
