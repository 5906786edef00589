/*
 * Fills a registry with the game's component classes, pairing C++ types with the names that
 * content files use for them. Control runs straight down one function: the platform classes go in
 * first, then the game's own types group by group, with two helper calls adding the pools and the
 * score texts along the way. No state is kept here; the result is whatever the caller's registry
 * holds afterwards. In the direct entries the text repeats the class name letter for letter, so
 * renaming a class means changing the type, the text and the content that uses it.
 */
#include "GameClasses.h"

#include "hud/DistanceIG.h"
#include "hud/DistanceTextIG.h"
#include "hud/EnergyTextDisplay.h"
#include "hud/GoldTextDisplay.h"
#include "hud/Height.h"
#include "hud/InkDisplayText.h"
#include "hud/TextEnergy.h"
#include "hud/YellowPower.h"
#include "hud/SpeedIG.h"
#include "hud/Trailball.h"
#include "hazards/Canon.h"
#include "hazards/EndWorld.h"
#include "hazards/Enn.h"
#include "hazards/Graveyard.h"
#include "hazards/GrosEnn.h"
#include "hazards/Projectile.h"
#include "hazards/Blade.h"
#include "hazards/Fusee.h"
#include "hazards/Moto.h"
#include "hazards/Vaisseau.h"
#include "hazards/WayPoint.h"
#include "hud/WarningScreen.h"
#include "menus/ChangeLanguage.h"
#include "menus/ChangeLanguageTaptoPlay.h"
#include "menus/ChangeName.h"
#include "menus/ChangeTextLangageTMP.h"
#include "menus/DestroyStartScreen.h"
#include "menus/GotoWeb.h"
#include "menus/LetterApparition.h"
#include "menus/NameText.h"
#include "menus/PlaceHolder.h"
#include "menus/PlayerName.h"
#include "menus/ChosenLook.h"
#include "menus/EmptyListNote.h"
#include "menus/PortraitGrid.h"
#include "menus/PortraitPlace.h"
#include "menus/ScrollHint.h"
#include "menus/TabLook.h"
#include "menus/Volume.h"
#include "meta/Achievements.h"
#include "meta/AchievementsPanel.h"
#include "meta/Api.h"
#include "meta/GameOver.h"
#include "meta/GameOverMusic.h"
#include "meta/GoldUI.h"
#include "meta/Inventory.h"
#include "meta/InventoryPanel.h"
#include "meta/ParticleMenuAchievements.h"
#include "meta/RecordsPanel.h"
#include "meta/Score.h"
#include "meta/ScoreGold.h"
#include "meta/ScoreTexts.h"
#include "meta/WorldRecordPanel.h"
#include "pickups/Accelerateur.h"
#include "pickups/Aimant.h"
#include "pickups/Boost.h"
#include "pickups/BoostOr.h"
#include "pickups/Downer.h"
#include "pickups/Energy.h"
#include "pickups/Gold.h"
#include "pickups/Ink.h"
#include "pickups/InkFull.h"
#include "pickups/Invincibility.h"
#include "pickups/LeftBehind.h"
#include "pickups/MultipleBoost.h"
#include "pickups/MultipleBoostChildren.h"
#include "pickups/Portail.h"
#include "pickups/Shroom.h"
#include "pickups/TriggerGold.h"
#include "platform/PlatformClasses.h"
#include "platform/Registry.h"
#include "powers/Babushka.h"
#include "powers/Bambata.h"
#include "powers/JahwisJoy.h"
#include "powers/Kushage.h"
#include "powers/LightStorm.h"
#include "powers/MobyDick.h"
#include "powers/Romulan.h"
#include "powers/Zei.h"
#include "progress/DataController.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/BallScriptRewind.h"
#include "run/CameraScript.h"
#include "run/DestroyText.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"
#include "run/InkTank.h"
#include "run/Line.h"
#include "run/LineCreator.h"
#include "run/LineRendererDestroy.h"
#include "run/MenuSwap.h"
#include "run/PauseButton.h"
#include "run/SceneScript.h"
#include "scenery/AlphaBack.h"
#include "scenery/AlphaHigh.h"
#include "scenery/Background.h"
#include "scenery/BackgroundMenu.h"
#include "scenery/DestroyItem.h"
#include "scenery/Parallax.h"
#include "scenery/ParallaxHigh.h"
#include "scenery/ParallaxRecord.h"
#include "scenery/ParticleBall2.h"
#include "scenery/ParticleBreakEmission.h"
#include "scenery/ParticleEmissionSnow.h"
#include "scenery/ParticleSystemFixedTime.h"
#include "scenery/ParticleTomb.h"
#include "scenery/ParticuleBall.h"
#include "scenery/StarParalax.h"
#include "scenery/randomParticleRotation.h"
#include "scenery/rotation.h"
#include "spawning/Pools.h"
#include "spawning/Spawner.h"

