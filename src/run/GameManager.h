#pragma once
// Lives for the whole program (tag "GameManager"): loads the progress record once, keeps the
// run's distance score and level every frame, raises the records, and starts the title music
// in the menu.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "progress/GameData.h"

#include <string>

class GameManager final : public Component {
public:
    GameData gameData;  // the one progress record; replaced only by the load at creation
    float lvl = 0;      // always a whole number
    int ink = 1500;     // ink capacity of a run, set by the designer
    int score = 0;
    bool newRecord = false;
    bool firstGame = false;  // owned by the title text; not saved

    static void describe(Describe<GameManager>& d);
    void Awake() override;
    void Update() override;

    // Level and distance score of a ball at horizontal position x.
    static float levelFor(float x);
    static int scoreFor(float x);

private:
    void updateRun();
    void updateMenu();
    const std::string& equippedBallName() const;

    bool isPlayed = false;  // the title music was started during this stay in the menu
};
