/*
 * Registers each ball's instantiation of the one label template under a string, since the aliases
 * carry no name of their own at run time.
 */
#include "meta/ScoreTexts.h"

#include "platform/Registry.h"

void registerScoreTexts(Registry& r) {
    r.add<ScoreTextZei>("ScoreTextZei");
    r.add<ScoreTextBabushka>("ScoreTextBabushka");
    r.add<ScoreTextLightStorm>("ScoreTextLightStorm");
    r.add<ScoreTextBambata>("ScoreTextBambata");
    r.add<ScoreTextKushage>("ScoreTextKushage");
    r.add<ScoreTextRomulan>("ScoreTextRomulan");
    r.add<ScoreTextJahwisJoy>("ScoreTextJahwisJoy");
    r.add<ScoreTextMobyDick>("ScoreTextMobyDick");
}
