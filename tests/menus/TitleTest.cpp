// The title message typing itself out in real time, the choice of message, and the start
// overlay that goes at the first press.
#include "GameClasses.h"
#include "menus/LetterApparition.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "progress/GameData.h"
#include "run/GameManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// Runs a headless App on the real engine loop to check the title's typed message, the rules that
// pick it, and the overlay that goes at a press. SetUp gives each test a fresh program with its
// own data folder and a content root holding just the test scenes. Tests then call show() to load
// the title with a chosen player name and language, and drive time by hand through engine frames.
// The choosing methods are also called directly on the loaded component, which needs show() first
// because title() dereferences what it finds in the scene.
class Title : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name goes into the folder, as in
        // inkroll-title-otherLanguagesTypeNothing, so tests run side by side do not share saved
        // data.
        data = std::filesystem::temp_directory_path() /
               ("inkroll-title-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(data);
        AppOptions options;
        options.headless = true;
        // The test scenes without the test templates: those hold classes of other tests, and
        // the program tries every template it finds when it starts.
        content = data.string() + "-content";
        // A run that was killed skips TearDown, and creating the link below would throw if one
        // were left over.
        std::filesystem::remove_all(content);
        std::filesystem::create_directories(content);
        std::filesystem::create_directory_symlink(std::filesystem::path(INKROLL_TEST_CONTENT_DIR) / "scenes",
                                                  content / "scenes");
        options.contentRoot = content;
        options.dataFolder = data;
        options.seed = 7;
        app = std::make_unique<App>(options, registerGameClasses);
    }
    void TearDown() override {
        // The program goes before the folders it was given as its data and content roots.
        app.reset();
        std::filesystem::remove_all(data);
        // remove_all deletes a symbolic link itself, not its target, so the real test scenes
        // survive.
        std::filesystem::remove_all(content);
    }
    Engine& engine() { return app->engine(); }
    // Loads the title; its Start (the choice and the first typed frame) runs in the second frame.
    void show(const std::string& name = "Ace", int language = 0) {
        // On a second show() a manager may already be there, so it gets the values before the
        // load; on the first there may be none, hence the test for null.
        if (GameObject* keeper = engine().findWithTag("GameManager")) {
            keeper->getComponent<GameManager>()->gameData.playerName = name;
            keeper->getComponent<GameManager>()->gameData.language = language;
        }
        engine().loadScene("Title");
        // Zero-length frames run the scene's startup without advancing the typing clock. Name and
        // language must be set between the two, before Start reads them.
        engine().frame(0);
        GameManager& gm = engine().require<GameManager>("GameManager");
        gm.gameData.playerName = name;
        gm.gameData.language = language;
        engine().frame(0);
    }
    LetterApparition& title() { return *engine().find("Canvas/Message")->getComponent<LetterApparition>(); }
    const std::string& shown() { return engine().find("Canvas/Message")->getComponent<Text>()->text; }
    GameManager& gm() { return engine().require<GameManager>("GameManager"); }
    // Frames of 1/60 s of real time; the world may be frozen.
    void realSeconds(float s) {
        // Adding 0.5 rounds to the nearest frame: 0.35 s gives 21 frames, where a product just
        // under 21 would otherwise be cut to 20.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine().frame(1.0f / 60);
    }

    std::filesystem::path data;
    std::filesystem::path content;  // the content root the program reads
    std::unique_ptr<App> app;
};

TEST_F(Title, theFirstTitleGreetsByNameAndTypesOneCharacterShortInRealTime) {
    engine().time.timeScale = 0;  // typing waits real time: a frozen world does not stop it
    show("Zoé", 0);
    const std::string full = "Ravi de vous revoir Zoé ";  // 24 characters, 25 bytes
    EXPECT_EQ(title().frStr, full);
    EXPECT_EQ(title().enStr, "Nice to see you again Zoé ");
    EXPECT_TRUE(gm().firstGame);
    EXPECT_EQ(shown(), "") << "nothing typed in the first frame";

    realSeconds(10 * 0.035f);  // ten characters due, give or take the frame
    // size() counts bytes, which equals characters here because the first ten are plain ASCII; the
    // é comes later.
    EXPECT_GE(shown().size(), 9u);
    EXPECT_LE(shown().size(), 11u);
    EXPECT_EQ(full.rfind(shown(), 0), 0u) << shown();

    // 24 characters at 0.035 s need 0.84 s, so this leaves ample time for a last character to
    // appear if it were ever going to.
    realSeconds(1.5f);
    EXPECT_EQ(shown(), "Ravi de vous revoir Zoé") << "the last character, the space, never shows";
    EXPECT_EQ(title().currentText, shown());
}

