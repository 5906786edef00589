#include "run/CameraScript.h"

#include "RunFixture.h"
#include "platform/Camera.h"
#include "run/BallScript.h"

TEST(CameraScript, zoomTargetFollowsSpeedWithinItsBounds) {
    struct Case { float speed, target; } cases[] = {{0, 300}, {900, 300}, {1200, 400}, {1500, 500}, {1800, 600}, {9000, 600}};
    for (auto c : cases) EXPECT_FLOAT_EQ(CameraScript::zoomTarget(c.speed), c.target) << c.speed;
}

class CameraRun : public RunFixture {
protected:
    Camera& cam() { return *Camera::main(engine()); }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    // Holds the ball at a point with a given speed reading, frame after frame.
    void holdBall(Vec2 p, float speed) {
        ball().transform().setPosition(Vec3{p.x, p.y, 0});
        ball().rb->gravityScale = 0;
        ball().rb->velocity = {speed, 0};
    }
    float bottom() { return cam().viewportToWorld({0.5f, 0, 0}).y; }
    // Frames with the ball kept at its speed (the drag would slow it).
    void framesAt(int n, float speed) {
        for (int i = 0; i < n; ++i) {
            ball().rb->velocity = {speed, 0};
            frames(1);
        }
    }
};

TEST_F(CameraRun, nearTheGroundTheViewRestsOnTheGroundLine) {
    loadRun();
    startRun();
    holdBall({5000, 150}, 0);
    frames(3);
    const float s = cam().orthographicSize;
    const Vec3 c = cam().transform().position();
    EXPECT_NEAR(bottom(), 0, 1e-2f);
    EXPECT_NEAR(c.x, ball().transform().position().x + 1.2f * s, 1e-2f);
    EXPECT_FLOAT_EQ(c.z, ball().transform().position().z - 10);
}

TEST_F(CameraRun, highUpItFollowsTheBallAndZoomsWithSpeed) {
    loadRun();
    startRun();
    holdBall({8000, 6000}, 50);
    framesAt(20, 50);  // zooms started while the ball fell to the gate run out
    const float before = cam().orthographicSize;
    framesAt(20, 50);
    EXPECT_FLOAT_EQ(cam().orthographicSize, before) << "no zoom below speed 100";
    EXPECT_NEAR(cam().transform().position().y, ball().transform().position().y, 1e-2f);

    framesAt(100, 1500);
    EXPECT_NEAR(cam().orthographicSize, CameraScript::zoomTarget(ball().speed), 1.0f) << "the overlapping zooms settle on speed / 3";
    EXPECT_NEAR(cam().transform().position().x, ball().transform().position().x + 1.2f * cam().orthographicSize, 1.0f);
}

TEST_F(CameraRun, theCameraStaysStillWhileTheRunIsFrozen) {
    loadRun();
    startRun();
    holdBall({8000, 6000}, 0);
    frames(2);
    const Vec3 framed = cam().transform().position();
    engine().time.timeScale = 0;
    ball().transform().setPosition(Vec3{9000, 7000, 0});
    frames(10);
    EXPECT_EQ(cam().transform().position(), framed);
}