// To add a component class, include its header above and add one entry here. The compiler checks
// the type but not the text: a misspelt name still builds and only shows up when something asks
// for the right one. Names can be looked up only after this has run on the registry in question.
void registerGameClasses(Registry& r) {
    // The helpers get the same registry by reference, so their entries and the ones below share
    // one set of names.
    registerPlatformClasses(r);
    // run
    r.add<GameManager>("GameManager");
    r.add<DestroyText>("DestroyText");
    // The autoplay code expects this component on the object tagged "Player", together with a
    // Rigidbody2D, and reads its speed and play state there.
    r.add<BallScript>("BallScript");
    r.add<BallScriptRewind>("BallScriptRewind");
    r.add<LineCreator>("LineCreator");
    r.add<Line>("Line");
    r.add<LineRendererDestroy>("LineRendererDestroy");
    // The autoplay bot finds the gauge by the tag "InkTank" and then asks for this type. The tag
    // is separate text that happens to match, so changing the name here does not change the tag.
    r.add<InkTank>("InkTank");
    r.add<EnergyTank>("EnergyTank");
    r.add<AudioManager>("AudioManager");
    r.add<CameraScript>("CameraScript");
    r.add<PauseButton>("PauseButton");
    r.add<SceneScript>("SceneScript");
    r.add<MenuSwap>("MenuSwap");
    // progress
    r.add<DataController>("DataController");
    // spawning
    registerPools(r);
    // The benchmark looks for this component on the object tagged "Player" and plugs its tallies
    // in before every frame, because a reloaded scene brings a new spawner.
    r.add<Spawner>("Spawner");
    // pickups
    r.add<Boost>("Boost");
    // AutoplayBot::pickupAhead looks for this and several other pickups by name rather than by
    // type, so a rename has to reach its kWanted table as well.
    r.add<BoostOr>("BoostOr");
    r.add<Accelerateur>("Accelerateur");
    // The bot's kWanted table has no row for this class, nor for the five that follow it here, so
    // no stroke is aimed at them.
    r.add<Downer>("Downer");
    r.add<Shroom>("Shroom");
    r.add<Aimant>("Aimant");
    r.add<Invincibility>("Invincibility");
    r.add<Gold>("Gold");
    r.add<Energy>("Energy");
    // The bot weighs ink by need. With the gauge under half, ink 600 ahead costs 600 and beats a
    // Boost 300 ahead at 900; with more ink left the costs are 1800 and 300, and the Boost wins.
    r.add<Ink>("Ink");
    r.add<InkFull>("InkFull");
    r.add<TriggerGold>("TriggerGold");
    r.add<Portail>("Portail");
    // Once opened, this is no longer a target for the bot, while MultipleBoostChildren keeps its
    // own row in the bot's table; the two names must stay distinct.
    r.add<MultipleBoost>("MultipleBoost");
    r.add<MultipleBoostChildren>("MultipleBoostChildren");
    r.add<LeftBehind>("LeftBehind");
    // hud
    r.add<DistanceIG>("DistanceIG");
    r.add<TextEnergy>("TextEnergy");
    r.add<YellowPower>("YellowPower");
    r.add<SpeedIG>("SpeedIG");
    r.add<Trailball>("Trailball");
    // hazards
    r.add<Canon>("Canon");
    // AutoplayBot::playShip asks for "Enn" and "GrosEnn" by text when it picks what to swipe at,
    // so both spellings matter outside this function too.
    r.add<Enn>("Enn");
    r.add<GrosEnn>("GrosEnn");
    r.add<Graveyard>("Graveyard");
    r.add<EndWorld>("EndWorld");
    r.add<Projectile>("Projectile");
    r.add<WayPoint>("WayPoint");
    r.add<Blade>("Blade");
    // One of the three rides, with Moto and Vaisseau. The bot uses their types to tell whether the
    // ball is riding and their names to aim at them.
    r.add<Fusee>("Fusee");
    r.add<Moto>("Moto");
    r.add<Vaisseau>("Vaisseau");
    // powers: named here for content and scenarios; a ball attaches them from src/powers/PowerRegistry
    r.add<Zei>("Zei");
    // The power names also appear as the powerScriptName of ball items. AutoplayBot::usePower
    // compares that text with literals to decide when to fire, and a name it does not know is
    // never fired.
    r.add<LightStorm>("LightStorm");
    r.add<Kushage>("Kushage");
    r.add<MobyDick>("MobyDick");
    r.add<Babushka>("Babushka");
    r.add<Bambata>("Bambata");
    r.add<JahwisJoy>("JahwisJoy");
    r.add<Romulan>("Romulan");
    // This entry and the five after it come from the hud headers and are not powers.
    r.add<GoldTextDisplay>("GoldTextDisplay");
    r.add<InkDisplayText>("InkDisplayText");
    r.add<EnergyTextDisplay>("EnergyTextDisplay");
    r.add<DistanceTextIG>("DistanceTextIG");
    r.add<Height>("Height");
    r.add<WarningScreen>("WarningScreen");
    // meta
    r.add<Inventory>("Inventory");
    r.add<Achievements>("Achievements");
    r.add<GameOver>("GameOver");
    // meta: the score client and its screens
    r.add<Api>("Api");
    r.add<GameOverMusic>("GameOverMusic");
    r.add<WorldRecordPanel>("WorldRecordPanel");
    // menus
    r.add<LetterApparition>("LetterApparition");
    r.add<DestroyStartScreen>("DestroyStartScreen");
    // scenery
    r.add<Background>("Background");
    // Spelled with one "l", unlike the Parallax classes below; content has to use exactly this
    // form.
    r.add<StarParalax>("StarParalax");
    r.add<BackgroundMenu>("BackgroundMenu");
    r.add<Parallax>("Parallax");
    r.add<ParallaxHigh>("ParallaxHigh");
    r.add<ParallaxRecord>("ParallaxRecord");
    r.add<AlphaBack>("AlphaBack");
    r.add<AlphaHigh>("AlphaHigh");
    r.add<ParticuleBall>("ParticuleBall");
    r.add<ParticleBall2>("ParticleBall2");
    r.add<ParticleBreakEmission>("ParticleBreakEmission");
    r.add<ParticleEmissionSnow>("ParticleEmissionSnow");
    r.add<ParticleTomb>("ParticleTomb");
    r.add<ParticleSystemFixedTime>("ParticleSystemFixedTime");
    r.add<DestroyItem>("DestroyItem");
    // The class name starts with a small letter, and so does its text. A variable called rotation
    // in this scope would hide the type and break the line.
    r.add<rotation>("rotation");
    r.add<randomParticleRotation>("randomParticleRotation");
    // From here to RecordsPanel the classes come from the meta headers rather than from scenery.
    r.add<InventoryPanel>("InventoryPanel");
    r.add<AchievementsPanel>("AchievementsPanel");
    r.add<ParticleMenuAchievements>("ParticleMenuAchievements");
    r.add<Score>("Score");
    r.add<ScoreGold>("ScoreGold");
    r.add<GoldUI>("GoldUI");
    r.add<RecordsPanel>("RecordsPanel");
    // Adds its classes through a helper declared in meta/ScoreTexts.h, so their names are not
    // listed here.
    registerScoreTexts(r);
    // settings
    r.add<ChangeLanguage>("ChangeLanguage");
    r.add<ChangeLanguageTaptoPlay>("ChangeLanguageTaptoPlay");
    // "Langage" is the spelling of both the class and its text; correcting only one would leave
    // them out of step.
    r.add<ChangeTextLangageTMP>("ChangeTextLangageTMP");
    r.add<ChangeName>("ChangeName");
    r.add<PlayerName>("PlayerName");
    r.add<PlaceHolder>("PlaceHolder");
    r.add<NameText>("NameText");
    r.add<ChosenLook>("ChosenLook");
    r.add<EmptyListNote>("EmptyListNote");
    r.add<PortraitGrid>("PortraitGrid");
    r.add<PortraitPlace>("PortraitPlace");
    r.add<ScrollHint>("ScrollHint");
    r.add<TabLook>("TabLook");
    r.add<Volume>("Volume");
    r.add<GotoWeb>("GotoWeb");
}
