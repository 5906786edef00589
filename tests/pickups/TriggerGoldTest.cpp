// The gold event trigger: flags the spawn director on the ball and goes, silently.
#include "PickupWorld.h"

#include "pickups/TriggerGold.h"
#include "spawning/Spawner.h"

class GoldEvent : public PickupWorld {
protected:
    // The base set-up runs first because it builds the app and the scene in which the ball is
    // looked up.
    void SetUp() override {
        PickupWorld::SetUp();
        spawner = &object("Ball").addComponent<Spawner>();
        spawner->setEnabled(false);  // only its flag is looked at here
    }
    // Owned by the ball, so it is gone once TearDown resets the app.
    Spawner* spawner = nullptr;
};

TEST_F(GoldEvent, touchSetsTheEventFlagAgainAndTheTriggerGoes) {
    for (int touch = 0; touch < 2; ++touch) {
        GameObject& trigger = spawn("TriggerGold", {300, 1100});
        EXPECT_EQ(trigger.tag(), "Activable");
        ASSERT_TRUE(trigger.getComponent<Collider>()->isTrigger);
        frames(1);
        trigger.getComponent<TriggerGold>()->TriggerEffect();
        EXPECT_TRUE(spawner->eventTrigger) << touch;
        EXPECT_FALSE(trigger.activeSelf()) << touch;
    }
}

TEST_F(GoldEvent, triggerFollowsTheCollectiblesOverlapRule) {
    struct Case {
        const char* other;
        bool stays;
    } cases[] = {{"Fusee", true}, {"Gold", true}, {"Boost", false}, {"InkFull", false}};
    for (const auto& c : cases) {
        GameObject& trigger = spawn("TriggerGold", {300, 1100});
        GameObject& other = engine().createObject("Other");
        // The other object stays switched off and no frame runs, so the contact does not come from
        // the physics but is handed to OnTriggerEnter directly.
        other.setActive(false);
        other.setTag("Activable");
        other.addComponent(c.other);
        // The trigger is given just a collider, so it must find the class named in c.other through
        // that collider's object.
        trigger.getComponent<TriggerGold>()->OnTriggerEnter(other.addComponent<CircleCollider2D>());
        EXPECT_EQ(trigger.activeSelf(), c.stays) << c.other;
    }
}
