// The sound table: channels made at creation, requests by name, the keep-alive rule, and the
// game's own table in content/sounds.json.
#include "platform/Fields.h"
#include "run/AudioManager.h"

#include "platform/Audio.h"
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The constructor body runs after both members are built, so the component type is registered
// before a test loads a scene that names it.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() { engine.registry.add<AudioManager>("AudioManager"); }

    // Loads the test table and runs the frames of both creation steps.
    AudioManager& loadTable() {
        engine.loadScene("AudioTable");
        engine.frame(0.02f);
        engine.frame(0.02f);
        return *engine.find("Audio")->getComponent<AudioManager>();
    }

    // The order of these two matters: audio is built from engine, and being declared second it is
    // also destroyed first.
    Engine engine{INKROLL_TEST_CONTENT_DIR};
    AudioSystem audio{engine, true};
};

TEST_F(AudioManagerTest, creationGivesEachRowItsOwnSilentChannelInTableOrder) {
    AudioManager& am = loadTable();
    std::vector<AudioSource*> channels = am.gameObject().getComponents<AudioSource>();
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(channels.size(), am.sounds.size());
    for (std::size_t i = 0; i < am.sounds.size(); ++i) {
        const Sound& s = am.sounds[i];
        SCOPED_TRACE(i);
        // Compares pointers: row i must own the i-th AudioSource on the object, not merely one
        // with equal settings.
        EXPECT_EQ(s.source, channels[i]);
        EXPECT_EQ(s.source->clip.id, s.clip.id);
        EXPECT_EQ(s.source->volume, s.volume);
        EXPECT_EQ(s.source->pitch, s.pitch);
        EXPECT_EQ(s.source->loop, s.isLooping);
        EXPECT_FALSE(s.source->isPlaying());
    }
    // The first two rows share the name "Beep" but have different clips, so they really are two
    // entries.
    EXPECT_NE(am.sounds[0].clip.id, am.sounds[1].clip.id);
}

TEST_F(AudioManagerTest, duplicateNamesOnlyEverReachTheFirstRow) {
    AudioManager& am = loadTable();
    AudioSource& first = *am.sounds[0].source;
    AudioSource& second = *am.sounds[1].source;

    am.Play("Beep");
    EXPECT_TRUE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());

    am.PlayWithVolume("Beep", 0.9f);
    EXPECT_FLOAT_EQ(first.volume, 0.9f);
    EXPECT_FLOAT_EQ(second.volume, 0.25f);

    // Started directly because no request by name reaches the second row. It then shows that
    // Stop("Beep") leaves that row's channel running.
    second.Play();
    am.Stop("Beep");
    EXPECT_FALSE(first.isPlaying());
    EXPECT_TRUE(second.isPlaying());
}

TEST_F(AudioManagerTest, playRestartsAChannelThatIsAlreadyPlaying) {
    AudioManager& am = loadTable();
    am.Play("Loop");
    audio.advance(5);
    am.Play("Loop");
    EXPECT_TRUE(am.find("Loop")->source->isPlaying());
    // The first start counts too, so two Play calls give 2.
    EXPECT_EQ(am.find("Loop")->source->restarts(), 2);

    // The first "Beep" lasts 0.1 s / pitch 1.5; a restart half way makes it last beyond that.
    am.Play("Beep");
    // At pitch 1.5 the clip lasts 0.1 / 1.5, about 0.067 s. After the restart at 0.05 s, a further
    // 0.05 s brings the total to 0.1 s, yet the channel still plays; the next 0.05 s takes it past
    // its end.
    audio.advance(0.05f);
    am.Play("Beep");
    audio.advance(0.05f);
    EXPECT_TRUE(am.sounds[0].source->isPlaying());
    audio.advance(0.05f);
    EXPECT_FALSE(am.sounds[0].source->isPlaying());
}

TEST_F(AudioManagerTest, playWithVolumeOnAStoppedChannelLeavesItSilent) {
    AudioManager& am = loadTable();
    // Despite its name, PlayWithVolume sets the volume and starts nothing, as the restart count of
    // 0 confirms.
    am.PlayWithVolume("Loop", 0.05f);
    AudioSource& loop = *am.find("Loop")->source;
    EXPECT_FLOAT_EQ(loop.volume, 0.05f);
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(loop.restarts(), 0);
    // The volume holds for the next Play.
    am.Play("Loop");
    // Play does not put the row's own volume back.
    EXPECT_FLOAT_EQ(loop.volume, 0.05f);
}

