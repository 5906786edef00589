#pragma once
// The run scene with a chosen ball equipped: the ball dresses as it and attaches its power.
// The run is started and the ball lifted high, so no routine outlasts its fall.

#include "../run/RunFixture.h"
#include "meta/Achievements.h"
#include "meta/Inventory.h"
#include "platform/Audio.h"
#include "platform/Graphics.h"
#include "platform/Physics.h"
#include "powers/IPower.h"
#include "run/AudioManager.h"
#include "run/BallScript.h"
#include "run/EnergyTank.h"

#include <cmath>
#include <string>

class PowerWorld : public RunFixture {
protected:
    // Loads the run, equips the ball of that name and loads the run again with it.
    void runWith(const std::string& ballName) {
        if (!engine().findWithTag("Inventory")) loadRun();
        equip(ballName);
        loadRun();
        startRun();
        placeBall({0, 1e6f});
    }
    void equip(const std::string& ballName) {
        for (auto& item : inventory().ballItems)
            if (item.powerScriptName == ballName) inventory().equipedBall = &item;
        ASSERT_EQ(inventory().equipedBall->powerScriptName, ballName);
    }
    Inventory& inventory() { return component<Inventory>("tag:Inventory"); }
    BallScript& ball() { return component<BallScript>("tag:Player"); }
    template <class P> P& power() {
        auto* p = dynamic_cast<P*>(ball().powerComponent());
        if (!p) throw std::runtime_error("the ball carries another power");
        return *p;
    }
    EnergyTank& tank() { return *ball().energyTank; }
    int countPower() { return component<Achievements>("tag:Achievements").countPower; }
    int plays(const std::string& sound) { return component<AudioManager>("tag:AudioManager").find(sound)->source->restarts(); }
    void placeBall(Vec2 p) { ball().transform().setPosition(Vec3{p.x, p.y, 0}); }
    float gravity() { return ball().rb->gravityScale; }
    float alpha() { return ball().getComponent<SpriteRenderer>()->color.a; }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }
    // Fills the tank and presses the power button.
    void fire() {
        tank().energyTankSlider->setFillAmount(1);
        ball().Power();
    }
    // Velocity and speed as the ball would have measured them.
    void moving(Vec2 v) {
        ball().rb->velocity = v;
        ball().speed = std::fabs(v.x) + std::fabs(v.y);
    }
};
