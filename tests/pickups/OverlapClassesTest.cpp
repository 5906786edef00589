// The overlap rules spare objects by class name: every name must be a class the content files
// know, and one the ball activates, or the rule silently spares nothing.
#include "GameClasses.h"
#include "pickups/ActivableRules.h"
#include "pickups/IActivableObject.h"
#include "platform/Component.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

TEST(OverlapRules, everyExemptClassIsARegisteredActivableClass) {
    Registry registry;
    registerGameClasses(registry);
    for (const auto& [users, names] : kExemptSets) {
        EXPECT_FALSE(names->empty()) << users;
        for (const std::string& name : *names) {
            const ClassInfo* info = registry.find(name);
            ASSERT_NE(info, nullptr) << users << " spare \"" << name << "\", which is no registered class";
            const auto made = info->create();
            EXPECT_NE(dynamic_cast<IActivableObject*>(made.get()), nullptr) << users << ": " << name << " is not activable";
        }
    }
}
