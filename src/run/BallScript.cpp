/*
 * Takes the equipped ball from the Inventory, gives this object its look and power, and freezes
 * game time; Update marks the run as started once it sees a time scale of 1. Other objects ask for
 * effects by setting public flags, which Update turns into immediate changes plus a routine that
 * undoes them after a delay. Update also measures the speed that the music, the camera and the
 * records read, and calls Death once when the height reaches 0.
 */
#include "run/BallScript.h"

#include "meta/GameOver.h"
#include "meta/Inventory.h"
#include "pickups/IActivableObject.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Prefs.h"
#include "powers/IPower.h"
#include "powers/PowerRegistry.h"
#include "progress/DataController.h"
#include "run/AudioManager.h"
#include "run/EnergyTank.h"
#include "run/GameManager.h"
#include "spawning/Spawner.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace {

// Distance milestones: a clip the first time the ball passes each threshold.
struct Milestone {
    float x;
    const char* clip;
};
constexpr Milestone kMilestones[10] = {
    {100000, "Ohyeah100000"}, {200000, "Ohyeah400000"}, {300000, "Ohyeah200000"}, {400000, "Ohyeah300000"},
    {500000, "Ohyeah500000"}, {600000, "Ohyeah600000"}, {700000, "Ohyeah700000"}, {800000, "Ohyeah800000"},
    {900000, "Ohyeah100000"}, {1000000, "Ohyeah1000000"},
};

// Each layer's volume is height (or speed) over its divisor, capped.
constexpr float kThemeDivisors[4] = {20000, 25000, 30000, 35000};

// A shop entry naming no power is reported once per program, not every run.
void reportMissingPower(const std::string& name) {
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        std::fprintf(stderr, "inkroll: the equipped ball names no power \"%s\"; it runs without one\n", name.c_str());
}

}  // namespace

void BallScript::describe(Describe<BallScript>& d) {
    d.field("speed", &BallScript::speed)
        .field("equipedBall", &BallScript::equipedBall)
        .field("isInvisible", &BallScript::isInvisible)
        .field("isOut", &BallScript::isOut)
        .field("invincibleObject", &BallScript::invincibleObject)
        .field("mat", &BallScript::mat)
        .field("growUp", &BallScript::growUp)
        .field("aimantRange", &BallScript::aimantRange)
        .field("aimante", &BallScript::aimante)
        .field("textEnergy", &BallScript::textEnergy)
        .field("buttonEnergy", &BallScript::buttonEnergy)
        .field("blade", &BallScript::blade)
        .field("play", &BallScript::play)
        .field("energyTank", &BallScript::energyTank)
        .field("goldUI", &BallScript::goldUI)
        .field("inkUI", &BallScript::inkUI)
        .field("energyUI", &BallScript::energyUI)
        .field("warningScreen", &BallScript::warningScreen)
        .field("gravityStart", &BallScript::gravityStart)
        .field("tomb", &BallScript::tomb)
        .method("Power", &BallScript::Power);
}

void BallScript::Start() {
    equipedBall = Inventory::equippedBall(engine());
    rb = getComponent<Rigidbody2D>();
    animator = getComponent<Animator>();
    circle = getComponent<CircleCollider2D>();
    am = &engine().require<AudioManager>();
    for (const char* theme : kThemeLayers) am->Play(theme);
    if (equipedBall) {
        dress(*equipedBall);
        attachPower(equipedBall->powerScriptName);
    }
    engine().time.timeScale = 0;
}

void BallScript::dress(const BallItem& ball) {
    if (animator && !ball.animator.empty()) animator->setController(ball.animator);
    circle->sharedMaterial = ball.matphy;
    if (auto* sprite = getComponent<SpriteRenderer>()) sprite->color = ball.color;
}

void BallScript::attachPower(const std::string& name) {
    power = powers::attach(gameObject(), name);
    if (!power) reportMissingPower(name);
}

void BallScript::Update() {
    const Vec3 p = transform().position();
    mixThemes(p.y);
    // Latched: a later pause changes the scale but leaves play true, so LineCreator checks both.
    if (engine().time.timeScale == 1) play = true;
    applyStatusRequests();
    playMilestones(p.x);
    if (isOut) startRoutine(DestroyInvincible());

    const Vec2 v = rb->velocity;
    // A sum of the axes, not the vector's length: velocity (300, -400) gives 700, not 500.
    speed = std::fabs(v.x) + std::fabs(v.y);
    if (animator) animator->SetFloat("speedAnim", speed);

    // gameOver is set before Death so that dead() already answers true to whatever Death calls,
    // and it keeps later frames at or below 0 from saving and counting the death again.
    if (p.y <= 0 && !gameOver) {
        rb->velocity = {0, 0};
        gameOver = true;
        Death();
    }
}

// Near the ground the music thins out with the height and a warning shows; higher up the
// layers follow the speed (of the previous frame).
void BallScript::mixThemes(float height) {
    // At height 2000 the first layer would get 0.1 and is held at 0.08, while the fourth gets 2000
    // / 35000, about 0.057. Higher up, speed 1500 gives them 0.075 and about 0.043; the first
    // layer reaches its cap of 0.1 at speed 2000.
    const bool low = height < 2500;
    const float driver = low ? height : speed;
    const float cap = low ? 0.08f : 0.1f;
    for (int i = 0; i < 4; ++i) am->PlayWithVolume(kThemeLayers[i], std::clamp(driver / kThemeDivisors[i], 0.0f, cap));
    if (warningScreen) warningScreen->setActive(low);
}

