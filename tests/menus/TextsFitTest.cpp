// Every text the game shows, in French and in English, fits the box it is laid out in, on
// phones held either way: measured with the game's own font, as the screen draws it. A label
// that shrinks to fit (fitWidth) must get there without being cut short.

#include "../run/RunFixture.h"
#include "menus/LetterApparition.h"
#include "meta/Achievements.h"
#include "meta/GameOver.h"
#include "meta/Inventory.h"
#include "meta/WorldRecordPanel.h"
#include "platform/Engine.h"
#include "platform/Layout.h"
#include "platform/Renderer.h"
#include "platform/TextFit.h"
#include "platform/Ui.h"
#include "run/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A leaderboard of long names, the longest scores and ball names.
const char* const kScores = R"({"data": [
    {"name": "Zoé Magnifique", "score": 1234567, "ball_name": "LightStorm"}, {"name": "Bartholomew II", "score": 999999, "ball_name": "JahwisJoy"},
    {"name": "Élodie", "score": 9000, "ball_name": "MobyDick"}, {"name": "ann", "score": 80, "ball_name": "Babushka"}]})";

class TextsFit : public RunFixture {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
        RunFixture::SetUp();
        RendererSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.resizable = false;
        settings.vsync = false;
        font = std::make_unique<Renderer>(settings);  // measures only
    }
    void TearDown() override {
        font.reset();
        RunFixture::TearDown();
    }

    // Every text drawn on a canvas now; `where` names the moment in the failures.
    void check(const std::string& where) {
        for (const auto& o : engine().objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            const Text* t = o->getComponent<Text>();
            const UiRect* r = o->getComponent<UiRect>();
            if (!t || !r || !t->enabled() || t->text.empty() || !r->canvas()) continue;
            const float k = r->canvas()->scale() * std::abs(o->transform().lossyScale().y);
            if (k <= 0) continue;
            const Vec2 box = r->rect().size() * r->canvas()->scale();  // drawn pixels
            float sizePx = t->fontSize * k;
            auto measure = [&](const std::string& text, float px) { return font->textWidth(text, px, t->bold); };
            if (t->fitWidth) {
                const FittedText fit = fitText(t->text, box.x, sizePx, 0.6f, measure);
                EXPECT_EQ(fit.text, t->text) << o->path() << " is cut short, " << where;
                sizePx = fit.sizePx;
            }
            const float width = measure(t->text, sizePx);
            EXPECT_LE(width, box.x + 1) << o->path() << " \"" << t->text << "\" is " << width << " px wide in a box of "
                                        << box.x << ", " << where;
            // A button's label stays inside the button, with a margin (unless it is a badge on a
            // backing of its own, as the power button's word on its star).
            const GameObject* parent = o->parent();
            if (parent && parent->getComponent<Button>() && !o->getComponent<Image>()) {
                const float button = parent->getComponent<UiRect>()->rect().size().x * r->canvas()->scale();
                EXPECT_LE(width, 0.94f * button) << o->path() << " \"" << t->text << "\" is " << width
                                                 << " px wide on a button " << button << " px wide, " << where;
            }
            const auto lines = static_cast<float>(std::count(t->text.begin(), t->text.end(), '\n') + 1);
            EXPECT_LE(lines * sizePx, box.y + 1) << o->path() << " \"" << t->text << "\": " << lines << " lines of " << sizePx
                                                 << " px in a box " << box.y << " high, " << where;
            ++checked;
        }
    }
    void click(const std::string& path) {
        component<Button>(path).click();
        frames(2);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    GameData& gameData() { return component<GameManager>("tag:GameManager").gameData; }

    std::unique_ptr<Renderer> font;
    int checked = 0;
};

