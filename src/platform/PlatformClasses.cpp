/*
 * Fills the caller's registry with the engine's component types, pairing each C++ class with a
 * string literal, and keeps no state of its own.
 */
#include "platform/PlatformClasses.h"

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/EventSystem.h"
#include "platform/Graphics.h"
#include "platform/Layout.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

// The literals are written by hand, not derived from the types: renaming a class leaves its
// content name as it was, while changing a literal leaves files that use the old one naming
// nothing registered here. A component declared in a new header needs its include above as well as
// its line here.
void registerPlatformClasses(Registry& r) {
    r.add<Camera>("Camera");
    r.add<Rigidbody2D>("Rigidbody2D");
    r.add<CircleCollider2D>("CircleCollider2D");
    r.add<EdgeCollider2D>("EdgeCollider2D");
    r.add<CapsuleCollider2D>("CapsuleCollider2D");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<QuadRenderer>("QuadRenderer");
    r.add<LineRenderer>("LineRenderer");
    r.add<TrailRenderer>("TrailRenderer");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<InputField>("InputField");
    r.add<ShineEffect>("ShineEffect");
    r.add<GridLayout>("GridLayout");
    r.add<ScrollRect>("ScrollRect");
    r.add<Animator>("Animator");
    r.add<AudioSource>("AudioSource");
    r.add<EventSystem>("EventSystem");
}
