#include "GameClasses.h"

#include "hud/DistanceIG.h"
#include "hud/SpeedIG.h"
#include "hud/Trailball.h"
#include "meta/Achievements.h"
#include "meta/GameOver.h"
#include "meta/Inventory.h"
#include "platform/PlatformClasses.h"
#include "platform/Registry.h"
#include "progress/DataController.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/CameraScript.h"
#include "run/DestroyText.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"
#include "run/InkTank.h"
#include "run/Line.h"
#include "run/LineCreator.h"
#include "run/PauseButton.h"

void registerGameClasses(Registry& r) {
    registerPlatformClasses(r);
    // run
    r.add<GameManager>("GameManager");
    r.add<DestroyText>("DestroyText");
    r.add<BallScript>("BallScript");
    r.add<BallScriptRewind>("BallScriptRewind");
    r.add<LineCreator>("LineCreator");
    r.add<Line>("Line");
    r.add<LineRendererDestroy>("LineRendererDestroy");
    r.add<InkTank>("InkTank");
    r.add<EnergyTank>("EnergyTank");
    r.add<AudioManager>("AudioManager");
    r.add<CameraScript>("CameraScript");
    r.add<PauseButton>("PauseButton");
    r.add<SceneScript>("SceneScript");
    r.add<MenuSwap>("MenuSwap");
    // progress
    r.add<DataController>("DataController");
    // hud
    r.add<DistanceIG>("DistanceIG");
    r.add<SpeedIG>("SpeedIG");
    r.add<Trailball>("Trailball");
    // meta
    r.add<Inventory>("Inventory");
    r.add<Achievements>("Achievements");
    r.add<GameOver>("GameOver");
}
