// Screens shown on a frozen world (time scale 0) move and answer in real time: after a fall
// the game over panel slides in and its button plays again; the pause panel opens and shuts
// while the world stands still; an achievement won at the fall pops up clear of the panel.

#include "RunFixture.h"
#include "menus/PortraitPlace.h"
#include "meta/Achievements.h"
#include "meta/GameOver.h"
#include "platform/Ui.h"
#include "run/BallScript.h"

#include <algorithm>

namespace {

class FrozenScreens : public RunFixture {
protected:
    GameObject& ball() { return object("tag:Player"); }
    bool fullyOnScreen(const std::string& path) {
        const Rect r = onScreen(path);
        return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= static_cast<float>(engine().screen.width) &&
               r.max.y <= static_cast<float>(engine().screen.height);
    }
    void tap(Vec2 screen) {
        engine().input.press(0, screen);
        frames(1);
        engine().input.release(0, screen);
        frames(1);
    }
    // The scale a panel rests at: its portrait place's on a portrait screen, else its own.
    float restingScale(const std::string& path) {
        const auto* place = object(path).getComponent<PortraitPlace>();
        return place && place->inPortrait() ? place->scale : 1.0f;
    }
    bool atRest(const std::string& path) {
        const float s = restingScale(path);
        return object(path).activeInHierarchy() && component<UiRect>(path).offset == Vec2{} &&
               object(path).transform().localScale == Vec3{s, s, 1};
    }
    void fall() {
        ball().transform().setPosition(Vec3{3000, -5, 0});
        frames(1);
        ASSERT_EQ(engine().time.timeScale, 0) << "the fall ends the run";
    }
};

TEST_F(FrozenScreens, afterAFallThePanelIsOnScreenWithinASecondAndPlaysAgain) {
    loadRun();
    startRun();
    fall();
    ASSERT_TRUE(object("Canvas/GameOverPanel").activeInHierarchy());
    // At rest: slid all the way in and grown to full size, with "Play again" inside the screen.
    auto inPlace = [&] { return atRest("Canvas/GameOverPanel") && fullyOnScreen("Canvas/GameOverPanel/Again"); };
    int frame = 0;
    for (; frame < 60 && !inPlace(); ++frame) frames(1);  // one second of real time
    ASSERT_TRUE(inPlace()) << "\"Play again\" is not in place after 1 s";
    EXPECT_GT(frame, 5) << "the panel slides in rather than jumping";
    EXPECT_EQ(engine().time.timeScale, 0) << "the world stays frozen behind the panel";

    GameObject* oldGate = engine().find("Canvas/StartGate");
    ASSERT_EQ(oldGate, nullptr) << "the gate of the finished run is gone";
    tap(onScreen("Canvas/GameOverPanel/Again").center());
    EXPECT_NE(engine().find("Canvas/StartGate"), nullptr) << "the run scene was loaded again: a new run waits at its gate";
    frames(1);
    EXPECT_EQ(engine().time.timeScale, 0) << "the new ball froze its world";
}

TEST_F(FrozenScreens, pausePanelOpensAndClosesOnTheFrozenWorld) {
    loadRun();
    startRun();
    frames(10);
    const Rect pauseButton = onScreen("Canvas/PauseButton");
    tap(pauseButton.center());
    ASSERT_EQ(engine().time.timeScale, 0);
    ASSERT_TRUE(object("Canvas/PausePanel").activeInHierarchy());
    const Vec3 frozenAt = ball().transform().position();
    frames(30);  // half a second of real time
    EXPECT_TRUE(fullyOnScreen("Canvas/PausePanel/Restart")) << "the panel has slid into place";
    EXPECT_EQ(component<UiRect>("Canvas/PausePanel").offset, (Vec2{}));
    EXPECT_EQ(ball().transform().position(), frozenAt);
    tap(pauseButton.center());
    EXPECT_EQ(engine().time.timeScale, 1);
    EXPECT_FALSE(object("Canvas/PausePanel").activeInHierarchy());
}

// The smallest upright rectangle around an element as drawn: scaled, and turned with everything above it.
Rect drawnBounds(const UiRect& r) {
    const Rect box = r.rect();
    const UiTurn turn = r.drawnTurn();
    Rect out{turn.apply(box.min), turn.apply(box.min)};
    for (Vec2 corner : {box.min, box.max, Vec2{box.min.x, box.max.y}, Vec2{box.max.x, box.min.y}}) {
        const Vec2 p = turn.apply(corner);
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return out;
}

// The child of the canvas that holds `o` (or `o` itself), to compare drawing order.
const GameObject& underCanvas(const GameObject& o) {
    const GameObject* at = &o;
    while (at->parent() && !at->parent()->getComponent<Canvas>()) at = at->parent();
    return *at;
}

TEST_F(FrozenScreens, anAchievementPopsUpClearOfTheGameOverPanel) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}, {2340, 1080}, {1024, 768}, {1080, 2340}, {768, 1024}, {390, 844}};
    for (const Screen& screen : screens) {
        engine().screen.width = screen.width;
        engine().screen.height = screen.height;
        loadRun();
        Achievements& achievements = component<Achievements>("tag:Achievements");
        for (Achievement& a : achievements.achievements) a.succeeded = false;
        startRun();
        const UiRect& popup = component<UiRect>("tag:AchievementInGame");
        const UiRect& panelRect = component<UiRect>("Canvas/GameOverPanel");
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        // Runs the frames and counts those with the popup up over the resting panel, each checked.
        auto watch = [&](int count) {
            int clear = 0;
            for (int frame = 0; frame < count; ++frame) {
                frames(1);
                if (popup.offset.y == 0 || !atRest("Canvas/GameOverPanel")) continue;
                ++clear;
                const Rect seen = drawnBounds(popup);
                EXPECT_FALSE(overlap(seen, drawnBounds(panelRect))) << where << ", frame " << frame;
                EXPECT_FALSE(overlap(seen, drawnBounds(component<UiRect>("Canvas/PowerButton"))))
                    << "the popup and the power button, " << where << ", frame " << frame;
                EXPECT_GE(seen.min.y, 0) << "the popup is wholly on the screen, " << where << ", frame " << frame;
            }
            return clear;
        };

        // Diving to the ground: "First dive" (below height 100) is won a few frames before the fall.
        ball().transform().setPosition(Vec3{3000, 300, 0});
        ball().getComponent<Rigidbody2D>()->velocity = {300, -600};
        EXPECT_GT(watch(5 * 60), 120) << "the popup stayed up over the resting panel for seconds, " << where;
        ASSERT_EQ(engine().time.timeScale, 0) << "the ball fell, " << where;
        EXPECT_EQ(popup.offset.y, 0) << "and went after its four seconds, " << where;

        // One shown on the resting panel pops and swings there from its first frame.
        achievements.DisplayAchievement(achievements.achievements.at(1));
        EXPECT_EQ(watch(2 * 60), 2 * 60) << where;
        frames(150);  // its four seconds end before the next run
        EXPECT_EQ(popup.offset.y, 0) << where;
    }
    // While the panel slides in it may pass the popup: it is drawn over it, never under.
    const GameObject& canvas = *object("Canvas/GameOverPanel").parent();
    const auto& order = canvas.children();
    const auto at = [&](const GameObject& o) { return std::find(order.begin(), order.end(), &underCanvas(o)) - order.begin(); };
    EXPECT_LT(at(object("tag:AchievementInGame")), at(object("Canvas/GameOverPanel")));
}

