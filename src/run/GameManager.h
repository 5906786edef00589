#pragma once
// Lives for the whole program (tag "GameManager"): loads the progress record once, keeps the
// run's distance score and level every frame, raises the records, and starts the title music
// in the menu.

#include "platform/Component.h"
#include "platform/Fields.h"
#include "progress/GameData.h"


class GameManager final : public Component {
public:
    GameData gameData;  // the one progress record; replaced only by the load at creation
    float lvl = 0;         // always a whole number
    int ink = 1500;        // ink capacity of a run, set by the designer
    int score = 0;
    bool newRecord = false;
    bool firstGame = false;

    static void describe(Describe<GameManager>& d);
    void Start() override;
    void Update() override;

    static float levelFor(float x);
    static int scoreFor(float x);

private:
    bool isPlayed = false;
};
