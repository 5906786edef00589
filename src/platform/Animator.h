#pragma once
// Small animation controllers described in content/animations/NAME.json: named states, each a
// set of tweens of the object's own rotation, local position, scale or colour, with float
// parameters that switch states. A cannon barrel swings, a power handle travels, a label blinks.
// The file format is described at the top of Animator.cpp.

#include "platform/Component.h"
#include "platform/Describe.h"

#include <map>
#include <string>

struct AnimationController;

class Animator final : public Component {
public:
    std::string controller;  // content/animations/<controller>.json; "" plays nothing
    // Counts real time instead of game time: a screen shown on a frozen world (time scale 0,
    // the pause and game over panels, the hints) still slides in and blinks.
    bool unscaledTime = false;

    static void describe(Describe<Animator>& d);
    void Awake() override;
    // Starts the default state again, so a panel that is shown again slides in again.
    void OnEnable() override;
    void Update() override;

    // Swaps the controller and starts it at its default state.
    void setController(const std::string& name);
    // Swaps the controller and goes on from the same point: the state of the same name at the
    // time reached (its default state from the start when it has none), parameters of the same
    // name keeping their values. Posed at once, so a screen that turns mid-animation (a portrait
    // controller for a panel) shows the new look in the same frame.
    void changeController(const std::string& name);
    void SetFloat(const std::string& parameter, float value);
    float GetFloat(const std::string& parameter) const;
    // Plays a state from its start.
    void Play(const std::string& state);
    const std::string& currentState() const { return state_; }
    bool isInitialized() const { return loaded_ != nullptr; }
    // Reloads the controller and restarts it, as after a swap.
    void Rebind();

private:
    void pose();  // sets the tweened properties for the current state and time
    const AnimationController* loaded_ = nullptr;
    std::map<std::string, float> params_;
    std::string state_;
    float stateTime_ = 0;
};

// Reads a controller file as an Animator would (and keeps it for them), throwing ContentError
// naming the file and the key for what it cannot use.
void checkAnimationFile(Engine& engine, const std::string& file);