void BallScript::applyStatusRequests() {
    auto* sprite = getComponent<SpriteRenderer>();
    // Each flag is cleared in the frame it is seen, so one request starts one timer. The routines
    // wait before they restore anything, so they may be started ahead of the changes they later
    // undo.
    if (invincibleObject) {
        startRoutine(DestroyInvincibleObject());
        if (sprite) sprite->color.a = 0.5f;
        isInvisible = true;
        rb->gravityScale = 0;
        invincibleObject = false;
    }
    if (growUp) {
        startRoutine(GrowDown());
        transform().localScale = {6, 6, 1};
        // Multiplies the current scale, so growth requested while invincibility holds it at 0
        // leaves it at 0.
        rb->gravityScale *= 3;
        setLabelScale({0.3f, 0.3f, 1});
        growUp = false;
    }
    if (aimante) {
        startRoutine(Aimant());
        aimante = false;
    }
}

void BallScript::setLabelScale(Vec3 scale) {
    for (GameObject* label : {goldUI, inkUI, energyUI})
        if (label) label->transform().localScale = scale;
}

void BallScript::playMilestones(float x) {
    // All ten are checked each frame, so a jump across several thresholds starts a clip for each;
    // x must exceed the threshold, not just equal it. The flags are not reset, so rolling back and
    // forth plays nothing twice.
    for (int i = 0; i < 10; ++i) {
        if (x > kMilestones[i].x && !oyeah[i]) {
            am->Play(kMilestones[i].clip);
            oyeah[i] = true;
        }
    }
}

void BallScript::Death() {
    auto& data = engine().require<DataController>("GameManager");
    {
        Prefs::Batch once(engine().prefs);  // one flush to disk for the three records
        data.SaveGameData();
        data.SaveInventoryData();
        data.SaveAchievementData();
    }
    engine().require<GameOver>("GameOver").Over();
    if (tomb) engine().instantiate(*tomb, transform().position());
    // After the save: the counter reaches the store with the next one.
    int& deaths = engine().require<GameManager>("GameManager").gameData.deaths;
    deaths = saturatedAdd(deaths, 1);
    for (const char* theme : kThemeLayers) am->Stop(theme);
}

void BallScript::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.tag() != "Activable") return;
    // The effect goes to the first component that implements IActivableObject; the break keeps a
    // second one on the same object from firing.
    for (const auto& c : o.components())
        if (auto* activable = dynamic_cast<IActivableObject*>(c.get())) {
            activable->TriggerEffect();
            break;
        }
    // Deactivating first restarts a label that is already showing; only the latest stays.
    auto pulse = [this](GameObject* label) {
        setLabelsActive(false);
        if (label) label->setActive(true);
    };
    if (o.getComponent("Gold")) pulse(goldUI);
    if (o.getComponent("Ink") || o.getComponent("InkFull")) pulse(inkUI);
    if (o.getComponent("Energy")) pulse(energyUI);
}

void BallScript::setLabelsActive(bool on) {
    for (GameObject* label : {goldUI, inkUI, energyUI})
        if (label) label->setActive(on);
}

void BallScript::Power() {
    equipedBall = Inventory::equippedBall(engine());
    const bool mobyDick = equipedBall && equipedBall->powerScriptName == "MobyDick";
    Image* button = buttonEnergy ? buttonEnergy->getComponent<Image>() : nullptr;
    // Ordinary powers need a full gauge. Short of that, the button's enabled state works as a
    // lock: the first press disables it and shows the hint, and further presses start no second
    // hint until DisplayTextEnergy enables it again.
    if (energyTank->IsFull() && !mobyDick) {
        if (power) power->TriggerEffect();
    } else if (!energyTank->IsFull() && button && button->enabled()) {
        startRoutine(DisplayTextEnergy(1));
        if (textEnergy) textEnergy->setActive(true);
        button->setEnabled(false);
    }
    if (!mobyDick) return;
    auto* tank = &engine().require<EnergyTank>("EnergyTank");
    // This power spends part of the gauge instead of needing it full. With the default 3000 units
    // a leap costs a third, so a full gauge allows three: 1, about 0.67, about 0.33, then about 0.
    // A ball above speed 1500 gets the smaller impulse.
    if (tank->fill() > 0.33f) {
        rb->addImpulse(speed > 1500 ? Vec2{20, 1600} : Vec2{60, 3300});
        if (auto* spawner = getComponent<Spawner>(); spawner && spawner->particle)
            engine().instantiate(*spawner->particle, transform().position());
        am->Play("Accelerateur");
        tank->DecreaseEnergy(1000);
    }
}

// ---- timed routines: each waits, restores fixed values and ends ----

Routine BallScript::DestroyInvincibleObject() {
    co_await waitGameSeconds(5);
    isInvisible = false;
    if (auto* trail = getComponent<TrailRenderer>()) trail->material = mat;
    rb->gravityScale = gravityStart;
    if (auto* sprite = getComponent<SpriteRenderer>()) sprite->color.a = 1;
}

Routine BallScript::GrowDown() {
    co_await waitGameSeconds(8);
    transform().localScale = {2, 2, 1};
    // Assigned, not divided by 3: two overlapping growths take a base of 1 to 9, and the first
    // timer to end puts it straight back to 1.
    rb->gravityScale = gravityStart;
    setLabelScale({1, 1, 1});
}

Routine BallScript::Aimant() {
    co_await waitGameSeconds(5);
    // 100 is the field's default; the request itself starts only this countdown and leaves the
    // range as it is.
    aimantRange = 100;
}

Routine BallScript::DestroyInvincible() {
    co_await waitGameSeconds(0.5f);
    isOut = false;
}

// The hint shows for a second of real time, also while the game is paused.
Routine BallScript::DisplayTextEnergy(int /*time*/) {
    co_await waitRealSeconds(1);
    if (textEnergy) textEnergy->setActive(false);
    if (auto* button = buttonEnergy ? buttonEnergy->getComponent<Image>() : nullptr) button->setEnabled(true);
}
