#pragma once
// A note shown while a list has nothing in it.

#include "platform/Component.h"
#include "platform/Describe.h"

// On a text element: its text shows while `list` holds no active child (a leaderboard before its
// rows come, or with none to show), and hides as soon as one is there.
class EmptyListNote final : public Component {
public:
    GameObject* list = nullptr;  // set by the designer

    static void describe(Describe<EmptyListNote>& d);
    void Start() override;
    void Update() override;
};
