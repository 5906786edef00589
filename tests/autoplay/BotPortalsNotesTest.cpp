// The bot meets portals and piano notes as a player does: it aims its lines at them, and the
// benchmark counts each portal throw and each opened note group once.

#include "../run/RunFixture.h"
#include "autoplay/AutoplayBot.h"
#include "pickups/MultipleBoost.h"
#include "pickups/Portail.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "run/BallChoice.h"
#include "run/BallScript.h"

#include <cmath>

class BotMeets : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        bot = std::make_unique<AutoplayBot>(engine());
        engine().loadScene("SampleScene");
        frames(1);
        ASSERT_TRUE(equipBallNamed(engine(), "LightStorm"));
        for (int i = 0; i < 4; ++i) step();
        ASSERT_TRUE(ball().play);
    }
    void step() {
        bot->act();
        frames(1);
    }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    Vec2 ballAt() { return ball().transform().position().xy(); }
    void put(Vec2 at, Vec2 v) {
        ball().transform().setPosition(Vec3{at.x, at.y, 0});
        ball().rb->velocity = v;
    }
    GameObject& place(const std::string& name, Vec2 at) {
        return engine().instantiate(engine().templateNamed(name), Vec3{at.x, at.y, 0});
    }
    int met(const std::string& kind) { return bot->meetings().at(kind); }

    std::unique_ptr<AutoplayBot> bot;
};

TEST_F(BotMeets, eachPortalThrowAndEachOpenedGroupCountsOnce) {
    put({20000, 6000}, {900, 0});
    place("Portail", ballAt() + Vec2{40, 0});
    for (int i = 0; i < 5; ++i) step();
    EXPECT_GT(std::abs(ballAt().x - 20000), 9000) << "thrown";
    EXPECT_EQ(met("Portail"), 1);
    for (int i = 0; i < 90; ++i) step();
    EXPECT_EQ(met("Portail"), 1) << "once per throw";

    put({40000, 6000}, {900, 0});
    GameObject& group = place("Music", ballAt() + Vec2{30, -30});  // the main note's middle on the ball
    for (int i = 0; i < 5; ++i) step();
    ASSERT_TRUE(group.child("Note")->getComponent<MultipleBoost>()->opened());
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(met("MultipleBoost"), 1) << "once per round";
}

// Portals on screen ahead of the ball that its usual lines would miss: the bot draws its line
// through them.
TEST_F(BotMeets, aimsItsLineThroughAPortalAhead) {
    struct Case {
        float height, speed;
        Vec2 portal;  // from the ball
    } cases[] = {{1500, 1200, {600, -100}}, {1500, 1200, {800, -200}}, {3000, 600, {800, -200}}, {3000, 600, {1100, -300}}};
    for (const auto& c : cases) {
        TearDown();  // a fresh run and bot per case
        SetUp();
        put({30000, c.height}, {c.speed, 0});
        step();
        place("Portail", ballAt() + c.portal);
        for (int i = 0; i < 180 && met("Portail") == 0; ++i) step();
        EXPECT_EQ(met("Portail"), 1) << c.height << " " << c.speed << " " << c.portal.x << " " << c.portal.y;
    }
}

// Rides on screen ahead of a ball going at speed (the view zoomed out for it), off the path it
// would take anyway: above it (a fast ball climbs to them) or below the ramp it would draw low
// down (but above its flight, which no line can bend down): its line reaches them and the ride
// counts once.
TEST_F(BotMeets, drawsItsLineToARideOnScreenAhead) {
    struct Case {
        const char* kind;
        float height, speed;
        Vec2 ride;  // from the ball
    } cases[] = {{"Fusee", 3000, 1800, {900, 200}},   {"Fusee", 3000, 2500, {1000, 300}}, {"Fusee", 1200, 1000, {700, -100}},
                 {"Vaisseau", 3000, 1800, {1000, 250}}, {"Vaisseau", 1200, 1000, {700, -100}},
                 {"Moto", 3000, 1800, {900, 300}},     {"Moto", 1200, 1000, {800, -120}},
                 // Below the ball's flight: a slanted line in front of it sends it down there.
                 {"Fusee", 6000, 1600, {1000, -450}},  {"Vaisseau", 6000, 2400, {1300, -400}},
                 {"Fusee", 9000, 1200, {900, -320}}};
    for (const auto& c : cases) {
        TearDown();  // a fresh run and bot per case
        SetUp();
        for (int i = 0; i < 30; ++i) put({30000, c.height}, {c.speed, 0}), frames(1);
        place(c.kind, ballAt() + c.ride);
        for (int i = 0; i < 180 && met(c.kind) == 0; ++i) step();
        EXPECT_EQ(met(c.kind), 1) << c.kind << " " << c.height << " " << c.speed << " " << c.ride.x << " " << c.ride.y;
    }
}