TEST_F(AudioManagerTest, requestsWorkWhileTheGameIsPaused) {
    AudioManager& am = loadTable();
    // With a time scale of 0 game time stands still, so a request that waited for scaled time to
    // pass would never take effect.
    engine.time.timeScale = 0;
    engine.frame(0.02f);
    am.Play("Loop");
    am.PlayWithVolume("Loop", 0.1f);
    engine.frame(0.02f);
    AudioSource& loop = *am.find("Loop")->source;
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_FLOAT_EQ(loop.volume, 0.1f);
    am.Stop("Loop");
    EXPECT_FALSE(loop.isPlaying());
}

TEST_F(AudioManagerTest, aMissingNameIsReportedOnceAndIgnored) {
    AudioManager& am = loadTable();
    // A playing channel makes it visible if a request for an unknown name, Stop above all, touched
    // another row.
    am.Play("Loop");
    ::testing::internal::CaptureStderr();
    am.Play("Nope");
    am.PlayWithVolume("Nope", 0.5f);
    am.Stop("Nope");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Nope\""), std::string::npos);
    // The first and last positions are equal only if the name occurs once, so three failed
    // requests give one report. The check before it rules out both being npos.
    EXPECT_EQ(err.find("Nope"), err.rfind("Nope"));
    EXPECT_TRUE(am.find("Loop")->source->isPlaying());
    EXPECT_FALSE(am.sounds[0].source->isPlaying());
}

TEST_F(AudioManagerTest, aReloadedCopyDestroysItselfAndTheMusicPlaysOn) {
    AudioManager& first = loadTable();
    first.Play("Loop");
    // The reference stays usable across this load because its object is kept alive; the scene
    // brings a second manager with it.
    engine.loadScene("AudioTable");
    engine.frame(0.02f);
    engine.frame(0.02f);
    engine.frame(0.02f);
    std::vector<GameObject*> managers = engine.findAllWithTag("AudioManager");
    ASSERT_EQ(managers.size(), 1u);
    // Comparing addresses proves that the survivor is the old manager, whose music is running, and
    // not the new copy.
    EXPECT_EQ(managers[0]->getComponent<AudioManager>(), &first);
    EXPECT_TRUE(first.gameObject().keptAlive());
    EXPECT_TRUE(first.find("Loop")->source->isPlaying());
    // An ordinary object of the same scene is not kept alive, so the flag comes from the manager
    // and not from the loading.
    EXPECT_EQ(engine.find("Other")->keptAlive(), false);
}

// All three exist before the first frame, and all of them stay and are kept alive. The rule that
// removes a reloaded copy therefore does not guarantee a single manager.
TEST_F(AudioManagerTest, withThreeManagersNoneDestroysItself) {
    for (int i = 0; i < 3; ++i) {
        GameObject& o = engine.createObject("Audio" + std::to_string(i));
        o.setTag("AudioManager");
        o.addComponent<AudioManager>();
    }
    engine.frame(0.02f);
    engine.frame(0.02f);
    std::vector<GameObject*> managers = engine.findAllWithTag("AudioManager");
    ASSERT_EQ(managers.size(), 3u);
    for (GameObject* o : managers) EXPECT_TRUE(o->keptAlive());
}

TEST_F(AudioManagerTest, aLoopingRowNeedsALoopedClip) {
    engine.loadScene("AudioBadLoop");
    // The load itself passes; the mismatch is reported in the frame that creates the channels.
    EXPECT_THROW(engine.frame(0.02f), ContentError);
}

TEST(AudioClipTest, equalDescriptionsShareOneClip) {
    Engine engine{INKROLL_TEST_CONTENT_DIR};
    AudioSystem audio{engine, true};
    // The first two descriptions differ only in key order and must share an id, while the third
    // has another length and must not.
    AudioClip a = audio.clip(Json::parse(R"({"sweeps": [{"wave": "sine", "fromHz": 440, "seconds": 0.5}]})"));
    AudioClip b = audio.clip(Json::parse(R"({"sweeps": [{"seconds": 0.5, "fromHz": 440, "wave": "sine"}]})"));
    AudioClip c = audio.clip(Json::parse(R"({"sweeps": [{"wave": "sine", "fromHz": 440, "seconds": 0.25}]})"));
    EXPECT_EQ(a.id, b.id);
    EXPECT_NE(a.id, c.id);
}

