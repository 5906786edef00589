// The frame workload written on our engine as the game writes a run: components on scene
// objects, a pool of inactive pickups brought back by activation, trigger contacts with the
// ball, the main camera following it (bench/workload/run.sh).

#include "Workload.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

#include <chrono>

using namespace workload;

namespace {

// These are layer numbers, not bits: the pickups' mask turns kBallLayer into 1 << 1 = 2.
constexpr int kBallLayer = 1, kPickupLayer = 2;

// Follows the ball with the main camera and places pickups from the pool ahead of it.
class Director final : public Component {
public:
    Rigidbody2D* ball = nullptr;
    std::vector<GameObject*> pool;
    Figures figures;

    // The engine decides when a step is due, so steps are counted in this callback and not in a
    // loop of the workload's own.
    void FixedUpdate() override { ++figures.physicsSteps; }

    void Update() override {
        const Vec2 at = ball->position();
        Transform& camera = Camera::main(engine())->transform();
        camera.setPosition({at.x + kCameraAheadX, at.y, camera.position().z});
        Random& random = engine().random;
        for (int i = 0; i < kSpawnTries; ++i) {
            const float x = at.x + float(random.draw(19, 40)), y = at.y + float(random.draw(-20, 20));
            // The last draw is made only for a point outside the rect, so the random numbers used
            // in a frame depend on where the tries fall. Reordering these tests changes the run
            // for the same seed.
            if (!outsideSpawnRect(x, y, at.x + kCameraAheadX, at.y) || random.draw(0, 100) >= 1) continue;
            // The object's own active state is the only mark of a free pickup. When none is free,
            // the frame's remaining tries are dropped.
            auto free = std::find_if(pool.begin(), pool.end(), [](GameObject* p) { return !p->activeSelf(); });
            if (free == pool.end()) break;
            (*free)->transform().setPosition({x, y, 0});
            (*free)->setActive(true);
            ++figures.activePickups;
            ++figures.spawned;
        }
    }
};

// A pickup: left behind it goes back to the pool; near the ball it flies to it; touched it is
// collected.
class Pickup final : public Component {
public:
    Director* director = nullptr;

    void Update() override {
        Transform& t = transform();
        const Vec3 at = t.position();
        // The edge comes from the camera itself, so it follows the screen and size set in
        // buildWorld(). With the camera centred on x = 108 it is 92, and pickups left of 28 go
        // back.
        const float cameraLeft = Camera::main(engine())->viewportToWorld({0, 0, 0}).x;
        if (at.x < cameraLeft - 2 * kCameraWidth) {
            putBack();
            return;
        }
        const Vec2 ball = director->ball->position();
        const float dx = ball.x - at.x, dy = ball.y - at.y, d = std::sqrt(dx * dx + dy * dy);
        if (d >= kAttractDistance) return;
        const float step = director->ball->velocity.length() * engine().time.deltaTime;
        // A step that reaches the ball lands on it, which also keeps d = 0 away from the division.
        // At speed 12 a frame's step is 0.2, so a pickup 2 m off closes to 1.8.
        t.setPosition(step >= d ? Vec3{ball.x, ball.y, 0} : Vec3{at.x + dx * step / d, at.y + dy * step / d, 0});
    }