// Held upright or sideways, the pause and game over panels slide in from below the screen in real
// time, rest on it at a size a thumb can use, their parts apart, and take taps where they are drawn.
TEST_F(FrozenScreens, thePanelsFitTheScreenEitherWayUpAndTakeTapsWhereDrawn) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}, {390, 844}, {1080, 2340}, {2340, 1080}};
    const char* const pauseParts[] = {"Title", "Resume", "Restart", "Menu"};
    const char* const overParts[] = {"Result/Title", "Result/Score", "NewRecord", "Again", "SwitchView", "Send", "Menu"};
    const char* const overButtons[] = {"Again", "SwitchView", "Send", "Menu"};
    float record = 2000;
    for (const Screen& screen : screens) {
        engine().screen.width = screen.width;
        engine().screen.height = screen.height;
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        const bool portrait = screen.height > screen.width;
        const float w = static_cast<float>(screen.width);
        // A fingertip: 44 px on a phone 390 px wide, as much in proportion on wider ones.
        // Held sideways, 44 px at 720 high, in proportion.
        const float fingertip = portrait ? std::max(44.0f, 44.0f * std::min(w, static_cast<float>(screen.height)) / 390.0f)
                                         : 44.0f * static_cast<float>(screen.height) / 720.0f;
        const float readable = 13.0f * std::min(w, static_cast<float>(screen.height)) / 390.0f;

        // Watches a panel from the frame it appears until it rests, then checks its place.
        auto showsAndRests = [&](const std::string& panel, const std::string& firstShown) {
            SCOPED_TRACE(panel + ", " + where);
            EXPECT_LE(onScreen(panel).max.y, 0.05f * static_cast<float>(screen.height)) << "it comes from below the screen";
            int frame = 0;
            for (; frame < 60 && !atRest(panel); ++frame) {
                EXPECT_LE(object(panel).transform().localScale.x, restingScale(panel) + 1e-4f) << "frame " << frame;
                frames(1);
            }
            ASSERT_TRUE(atRest(panel)) << "it rests within a second of real time (" << firstShown << ")";
            EXPECT_GT(frame, 5) << "it slides rather than jumps";
            EXPECT_EQ(engine().time.timeScale, 0);
            EXPECT_TRUE(fullyOnScreen(panel));
            const float share = onScreen(panel).size().x / w;
            if (portrait) {
                EXPECT_GT(share, 0.85f) << "it fills the width of a portrait screen";
                EXPECT_LT(share, 0.95f);
            }
        };
        auto partsApart = [&](const std::string& panel, const char* const* parts, size_t count) {
            const Rect box = onScreen(panel);
            for (size_t i = 0; i < count; ++i) {
                const std::string a = panel + "/" + parts[i];
                if (!object(a).activeInHierarchy()) continue;
                const Rect r = onScreen(a);
                EXPECT_TRUE(r.min.x >= box.min.x && r.min.y >= box.min.y && r.max.x <= box.max.x && r.max.y <= box.max.y)
                    << a << " lies in its panel, " << where;
                for (size_t j = i + 1; j < count; ++j) {
                    const std::string b = panel + "/" + parts[j];
                    if (object(b).activeInHierarchy()) EXPECT_FALSE(overlap(r, onScreen(b))) << a << " and " << b << ", " << where;
                }
            }
        };

        loadRun();
        startRun();
        frames(10);
        tap(onScreen("Canvas/PauseButton").center());
        ASSERT_TRUE(object("Canvas/PausePanel").activeInHierarchy()) << where;
        showsAndRests("Canvas/PausePanel", "the pause");
        partsApart("Canvas/PausePanel", pauseParts, std::size(pauseParts));
        for (const char* button : {"Resume", "Restart", "Menu"})
            EXPECT_GE(onScreen(std::string("Canvas/PausePanel/") + button).size().y, fingertip) << button << ", " << where;
        tap(onScreen("Canvas/PausePanel/Resume").center());
        EXPECT_EQ(engine().time.timeScale, 1) << "\"Resume\" took the tap, " << where;
        EXPECT_FALSE(object("Canvas/PausePanel").activeInHierarchy()) << where;

        record += 1000;  // each run goes further: a new record
        ball().transform().setPosition(Vec3{record, -5, 0});
        frames(1);
        ASSERT_TRUE(object("Canvas/GameOverPanel").activeInHierarchy()) << where;
        showsAndRests("Canvas/GameOverPanel", "the game over");
        ASSERT_TRUE(object("Canvas/GameOverPanel/NewRecord").activeInHierarchy()) << where;
        partsApart("Canvas/GameOverPanel", overParts, std::size(overParts));
        for (const char* button : overButtons)
            EXPECT_GE(onScreen(std::string("Canvas/GameOverPanel/") + button).size().y, fingertip) << button << ", " << where;
        tap(onScreen("Canvas/GameOverPanel/SwitchView").center());
        EXPECT_TRUE(object("Canvas/GameOverPanel/Scores").activeInHierarchy()) << "the leaderboard took the tap, " << where;
        const char* const scoresView[] = {"Scores", "Again", "SwitchView", "Send", "Menu"};
        if (portrait) partsApart("Canvas/GameOverPanel", scoresView, std::size(scoresView));
        EXPECT_TRUE(component<Text>("Canvas/GameOverPanel/Scores/NoScores").enabled()) << "no rows: the note says so, " << where;
        // A full leaderboard: its rows inside the panel's list, their words readable on a phone.
        component<GameOver>("tag:GameOver").PopulateScorePanel(R"({"data": [
            {"name": "Zoé la Magnifique", "score": 1234567, "ball_name": "LightStorm"}, {"name": "WWWWWWWWWWWWWWWW", "score": 99999, "ball_name": "JahwisJoy"},
            {"name": "ann", "score": 9000, "ball_name": "Zei"}, {"name": "bob", "score": 8000, "ball_name": "Kushage"},
            {"name": "kim", "score": 7000, "ball_name": "MobyDick"}, {"name": "lou", "score": 6000, "ball_name": "Babushka"},
            {"name": "max", "score": 5000, "ball_name": "Bambata"}, {"name": "ned", "score": 4000, "ball_name": "Romulan"},
            {"name": "oli", "score": 3000, "ball_name": "Zei"}]})");
        frames(1);
        EXPECT_FALSE(component<Text>("Canvas/GameOverPanel/Scores/NoScores").enabled()) << "the rows came: the note goes, " << where;
        const Rect list = onScreen("Canvas/GameOverPanel/Scores/Rows");
        int shown = 0;
        for (GameObject* row : object("Canvas/GameOverPanel/Scores/Rows").children()) {
            if (row->destroyed() || !row->activeInHierarchy()) continue;
            ++shown;
            const Rect r = onScreen(*row);
            EXPECT_TRUE(r.min.x >= list.min.x - 0.5f && r.max.x <= list.max.x + 0.5f && r.min.y >= list.min.y - 0.5f)
                << "row " << shown << " in the list, " << where;
            for (const char* part : {"Rank", "Name", "BallName", "Score"}) {
                const GameObject& word = *row->child(part);
                const float drawn = word.getComponent<Text>()->fontSize * onScreen(word).size().y / word.getComponent<UiRect>()->size.y;
                if (portrait) EXPECT_GE(drawn, readable) << word.path() << " of row " << shown << " is drawn " << drawn << " px high, " << where;
            }
        }
        EXPECT_GE(shown, 8) << where;
        tap(onScreen("Canvas/GameOverPanel/Again").center());
        EXPECT_NE(engine().find("Canvas/StartGate"), nullptr) << "\"Play again\" took the tap, " << where;
    }
}

// Landscape keeps the panels as they always were; a screen turned while a panel rests moves it to
// the other layout at rest, without sliding it in again.
TEST_F(FrozenScreens, turningTheScreenUnderARestingPanelKeepsItAtRest) {
    engine().screen.width = 1280;
    engine().screen.height = 720;
    loadRun();
    startRun();
    fall();
    frames(60);
    const std::string panel = "Canvas/GameOverPanel";
    ASSERT_TRUE(atRest(panel));
    EXPECT_EQ(component<UiRect>(panel).size, (Vec2{1000, 680}));
    EXPECT_EQ(object(panel).transform().localScale, (Vec3{1, 1, 1}));
    const Vec2 landscapeAgain = component<UiRect>(panel + "/Again").anchor;
    for (const auto& [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}, std::pair{390, 844}}) {
        const std::string where = std::to_string(width) + "x" + std::to_string(height);
        engine().screen.width = width;
        engine().screen.height = height;
        frames(1);
        EXPECT_TRUE(atRest(panel)) << "still at rest after turning to " << where;
        EXPECT_TRUE(fullyOnScreen(panel)) << where;
        EXPECT_EQ(component<UiRect>(panel + "/Again").anchor == landscapeAgain, width > height) << where;
    }
}

}  // namespace
