#pragma once
// The record line: an upright band at the equipped ball's record distance as it stood when the
// run began. Passing it plays a fanfare and bursts the line; with no record yet it goes at once.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Graphics.h"

class AudioManager;
class Inventory;
class Rigidbody2D;
struct GameData;
struct Template;

class ParallaxRecord final : public Component {
public:
    int multiplierOffset = 1;            // divides the scroll speed; never 0
    const Template* particle = nullptr;  // cloned where the line stood, turned as it was
    int records = 0;                     // world x of the line: the record, read at creation
    Inventory* inventory = nullptr;
    GameData* gameData = nullptr;
    AudioManager* am = nullptr;
    Material* material = nullptr;
    GameObject* player = nullptr;
    float xVelocity = 0, yVelocity = 0;
    Vec2 offset;

    static void describe(Describe<ParallaxRecord>& d);
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    Rigidbody2D* rb = nullptr;
};
