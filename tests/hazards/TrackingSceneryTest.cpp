// The graveyard along the ground and the object that carries it under the ball.

#include "../run/RunFixture.h"
#include "hazards/EndWorld.h"
#include "hazards/Graveyard.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/BallScript.h"

// The ball flies weightless at height 20000, so its speed is the one a test gives it. After each
// frame the tests compare the scenery with the ball's actual speed and place.
class TrackingWorld : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        loadRun();
        startRun();
        ball().transform().setPosition(Vec3{0, 20000, 0});
        ball().rb->gravityScale = 0;
        frames(1);
    }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    // Returned by reference, so each read of textureOffset sees the current scroll.
    Material& graves() { return component<QuadRenderer>("EndWorld/Graveyard").material; }
};

TEST_F(TrackingWorld, theGraveyardScrollsOneWidthASecondAt4500EitherWay) {
    struct Case {
        float vx, widthsPerSecond;
    } cases[] = {{4500, 1}, {-4500, -1}, {2250, 0.5f}, {0, 0}};
    ball().rb->isKinematic = true;  // a steady speed, nothing slows it
    for (auto [vx, perSecond] : cases) {
        ball().rb->velocity = {vx, 0};
        // The scroll is not reset between rows, so each row measures from its own start.
        const float before = graves().textureOffset.x;
        float expected = 0;
        for (int f = 0; f < 60; ++f) {  // one second
            frames(1);
            const float v = ball().rb->velocity.x;
            // Adds up the speed actually seen in each frame: at 2250 that is 0.5 / 60, half a
            // width after 60 frames.
            expected += v / 4500 / 60;
            // This offset is a rate in widths per second; the distance scrolled gathers in
            // textureOffset.
            EXPECT_EQ(component<Graveyard>("EndWorld/Graveyard").offset, (Vec2{v / 4500, 0})) << vx;
        }
        EXPECT_NEAR(graves().textureOffset.x - before, expected, 1e-4f) << vx;
        EXPECT_NEAR(graves().textureOffset.x - before, perSecond, 1e-3f) << vx;
        EXPECT_EQ(graves().textureOffset.y, 0) << vx;
    }
}

TEST_F(TrackingWorld, theGraveyardStandsStillOnAFrozenWorld) {
    ball().rb->velocity = {3000, 0};
    frames(1);
    // The ball keeps its speed of 3000, which would scroll two thirds of a width in these 60
    // frames if time ran.
    engine().time.timeScale = 0;
    const float before = graves().textureOffset.x;
    frames(60);
    EXPECT_EQ(graves().textureOffset.x, before);
}

// It stays at height 990, 8 behind the ball, under the ball where it is drawn.
TEST_F(TrackingWorld, endWorldKeepsUnderTheBallAtItsFixedHeight) {
    // The fall of 300 a second takes the ball down about 200 units in 40 frames, while the
    // scenery's height must not change.
    ball().rb->velocity = {1700, -300};
    GameObject& end = object("EndWorld");
    for (int f = 0; f < 40; ++f) {
        frames(1);
        const Vec3 b = ball().transform().position();
        const Vec3 at = end.transform().position();
        EXPECT_EQ(at.x, b.x + drawOffset(ball().gameObject()).x) << f;
        EXPECT_EQ(at.y, 990) << f;
        EXPECT_EQ(at.z, b.z + 8) << f;
        EXPECT_NEAR(at.x, b.x, 1700 * 0.02f + 0.01f) << "at most one physics step behind";
    }
}
