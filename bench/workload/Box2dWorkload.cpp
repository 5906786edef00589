// The frame workload written as plain Box2D 2.4 code over an array of structs: the floor our
// engine is measured against (bench/workload/run.sh).

#include "Workload.h"

#include <box2d/box2d.h>

#include <chrono>
#include <random>

using namespace workload;

namespace {

// The line and the circles keep Box2D's default category, 1, so a pickup masked to kBall meets
// neither of them.
constexpr uint16 kBall = 2, kPickup = 4;

struct Pickup {
    b2Body* body = nullptr;
    float x = 0, y = 0;
    bool active = false;
};

// build() must run before the first frame(), which uses the ball unchecked. The world keeps a
// pointer to this object as its listener, so a Game must stay where it was built.
struct Game : b2ContactListener {
    b2World world{{0, kGravity}};
    b2Body* ball = nullptr;
    std::vector<Pickup> pool;
    std::vector<int> touched;  // pickups the ball began to touch in a step
    std::mt19937 random{kSeed};
    Figures figures;
    int ticks = 0;  // the step accumulator in 1/300 s: a frame adds 5, a step takes 6

    int draw(int a, int b) { return std::uniform_int_distribution<int>(a, b - 1)(random); }

    // Box2D calls this inside Step, while the world is locked and no body may be disabled, so hits
    // are only noted here and frame() handles them after the step. The ball can be either fixture
    // of the pair, hence the two mirrored tests.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->GetBody() == ball && b->IsSensor()) touched.push_back(int(b->GetUserData().pointer));
        if (b->GetBody() == ball && a->IsSensor()) touched.push_back(int(a->GetUserData().pointer));
    }

    void build() {
        world.SetContactListener(this);
        std::vector<b2Vec2> points;
        for (auto [x, y] : linePoints()) points.emplace_back(x, y);
        b2BodyDef lineDef;
        b2ChainShape chain;
        chain.CreateChain(points.data(), int32(points.size()), points.front(), points.back());
        world.CreateBody(&lineDef)->CreateFixture(&chain, 0);

        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        ballDef.position.Set(0, kBallStartY);
        ball = world.CreateBody(&ballDef);
        b2CircleShape ballShape;
        ballShape.m_radius = kBallRadius;
        b2FixtureDef ballFixture;
        ballFixture.shape = &ballShape;
        ballFixture.density = 1;
        ballFixture.restitution = kBallBounce;
        ballFixture.friction = kBallFriction;
        ballFixture.filter.categoryBits = kBall;
        ball->CreateFixture(&ballFixture);

        b2CircleShape circle;
        circle.m_radius = kCircleRadius;
        for (int i = 0; i < kCircles; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(circleAt(i).first, circleAt(i).second);
            world.CreateBody(&def)->CreateFixture(&circle, 1);
        }

        b2CircleShape sensor;
        sensor.m_radius = kPickupRadius;
        pool.resize(kPool);
        for (int i = 0; i < kPool; ++i) {
            b2BodyDef def;
            // A fixture on a disabled body has no broad-phase proxy, so an idle pickup costs the
            // collision search nothing until activate() enables it.
            def.enabled = false;
            pool[i].body = world.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.shape = &sensor;
            fixture.isSensor = true;
            fixture.filter.categoryBits = kPickup;
            fixture.filter.maskBits = kBall;
            fixture.userData.pointer = uintptr_t(i);
            pool[i].body->CreateFixture(&fixture);
        }
    }

    void activate(Pickup& p, float x, float y) {
        p.x = x;
        p.y = y;
        // Moved while still disabled, so that the proxy is created at the new place.
        p.body->SetTransform({x, y}, 0);
        p.body->SetEnabled(true);
        p.active = true;
        ++figures.activePickups;
    }

    // For active pickups only, and between steps: a second call would lower the count again, and
    // Box2D does not allow SetEnabled while it steps.
    void deactivate(Pickup& p) {
        p.active = false;
        p.body->SetEnabled(false);
        --figures.activePickups;
    }

    void frame() {
        b2Vec2 at = ball->GetPosition();
        // Going back 380 m means climbing 38 m, because the line drops 0.1 m per metre: x = 391
        // becomes 11 at nearly the same height above the line. The velocity is kept.
        if (at.x > kWrapX) {
            at += b2Vec2(kWrapBackX, kWrapUpY);
            ball->SetTransform(at, ball->GetAngle());
        }
        const float speed = ball->GetLinearVelocity().Length();
        const float cameraX = at.x + kCameraAheadX, cameraY = at.y;
        const float cameraLeft = cameraX - kCameraWidth / 2;

        for (Pickup& p : pool) {
            if (!p.active) continue;
            if (p.x < cameraLeft - 2 * kCameraWidth) {
                deactivate(p);
                continue;
            }
            const float dx = at.x - p.x, dy = at.y - p.y, d = std::sqrt(dx * dx + dy * dy);
            if (d < kAttractDistance) {
                const float step = speed * kFrameSeconds;
                // This case also takes d = 0, so the division below never meets it. At 12 m/s a
                // step is 0.2 m.
                if (step >= d) {
                    p.x = at.x;
                    p.y = at.y;
                } else {
                    p.x += dx * step / d;
                    p.y += dy * step / d;
                }
                p.body->SetTransform({p.x, p.y}, 0);
            }
        }

        for (int i = 0; i < kSpawnTries; ++i) {
            const float x = at.x + float(draw(19, 40)), y = at.y + float(draw(-20, 20));
            // Points 34 to 39 m ahead pass at any height, nearer ones only at -20, -19 or 19. That
            // is about a third of them, and one in a hundred of those is kept: some 27 a frame
            // while the pool lasts.
            if (!outsideSpawnRect(x, y, cameraX, cameraY) || draw(0, 100) >= 1) continue;
            auto free = std::find_if(pool.begin(), pool.end(), [](const Pickup& p) { return !p.active; });
            if (free == pool.end()) break;
            activate(*free, x, y);
            ++figures.spawned;
        }

        // Whole ticks leave no rounding to build up. From 0, six frames reach 5, 10, 9, 8, 7 and
        // 6: the first takes no step, the others one each, and the count is back at 0.
        for (ticks += 5; ticks >= 6; ticks -= 6) {
            world.Step(kStepSeconds, 8, 3);
            ++figures.physicsSteps;
            for (int index : touched) {
                if (!pool[index].active) continue;
                ++figures.gold;
                deactivate(pool[index]);
            }
            touched.clear();
        }
    }
};

}  // namespace

int main() {
    Game game;
    game.build();
    // The figures count from the first warm-up frame; the times cover only the measured ones.
    const int warmup = frames("WL_WARMUP", 600), measured = frames("WL_MEASURED", 18000);
    for (int i = 0; i < warmup; ++i) game.frame();
    std::vector<double> times(static_cast<size_t>(measured));
    for (double& t : times) {
        const auto begin = std::chrono::steady_clock::now();
        game.frame();
        t = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    game.figures.ballX = game.ball->GetPosition().x;
    report("box2d", std::move(times), game.figures);
}
