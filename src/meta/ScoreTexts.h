#pragma once
// The records panel's label of each ball: that ball's best distance followed by "m", every
// frame. One class per ball, named after it, as the scenes name them.

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Describe.h"
#include "platform/Ui.h"
#include "progress/GameData.h"
#include "run/GameManager.h"

#include <string>

// The label of a best distance, as the records panel shows it.
inline std::string recordLabel(int distance) { return std::to_string(distance) + "m"; }

template <int GameData::*record> class ScoreTextOf final : public Component {
public:
    Text* text = nullptr;  // set by the designer

    static void describe(Describe<ScoreTextOf>& d) { d.field("text", &ScoreTextOf::text); }
    void Update() override {
        if (text) text->text = recordLabel(engine().template require<GameManager>("GameManager").gameData.*record);
    }
};

using ScoreTextZei = ScoreTextOf<&GameData::highscoreGravityPower>;
using ScoreTextBabushka = ScoreTextOf<&GameData::highscoreLinePower>;
using ScoreTextLightStorm = ScoreTextOf<&GameData::highscoreImpulsePower>;
using ScoreTextBambata = ScoreTextOf<&GameData::highscoreBouncePower>;
using ScoreTextKushage = ScoreTextOf<&GameData::highscoreTeleportationPower>;
using ScoreTextRomulan = ScoreTextOf<&GameData::highscoreCreatorPower>;
using ScoreTextJahwisJoy = ScoreTextOf<&GameData::highscoreInvinsiblePower>;
using ScoreTextMobyDick = ScoreTextOf<&GameData::highscoreJetpackPower>;

class Registry;
void registerScoreTexts(Registry& r);
