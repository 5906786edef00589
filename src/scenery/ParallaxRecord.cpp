/*
 * Start looks up the equipped ball's record and copies it into records, which then fixes the
 * line's x. Physics steps keep the line level with the ball and scroll it; Update removes it,
 * either silently for a zero record or with sound and particles once the ball arrives.
 */
#include "scenery/ParallaxRecord.h"

#include "platform/Engine.h"
#include "meta/Inventory.h"
#include "run/AudioManager.h"
#include "run/GameManager.h"
#include "scenery/Scroll.h"

void ParallaxRecord::describe(Describe<ParallaxRecord>& d) {
    d.field("multiplierOffset", &ParallaxRecord::multiplierOffset)
        .field("particle", &ParallaxRecord::particle)
        .field("records", &ParallaxRecord::records);
}

void ParallaxRecord::Start() {
    checkDivisor(*this, multiplierOffset);
    inventory = &engine().require<Inventory>("Inventory");
    // Points into the GameManager's own data, but the record is copied out of it below, so a
    // record raised during the run does not move the line.
    gameData = &engine().require<GameManager>("GameManager").gameData;
    am = &engine().require<AudioManager>("AudioManager");
    // An unknown ball, or none equipped, leaves the line where the scene put it.
    if (inventory->equipedBall)
        if (int GameData::*field = ballRecordField(inventory->equipedBall->powerScriptName)) records = gameData->*field;
    material = &ownMaterial(*this);
    player = &engine().requireObject("Player");
    rb = &engine().require<Rigidbody2D>("Player");
}

void ParallaxRecord::FixedUpdate() {
    const Vec3 ball = player->transform().position();
    transform().setPosition(Vec3{static_cast<float>(records), ball.y, ball.z - 2});
    const Vec2 v = absoluteVelocity(*rb);
    xVelocity = v.x;
    yVelocity = v.y;
    offset = {0, yVelocity / static_cast<float>(multiplierOffset)};
    scroll(*material, offset, engine().time.fixedDeltaTime);
}

void ParallaxRecord::Update() {
    // Tested before the distance, and the return matters: a ball at x = 0 or more would otherwise
    // count as having passed a line at 0 and set off the fanfare.
    if (records == 0) {
        engine().destroy(gameObject());
        return;
    }
    if (player->transform().position().x < static_cast<float>(records)) return;
    am->Play("Tada");
    if (particle) engine().instantiate(*particle, transform().position(), transform().rotation());
    engine().destroy(gameObject());
}
