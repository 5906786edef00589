#include "run/GameManager.h"

#include "RunFixture.h"
#include "meta/GameOver.h"
#include "meta/Inventory.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

#include <nlohmann/json.hpp>

TEST(GameManager, levelAndScoreFromDistance) {
    struct Case {
        float x;
        float level;
        int score;
    } cases[] = {
        {7499, 1, 7499}, {7500, 2, 7500}, {22500, 2, 22500}, {22501, 3, 22501}, {37500, 4, 37500},
        {100000, 8, 100000}, {-7500, 0, -7500}, {6.5f, 1, 6}, {7.5f, 1, 8},
    };
    for (auto c : cases) {
        EXPECT_EQ(GameManager::levelFor(c.x), c.level) << c.x;
        EXPECT_EQ(GameManager::scoreFor(c.x), c.score) << c.x;
    }
}

class GameManagerRun : public RunFixture {
protected:
    GameManager& gm() { return component<GameManager>("tag:GameManager"); }
    GameObject& ball() { return object("tag:Player"); }
    void equip(const std::string& powerScriptName) {
        auto& inv = component<Inventory>("tag:Inventory");
        for (auto& b : inv.ballItems)
            if (b.powerScriptName == powerScriptName) inv.equipedBall = &b;
    }
};

// The records follow the score in the frame that computes it.
TEST_F(GameManagerRun, recordsFollowTheScoreInTheSameFrame) {
    loadRun();
    equip("Zei");
    ball().transform().setPosition(Vec3{5000, 3000, 0});
    frames(1);
    EXPECT_EQ(gm().score, 5000);
    EXPECT_EQ(gm().gameData.highscore, 5000);
    EXPECT_EQ(gm().gameData.highscoreGravityPower, 5000);
    EXPECT_TRUE(gm().newRecord);
    EXPECT_EQ(gm().gameData.highscoreLinePower, 0);
}

// The fall saves the records and opens the game over in the frame the ball reaches the ground:
// what is saved, shown and sent is the distance of that frame, not of the one before it.
TEST_F(GameManagerRun, theFallSavesShowsAndSendsTheDistanceOfItsOwnFrame) {
    loadRun();
    startRun();
    equip("Zei");
    gm().gameData.highscoreGravityPower = 5200;  // the record to beat, not beaten yet in this run
    gm().newRecord = false;
    ball().transform().setPosition(Vec3{5000, 3000, 0});
    frames(1);
    ASSERT_FALSE(gm().newRecord);
    ball().transform().setPosition(Vec3{5300, 2, 0});
    ball().getComponent<Rigidbody2D>()->velocity = {900, -600};
    frames(1);  // reaches the ground in this frame's steps
    ASSERT_TRUE(object("Canvas/GameOverPanel").activeSelf());
    const int distance = gm().score;
    EXPECT_GT(distance, 5300);
    const auto saved = nlohmann::json::parse(engine().prefs->getString("gameData", "0"));
    EXPECT_EQ(saved["highscoreGravityPower"], distance);
    EXPECT_EQ(saved["highscore"], distance);
    EXPECT_EQ(gm().gameData.highscoreGravityPower, distance);
    EXPECT_EQ(GameOver::recordOf(gm().gameData, "Zei"), distance);  // what the send button sends
    EXPECT_TRUE(object("Canvas/GameOverPanel/NewRecord").activeSelf());
    EXPECT_TRUE(component<Button>("Canvas/GameOverPanel/Send").interactable);
    frames(3);
    EXPECT_EQ(gm().gameData.highscoreGravityPower, distance);
}

TEST_F(GameManagerRun, newRecordOnlyForTheEquippedBallsOwnField) {
    loadRun();
    gm().gameData.highscoreGravityPower = 9000;
    equip("Zei");
    ball().transform().setPosition(Vec3{5000, 3000, 0});
    frames(2);
    EXPECT_EQ(gm().gameData.highscore, 5000);  // the general record alone never sets the flag
    EXPECT_FALSE(gm().newRecord);

    component<Inventory>("tag:Inventory").equipedBall->powerScriptName = "NoSuchBall";
    ball().transform().setPosition(Vec3{12000, 3000, 0});
    frames(2);
    EXPECT_EQ(gm().gameData.highscore, 12000);
    EXPECT_EQ(gm().gameData.highscoreGravityPower, 9000);
    EXPECT_FALSE(gm().newRecord);
}

TEST_F(GameManagerRun, maxSpeedIsFloored) {
    loadRun();
    component<BallScript>("tag:Player").speed = 2999.9f;
    ball().getComponent<Rigidbody2D>()->velocity = {2999.9f, 0};
    frames(1);
    EXPECT_EQ(gm().gameData.maxspeed, 2999);
}

// A reload brings a second keeper; it destroys itself and the first one's record stays.
TEST_F(GameManagerRun, reloadKeepsTheFirstKeeperAndItsUnsavedRecord) {
    loadRun();
    GameManager* first = &gm();
    first->gameData.gold = 1234;
    engine().loadScene("SampleScene");
    frames(2);
    EXPECT_EQ(engine().countWithTag("GameManager"), 1);
    EXPECT_EQ(&gm(), first);
    EXPECT_EQ(gm().gameData.gold, 1234);
    EXPECT_EQ(engine().countWithTag("AudioManager"), 1);
    EXPECT_EQ(engine().countWithTag("Inventory"), 1);
}

TEST_F(GameManagerRun, startGateOpensOncePerLoad) {
    loadRun();
    EXPECT_EQ(engine().time.timeScale, 0);
    EXPECT_FALSE(component<BallScript>("tag:Player").play);
    EXPECT_FALSE(object("Canvas/InkGauge").activeSelf());
    startRun();
    EXPECT_EQ(engine().time.timeScale, 1);
    EXPECT_TRUE(component<BallScript>("tag:Player").play);
    EXPECT_TRUE(object("Canvas/InkGauge").activeSelf());
    EXPECT_EQ(engine().find("Canvas/StartGate"), nullptr);
}
