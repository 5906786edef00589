#pragma once
// The main note of a piano-note group. The group is one pooled object: a root whose children
// are this note and the child notes (MultipleBoostChildren). Touching this note hides it and
// reveals the child notes; four of them touched within 7 s of game time push the ball hard up
// and forward. After 7 s, or on that fourth touch, the whole group leaves.
//
// Every activation of the group is a new round: the pool hands out a group that plays from the
// start (note shown and touchable, child notes hidden, nothing counted), whatever became of it
// before. The group also leaves as a whole: when this note is left behind, or gives way to an
// overlapping pickup, it takes the root along, which returns the group to its pool.

#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <vector>

class AudioManager;
class SpriteRenderer;

class MultipleBoost final : public Component, public IActivableObject {
public:
    int count = 0;                     // child notes touched in this round
    GameObject* player = nullptr;      // the ball, found at creation
    std::vector<GameObject*> childs;   // the group's other children, in child order
    AudioManager* am = nullptr;        // found at creation

    static constexpr float kSeconds = 7;  // game time from this note's touch to the group's end
    static constexpr int kNeeded = 4;     // child notes to touch

    static void describe(Describe<MultipleBoost>& d);
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void TriggerEffect() override;

    // A child note was touched: the fourth pushes the ball and ends the group.
    void Increment();
    Routine WaitForSuccess();

    // The push of a fourth touch at this ball speed: the stronger one up to 1000.
    static Vec2 push(float speed) { return speed > 1000 ? Vec2{6000, 4000} : Vec2{10000, 7000}; }

    // The group's root: this note's parent, or the note itself when it stands alone.
    GameObject& group() const;
    // This round's touch happened: the child notes are out.
    bool opened() const { return touched_; }

private:
    struct Look {
        SpriteRenderer* sprite;
        Color shown;  // as the designer made it
    };
    std::vector<Look> looks_;  // this note's sprites and those of its own children (stem, flag)
    bool touched_ = false;     // this round's touch happened
};