TEST_F(Title, aStalledFrameTypesWhatItOwesAndStillStopsShort) {
    show("Ace", 1);
    // 0.1 s at 0.035 s a character owes two whole characters, with a remainder.
    engine().frame(0.1f);
    const std::size_t afterStall = shown().size();
    EXPECT_GE(afterStall, 2u) << "a long frame types the characters it owes at once";
    for (int i = 0; i < 20; ++i) engine().frame(0.1f);
    EXPECT_EQ(shown(), "Nice to see you again Ace");
}

TEST_F(Title, otherLanguagesTypeNothing) {
    show("Ace", 2);
    realSeconds(2);
    // The text stored in the scene stays, neither cleared nor replaced.
    EXPECT_EQ(shown(), "scene text");
}

TEST_F(Title, laterTitlesDrawAMessage) {
    show("Ace");
    ASSERT_TRUE(gm().firstGame);
    show("Ace");
    EXPECT_NE(title().frStr.rfind("Ravi de vous revoir", 0), 0u) << "the greeting comes once per program start";

    // A reference to the live manager's data, so the draws below see these numbers.
    GameData& d = gm().gameData;
    d.maxspeed = 1234;
    d.deaths = 56;
    d.highscore = 50000;
    struct Case {
        int draw;
        const char *fr, *en;
    } cases[] = {
        {0, "Ton record de vitesse est de 1234m/s ", "Your speed record is 1234m/s "},
        {1, "fr two ", "en two "},
        {2, "fr three ", "en three "},
        {3, "fr four ", "en four "},
        {4, "Tu es mort 56 fois ", "You have died 56 times "},
        {5, "fr 100000 ", "en 100000 "},
        {6, "fr 100000 ", "en 100000 "},
    };
    // Draws 0 to 4 pick the five random messages; 5 and 6 fall through to the progress message,
    // which for a highscore of 50000 is the 100000 one.
    for (auto c : cases) {
        title().chooseRandomMessage(c.draw);
        EXPECT_EQ(title().frStr, c.fr) << c.draw;
        EXPECT_EQ(title().enStr, c.en) << c.draw;
    }
    // The fields count from one, so draw 0 is Random1 and draw 4 is Random5.
    EXPECT_EQ(title().frStrRandom1, "Ton record de vitesse est de 1234m/s ");
    EXPECT_EQ(title().enStrRandom5, "You have died 56 times ");
}

// Row order follows priority: the default name wins over a zero highscore, then 1000 deaths, then
// 100000 gold, then the score bands. Each early row still meets the later conditions, which proves
// the order. Scores of exactly 300000, 500000, 700000 and 1000000 expect the 200000 message, so
// changing a comparison between strict and inclusive shows up here.
TEST_F(Title, progressMessageByTheFirstRuleThatHolds) {
    show("Ace");
    struct Case {
        const char* name;
        int highscore, deaths, gold;
        const char* fr;
    } cases[] = {
        {"John Doe", 800000, 1000, 200000, "fr name "},
        {"Ace", 0, 1000, 200000, "fr first "},
        {"Ace", 50, 1000, 200000, "fr death "},
        {"Ace", 50, 999, 100000, "fr gold "},
        {"Ace", 50, 999, 99999, "fr 100000 "},
        {"Ace", 99999, 0, 0, "fr 100000 "},
        {"Ace", 100000, 0, 0, "fr 200000 "},
        {"Ace", 300000, 0, 0, "fr 200000 "},
        {"Ace", 300001, 0, 0, "fr 300000 "},
        {"Ace", 500000, 0, 0, "fr 200000 "},
        {"Ace", 600000, 0, 0, "fr 500000 "},
        {"Ace", 700000, 0, 0, "fr 200000 "},
        {"Ace", 999999, 0, 0, "fr 1000000 "},
        {"Ace", 1000000, 0, 0, "fr 200000 "},
        {"Ace", 1000001, 0, 0, "fr end "},
    };
    for (auto c : cases) {
        // Fresh data for each row, passed in directly, so nothing carries over and the manager's
        // own data stays untouched.
        GameData d;
        d.playerName = c.name;
        d.highscore = c.highscore;
        d.deaths = c.deaths;
        d.gold = c.gold;
        title().chooseProgressMessage(d);
        EXPECT_EQ(title().frStr, c.fr) << c.name << " " << c.highscore;
    }
}

TEST_F(Title, theStartOverlayGoesAtTheFirstPress) {
    show();
    engine().frame(1.0f / 60);
    ASSERT_NE(engine().find("Canvas/StartScreen"), nullptr);
    // The press is queued first and takes effect in the frame that follows.
    engine().input.press(0, {10, 10});
    engine().frame(1.0f / 60);
    EXPECT_EQ(engine().find("Canvas/StartScreen"), nullptr);
}
