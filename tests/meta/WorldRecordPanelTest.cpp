// The menu's world record panel: the whole list first, then one ball's; one button animates.
#include "meta/WorldRecordPanel.h"

#include "FakeHttp.h"
#include "GameClasses.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

// Opens the record scene on an engine whose web requests go to a fake. Requests collect in
// http.sent, and the test answers them by their index, in whatever order it likes, then runs a
// frame before reading the rows. Clicking a ball's button sends a new request and moves the
// animation to that button.
class WorldRecord : public testing::Test {
protected:
    void SetUp() override {
        registerGameClasses(engine.registry);
        // The fake must be in place before the scene loads, because the panel sends its first
        // request on opening.
        engine.http = &http;
        engine.loadScene("WorldRecord");
        engine.frame(1.0f / 60);
        engine.frame(1.0f / 60);
    }
    WorldRecordPanel& panel() { return *engine.find("Canvas/Panel")->getComponent<WorldRecordPanel>(); }
    Animator& anim(const char* ball) { return *engine.find(std::string("Canvas/Panel/") + ball)->getComponent<Animator>(); }
    void click(const char* ball) { engine.find(std::string("Canvas/Panel/") + ball)->getComponent<Button>()->click(); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // Rows that a newer list has replaced may still hang under the parent as destroyed
        // objects, so they are skipped.
        for (GameObject* row : engine.find("Canvas/Panel/Rows")->children())
            if (!row->destroyed()) out.push_back(row->child("Rank")->getComponent<Text>()->text + " " +
                                                 row->child("Name")->getComponent<Text>()->text);
        return out;
    }

    // Declared before the engine and so destroyed after it, which keeps the engine's pointer to it
    // valid to the end.
    FakeHttp http;
    Engine engine{INKROLL_TEST_CONTENT_DIR};
};

TEST_F(WorldRecord, opensOnTheWholeListThenEachBallButtonFiltersAndAloneAnimates) {
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "http://127.0.0.1:9/scores");
    http.answer(0, 200, R"({"data": [{"name": "ann", "score": 9, "ball_name": "Zei"}, {"name": "bob", "score": 8, "ball_name": "Kushage"}]})");
    engine.frame(1.0f / 60);
    EXPECT_EQ(names(), (std::vector<std::string>{"1 ann", "2 bob"}));

    click("Zei");
    EXPECT_EQ(http.sent.back().url, "http://127.0.0.1:9/scores?ballname=Zei");
    EXPECT_TRUE(anim("Zei").enabled());
    EXPECT_FALSE(anim("Kushage").enabled());
    click("Kushage");
    EXPECT_EQ(http.sent.back().url, "http://127.0.0.1:9/scores?ballname=Kushage");
    EXPECT_FALSE(anim("Zei").enabled()) << "the first button stops when the second is chosen";
    EXPECT_TRUE(anim("Kushage").enabled());
    EXPECT_EQ(panel().currentAnim, &anim("Kushage"));

    // The later request is answered first; the failure of the earlier one must then leave
    // Kushage's row standing.
    http.answer(2, 200, R"({"data": [{"name": "bob", "score": 8, "ball_name": "Kushage"}]})");
    http.answer(1, 503, "");  // a failed request changes nothing
    engine.frame(1.0f / 60);
    EXPECT_EQ(names(), std::vector<std::string>{"1 bob"});
    panel().PopulateScorePanelCallback("not json");
    engine.frame(1.0f / 60);
    EXPECT_EQ(names(), std::vector<std::string>{"1 bob"}) << "an unreadable reply keeps the rows";
}