    void OnTriggerEnter(Collider& other) override {
        if (other.attachedRigidbody() != director->ball) return;
        ++director->figures.gold;
        putBack();
    }

private:
    // Both ways out, left behind and collected, end here, so the count the Director raised on
    // activation is lowered in one place.
    void putBack() {
        gameObject().setActive(false);
        --director->figures.activePickups;
    }
};

// The ball, the Director and the pooled objects are held by address while more objects are
// created, so this relies on the engine not moving them. The Director is made before the pickups
// because each of them is given its address.
Rigidbody2D& buildWorld(Engine& engine) {
    engine.screen = {1600, 900};
    GameObject& camera = engine.createObject("Main Camera");
    camera.setTag("MainCamera");
    // This is half the height, 9; at 1600 by 900 the view is then 32 wide, which is kCameraWidth.
    camera.addComponent<Camera>().orthographicSize = kCameraHeight / 2;

    GameObject& line = engine.createObject("Line");
    std::vector<Vec2> points;
    for (auto [x, y] : linePoints()) points.push_back({x, y});
    auto& lineShape = line.addComponent<EdgeCollider2D>();
    lineShape.setPoints(points);
    lineShape.oneSided = true;  // listed right to left: solid from above, as the world says
    lineShape.sharedMaterial.friction = kDefaultFriction;

    GameObject& ballObject = engine.createObject("Ball");
    ballObject.setTag("Player");
    ballObject.transform().setPosition({0, kBallStartY, 0});
    Rigidbody2D& ball = ballObject.addComponent<Rigidbody2D>();
    // The mass is set outright to match density 1: 3.14159 * 0.4 * 0.4, about 0.503.
    ball.mass = massOfDisc(kBallRadius);
    auto& ballShape = ballObject.addComponent<CircleCollider2D>();
    ballShape.radius = kBallRadius;
    ballShape.sharedMaterial = {kBallBounce, kBallFriction};
    ballShape.layer = kBallLayer;

    for (int i = 0; i < kCircles; ++i) {
        GameObject& o = engine.createObject("Circle");
        o.transform().setPosition({circleAt(i).first, circleAt(i).second, 0});
        o.addComponent<Rigidbody2D>().mass = massOfDisc(kCircleRadius);
        auto& circle = o.addComponent<CircleCollider2D>();
        circle.radius = kCircleRadius;
        circle.sharedMaterial.friction = kDefaultFriction;
    }

    GameObject& directorObject = engine.createObject("Director");
    Director& director = directorObject.addComponent<Director>();
    director.ball = &ball;
    for (int i = 0; i < kPool; ++i) {
        GameObject& p = engine.createObject("Pickup");
        // Inactive from the start, so that the Director's search finds it free.
        p.setActive(false);
        auto& trigger = p.addComponent<CircleCollider2D>();
        trigger.radius = kPickupRadius;
        trigger.isTrigger = true;
        trigger.layer = kPickupLayer;
        trigger.layerMask = 1 << kBallLayer;  // pickups meet the ball only
        p.addComponent<Pickup>().director = &director;
        director.pool.push_back(&p);
    }
    return ball;
}

}  // namespace

int main() {
    Engine engine{std::filesystem::path{}};
    engine.random.seed(kSeed);
    ProjectSettings settings;
    settings.gravity = {0, kGravity};
    settings.unitsPerMetre = 1;
    settings.fixedDeltaTime = kStepSeconds;
    // The step length is given both to the physics settings and to the engine's clock; change the
    // two together.
    engine.time.fixedDeltaTime = kStepSeconds;
    PhysicsSystem physics(engine, settings);
    Rigidbody2D& ball = buildWorld(engine);
    Director& director = *engine.findObjectOfType<Director>();

    // Each frame begins with the ball brought back along the line when it reaches its end.
    auto frame = [&] {
        const Vec2 at = ball.position();
        // The move comes before engine.frame(), so the Director and the pickups work from the new
        // position, and it falls within the timed span. It sets the position only and leaves the
        // velocity alone.
        if (at.x > kWrapX) ball.transform().setPosition({at.x + kWrapBackX, at.y + kWrapUpY, 0});
        engine.frame(kFrameSeconds);
    };
    const int warmup = frames("WL_WARMUP", 600), measured = frames("WL_MEASURED", 18000);
    for (int i = 0; i < warmup; ++i) frame();
    std::vector<double> times(static_cast<size_t>(measured));
    for (double& t : times) {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        t = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // Read after the last frame, so it shows where the whole run ended, warm-up included.
    director.figures.ballX = ball.position().x;
    report("inkroll", std::move(times), director.figures);
}
