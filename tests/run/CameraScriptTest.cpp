#include "run/CameraScript.h"

#include "RunFixture.h"
#include "platform/Camera.h"
#include "run/BallScript.h"
#include "run/Line.h"

#include <algorithm>
#include <cmath>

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
    const float band = component<CameraScript>("Main Camera").groundMargin;
    EXPECT_GT(band, 50) << "the run shows a band of ground under the line of death";
    EXPECT_NEAR(bottom(), -band, 1e-2f) << "the view rests on the bottom of the ground band";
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
    EXPECT_NEAR(cam().transform().position().x, ball().rb->drawnPosition().x + 1.2f * cam().orthographicSize, 1.0f)
        << "framed on the ball where it is drawn";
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

// The physics steps at 50 Hz and the frames come at 60: the view still moves on every frame, by
// even amounts, and a finger drawing a straight stroke at an even pace leaves evenly spaced
// points in the world, not a kink every sixth frame.
TEST_F(CameraRun, theViewGlidesEveryFrameAndAStraightStrokeStaysStraight) {
    loadRun();
    startRun();
    holdBall({8000, 6000}, 1500);
    framesAt(100, 1500);  // the zoom settles
    float last = cam().transform().position().x, smallest = 1e9f, largest = 0;
    for (int i = 0; i < 30; ++i) {
        framesAt(1, 1500);
        const float x = cam().transform().position().x;
        smallest = std::min(smallest, x - last);
        largest = std::max(largest, x - last);
        last = x;
    }
    EXPECT_GT(smallest, 0.9f * 1500 / 60) << "the view stood still on a frame";
    EXPECT_LT(largest, 1.1f * 1500 / 60);

    Vec2 finger = screenOf(ball().rb->drawnPosition() + Vec2{-100, -150});
    engine().input.press(0, finger);
    for (int i = 0; i < 24; ++i) {
        framesAt(1, 1500);
        finger += Vec2{12, -3};
        engine().input.move(0, finger);
    }
    const auto lines = engine().findAllWithTag("Line");
    ASSERT_FALSE(lines.empty());
    const auto& points = lines.back()->getComponent<Line>()->pointList();
    ASSERT_GE(points.size(), 20u);
    // A stalled view would bend the stroke by a whole frame of the ball's travel (25 units).
    for (std::size_t i = 2; i < points.size(); ++i) {
        const Vec2 bend = (points[i] - points[i - 1]) - (points[i - 1] - points[i - 2]);
        EXPECT_LT(std::abs(bend.x), 5.0f) << "kink at point " << i;
        EXPECT_LT(std::abs(bend.y), 5.0f) << "kink at point " << i;
    }
}

TEST(CameraScript, leadIsUnchangedOnWideScreensAndShareOfTheWidthOnNarrowOnes) {
    struct Case { float halfHeight, halfWidth, lead; } cases[] = {
        {400, 400 * 16 / 9.0f, 480},   // 16:9: 1.2 half-heights
        {400, 400 * 19.5f / 9, 480},   // a wider phone: the same
        {400, 400 * 4 / 3.0f, 360},    // 4:3: 0.675 of the half-width
        {784, 362, 244.35f},           // portrait
    };
    for (auto c : cases) EXPECT_NEAR(CameraScript::leadFor(c.halfHeight, c.halfWidth), c.lead, 0.01f) << c.halfWidth;
}

// On every screen shape the ball is in view, high up and near the ground, with room ahead of it;
// the landscape framing of a 16:9 screen is the one it always was.
TEST_F(CameraRun, theBallIsInViewAtAnyAspectRatio) {
    struct Case { int width, height; } screens[] = {{1920, 1080}, {1280, 720}, {2340, 1080}, {1024, 768},
                                                    {1080, 2340}, {720, 1280}, {1080, 1080}};
    for (auto [width, height] : screens) {
        loadRun();
        engine().screen = {width, height};
        startRun();
        for (Vec2 at : {Vec2{8000, 6000}, Vec2{9000, 150}}) {
            holdBall(at, 600);
            framesAt(30, 600);
            const Vec2 b = screenOf(ball().rb->drawnPosition());
            const float margin = 24 * cam().pixelsPerUnit();  // the ball's radius
            const std::string where = std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(at.y);
            EXPECT_GT(b.x, margin) << where;
            EXPECT_LT(b.x, 0.4f * static_cast<float>(width)) << where << ": left of centre, with room ahead";
            EXPECT_GT(b.y, margin) << where;
            EXPECT_LT(b.y, static_cast<float>(height) - margin) << where;
            if (width * 9 >= height * 16)
                EXPECT_NEAR(cam().transform().position().x - ball().rb->drawnPosition().x, 1.2f * cam().orthographicSize, 0.5f)
                    << where << ": landscape framing unchanged";
        }
    }
}
