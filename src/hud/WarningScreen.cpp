/*
 * Each time it is enabled, rebinds an animator that is set but not initialized.
 */
#include "hud/WarningScreen.h"

#include "platform/Animator.h"

void WarningScreen::describe(Describe<WarningScreen>& d) { d.field("animator", &WarningScreen::animator); }

void WarningScreen::OnEnable() {
    if (animator && !animator->isInitialized()) animator->Rebind();
}
