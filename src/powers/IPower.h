#pragma once
// The base of the eight ball powers. The ball attaches the power named by the equipped
// ball's powerScriptName, by class name, and fires it from the power button.

#include "platform/Component.h"

class IPower : public Component {
public:
    virtual void TriggerEffect() = 0;
};