// Clips are made away from the frames: a one-shot played before its turn is made at once and
// lasts its own length; a loop played early is playing at once and keeps playing.
TEST(AudioClipTest, clipsPlayedBeforeTheyAreMadeSoundOnTime) {
    Engine engine{INKROLL_TEST_CONTENT_DIR};
    AudioSystem audio{engine, true};
    GameObject& o = engine.createObject("Speaker");
    AudioSource& shot = o.addComponent<AudioSource>();
    AudioSource& loop = o.addComponent<AudioSource>();
    // A long loop queued first keeps the worker busy while the one-shot is asked for.
    loop.clip = audio.clip(Json::parse(R"({"loopBeats": 64, "bpm": 60, "tracks": [{"voice": "pad", "notes": "A3+C4+E4:64"}]})"));
    // 64 beats at 60 bpm make a clip of 64 s, far longer than the one-shot.
    loop.loop = true;
    shot.clip = audio.clip(Json::parse(R"({"sweeps": [{"wave": "sine", "fromHz": 440, "seconds": 0.25}]})"));

    loop.Play();
    shot.Play();
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(shot.isPlaying());
    // 0.24 s is just short of the clip's 0.25 s and the next step reaches 0.26 s, so the end is
    // timed from Play and not from when the clip was ready.
    audio.advance(0.24f);
    EXPECT_TRUE(shot.isPlaying());
    audio.advance(0.02f);
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_TRUE(loop.isPlaying());
    audio.waitForClips();
    // 100 s is more than one full pass of the 64 s loop, so the channel must have wrapped round.
    audio.advance(100);
    EXPECT_TRUE(loop.isPlaying());
}

TEST(AudioClipTest, withoutAnAudioSystemChannelsStaySilent) {
    Engine engine{INKROLL_TEST_CONTENT_DIR};
    engine.registry.add<AudioManager>("AudioManager");
    engine.loadScene("AudioTable");
    engine.frame(0.02f);
    engine.frame(0.02f);
    AudioManager& am = *engine.find("Audio")->getComponent<AudioManager>();
    // Without an audio system the clip has no sound behind it, but its loop flag is still filled
    // in, and Play on it does nothing audible.
    EXPECT_FALSE(am.sounds[2].clip.valid());
    EXPECT_TRUE(am.sounds[2].clip.loops);
    am.Play("Loop");
    EXPECT_FALSE(am.find("Loop")->source->isPlaying());
}

// The names the game asks for; music rows loop, the rest are one-shots.
TEST(GameSoundTableTest, holdsEveryNameTheGameRequests) {
    // Each name here must also be in the list below, since the loop looks up only that list.
    const std::set<std::string> music = {"Theme1", "Theme2", "Theme3", "Theme4", "TitleTheme"};
    const std::vector<std::string> names = {
        "Accelerateur", "Aimant", "BadCloud", "Canon", "EnCol", "Energie", "FullBar", "GameOver", "Gold",
        "GoldBounce", "HitCloud", "Ink", "Ohyeah100000", "Ohyeah200000", "Ohyeah300000", "Ohyeah400000",
        "Ohyeah500000", "Ohyeah600000", "Ohyeah700000", "Ohyeah800000", "Ohyeah1000000", "PianoA", "PianoAp",
        "PianoC", "PianoE", "PianoEp", "ProjColl", "Shroom", "Tada", "Theme1", "Theme2", "Theme3", "Theme4",
        "TitleTheme"};
    Engine engine{INKROLL_CONTENT_DIR};
    AudioSystem audio{engine, true};
    GameObject& o = engine.createObject("Audio");
    // The object is inactive while the component is added, so the table name can be set before
    // creation reads it. Activating it loads the table at once, which is why no frame is run
    // before the lookups.
    o.setActive(false);
    AudioManager& am = o.addComponent<AudioManager>();
    am.table = "sounds.json";
    o.setActive(true);

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Sound* s = am.find(name);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->clip.valid());
        // The row's flag must match the music set, and the next check ties the clip's own flag to
        // it, so a one-shot marked as looping fails as well.
        EXPECT_EQ(s->isLooping, music.count(name) == 1);
        EXPECT_EQ(s->clip.loops, s->isLooping);
    }
}

}  // namespace
