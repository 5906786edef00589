#pragma once

#include "platform/Component.h"
#include "platform/Describe.h"

#include <string>

// Scene switches from the menus: GoToScene saves first (the menu swaps do not).
class SceneScript final : public Component {
public:
    static void describe(Describe<SceneScript>& d);
    void GoToScene(std::string sceneName);
};