// The menu, its cards, the shop, the run, its pause and game over panels and the achievement
// popup, for a player who has won every achievement and holds long numbers and a long name.
TEST_F(TextsFit, everyTextFitsItsBoxInBothLanguagesOnEveryScreen) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {720, 1280}, {390, 844}, {540, 1170}, {2340, 1080}, {768, 1024}};
    const int count = 16;
    std::string done, dates;
    for (int i = 0; i < count; ++i) {
        done += std::string(i ? "," : "") + "true";
        dates += std::string(i ? "," : "") + "\"24/12/2026\"";
    }
    engine().prefs->setString("achievementsState", "{\"achievementState\":[" + done + "]}");
    engine().prefs->setString("achievementsDate", "{\"achievementDate\":[" + dates + "]}");
    engine().prefs->setString("gameData", R"({"gold": 1234567, "highscore": 1234567, "highscoreGravityPower": 1234567,
        "highscoreBouncePower": 1234567, "highscoreImpulsePower": 1234567, "highscoreLinePower": 1234567,
        "highscoreJetpackPower": 1234567, "highscoreCreatorPower": 1234567, "highscoreInvinsiblePower": 1234567,
        "highscoreTeleportationPower": 1234567, "bestSpeed": 12345, "deaths": 12345, "countAch": 16,
        "playerName": "Zoé Magnifique"})");

    for (const Screen& s : screens) {
        engine().screen.width = s.width;
        engine().screen.height = s.height;
        for (int language : {0, 1}) {
            std::ostringstream at;
            at << s.width << "x" << s.height << (language ? ", English" : ", French");
            const std::string where = at.str();
            engine().loadScene("Menu");
            frames(2);
            gameData().language = language;
            seconds(6);  // the title's message has typed itself out
            check("the menu, " + where);
            {  // every message the title may type, the built ones with this player's numbers
                const auto& m = component<LetterApparition>("Canvas/Message");
                Text& shown = component<Text>("Canvas/Message");
                const std::string kept = shown.text;
                for (const std::string* text :
                     {&m.frStrName, &m.enStrName, &m.frStrFirst, &m.enStrFirst, &m.frStrDeath, &m.enStrDeath, &m.frStrGold,
                      &m.enStrGold, &m.frStr100000, &m.enStr100000, &m.frStr200000, &m.enStr200000, &m.frStr300000,
                      &m.enStr300000, &m.frStr500000, &m.enStr500000, &m.frStr1000000, &m.enStr1000000, &m.frStrEnd,
                      &m.enStrEnd, &m.frStrRandom1, &m.enStrRandom1, &m.frStrRandom2, &m.enStrRandom2, &m.frStrRandom3,
                      &m.enStrRandom3, &m.frStrRandom4, &m.enStrRandom4, &m.frStrRandom5, &m.enStrRandom5, &m.frStrWelcome,
                      &m.enStrWelcome}) {
                    shown.text = *text;
                    check("the title's message, " + where);
                }
                shown.text = kept;
            }
            click("Canvas/RecordsButton");
            check("the records, " + where);
            click("Panels/Records/Card/TabWorld");
            component<WorldRecordPanel>("Panels/Records/Card/World").PopulateScorePanelCallback(kScores);
            frames(1);
            check("the world records, " + where);
            click("Panels/Records/Card/Close");
            click("Canvas/SettingsButton");
            check("the settings, " + where);
            click("Panels/Settings/Card/Close");
            // The list's rows were made in the language of the menu's opening.
            engine().loadScene("Menu");
            frames(2);
            click("Canvas/AchievementsButton");
            auto& scroll = component<ScrollRect>("Panels/Achievements/Card/Scroll");
            ASSERT_GT(scroll.maxScroll(), 0) << where;
            for (float down = 0;; down += 200) {  // every row, as the list scrolls by
                scroll.setScroll(down);
                frames(1);
                check("the achievements scrolled " + std::to_string(static_cast<int>(down)) + ", " + where);
                if (down >= scroll.maxScroll()) break;
            }
            object("Panels/Achievements/Card/Empty").setActive(true);  // as a new player sees the list
            frames(1);
            check("the empty achievement list's note, " + where);

            engine().loadScene("Shop");
            frames(2);
            check("the shop, " + where);
            {  // every entry bought, then chosen: the buttons' other words
                auto& inventory = component<Inventory>("tag:Inventory");
                const ItemState kept = inventory.ballItems[1].state;
                for (ItemState state : {ItemState::Selectable, ItemState::Selected}) {
                    for (BallItem& b : inventory.ballItems) b.SetState(state);
                    for (LineItem& l : inventory.lineItems) l.SetState(state);
                    frames(1);
                    check("the shop, every entry " + std::to_string(static_cast<int>(state)) + ", " + where);
                }
                for (BallItem& b : inventory.ballItems) b.SetState(&b == inventory.equipedBall ? ItemState::Selected : kept);
                for (LineItem& l : inventory.lineItems) l.SetState(&l == inventory.equipedLine ? ItemState::Selected : kept);
            }

            loadRun();
            check("the start of the run, " + where);
            startRun();
            object("Canvas/EnergyHint").setActive(true);  // a press on the power button with no energy
            seconds(1);
            check("the run, " + where);
            click("Canvas/PauseButton");
            seconds(1);
            check("the pause, " + where);
            click("Canvas/PauseButton");
            for (const Achievement& a : component<Achievements>("tag:Achievements").achievements) {
                component<Achievements>("tag:Achievements").DisplayAchievement(a);
                seconds(0.7f);
                check("the popup of \"" + a.englishName + "\", " + where);
            }
            ball().transform().setPosition(Vec3{3000, -5, 0});
            seconds(1.5f);
            check("the game over, " + where);
            click("Canvas/GameOverPanel/SwitchView");
            component<GameOver>("tag:GameOver").PopulateScorePanel(kScores);
            seconds(1);
            check("the leaderboard, " + where);
        }
    }
    EXPECT_GT(checked, 100) << "the walk met the texts";
}

}  // namespace
