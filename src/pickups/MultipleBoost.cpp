#include "pickups/MultipleBoost.h"

#include "pickups/ActivableRules.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"

namespace {

void collectSprites(GameObject& o, std::vector<SpriteRenderer*>& out) {
    for (const auto& c : o.components())
        if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) out.push_back(s);
    for (GameObject* k : o.children()) collectSprites(*k, out);
}

}  // namespace

void MultipleBoost::describe(Describe<MultipleBoost>& d) { d.field("count", &MultipleBoost::count); }

GameObject& MultipleBoost::group() const { return gameObject().parent() ? *gameObject().parent() : gameObject(); }

// The child notes are known from the first activation on, so that every round can hide them
// before the first physics step sees them.
void MultipleBoost::Awake() {
    childs.clear();
    if (GameObject* root = gameObject().parent())
        for (GameObject* k : root->children())
            if (k != &gameObject()) childs.push_back(k);
    std::vector<SpriteRenderer*> sprites;
    collectSprites(gameObject(), sprites);
    looks_.clear();
    for (SpriteRenderer* s : sprites) looks_.push_back({s, s->color});
}

void MultipleBoost::OnEnable() {
    count = 0;
    touched_ = false;
    for (const Look& l : looks_) l.sprite->color = l.shown;
    if (auto* collider = getComponent<Collider>()) collider->setEnabled(true);
    for (GameObject* k : childs) k->setActive(false);
}

void MultipleBoost::Start() {
    player = &theBall(engine()).gameObject();
    am = &engine().require<AudioManager>();
}

void MultipleBoost::Update() {
    if (leftBehind(*this)) group().setActive(false);
}

void MultipleBoost::OnTriggerEnter(Collider& other) {
    if (givesWayTo(other, kMovementExempt)) group().setActive(false);
}

void MultipleBoost::TriggerEffect() {
    if (touched_) return;  // its collider is off from here on; a second contact of the same step adds nothing
    touched_ = true;
    for (const Look& l : looks_) l.sprite->color.a = 0;
    if (auto* collider = getComponent<Collider>()) collider->setEnabled(false);
    am->Play("PianoA");
    for (GameObject* k : childs) k->setActive(true);
    startRoutine(WaitForSuccess());
}

void MultipleBoost::Increment() {
    ++count;
    if (count != kNeeded) return;
    BallScript& ball = *player->getComponent<BallScript>();
    ball.rb->addImpulse(push(ball.speed));
    group().setActive(false);
}

// Deactivating the group ends this routine with it, so it removes the group once at most.
Routine MultipleBoost::WaitForSuccess() {
    co_await waitGameSeconds(kSeconds);
    group().setActive(false);
}
