/*
 * Lays out the canvas interface, finds what lies under a screen point, and runs the controls.
 * Rectangles are worked out on demand, in canvas units, from the parent's rectangle up to the
 * enclosing canvas; turns are composed separately. The controls share one mechanism: their lists
 * of calls come from content, are checked in Start, and are run by name through the engine's class
 * registry when the control acts. Hit testing walks canvases and their trees in draw order, so the
 * last match is the topmost.
 */
#include "platform/Ui.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Stored as a plain number but clamped on reading, so 1.5 in content loads as 1.
template <> struct FieldCodec<Fraction> {
    static void read(const Json& j, Fraction& v, const LoadContext& ctx, const std::string& f) {
        float raw = 0;
        FieldCodec<float>::read(j, raw, ctx, f);
        v.value = clamp01(raw);
    }
    static Json write(Fraction v) { return FieldCodec<float>::write(v.value); }
};
template <> const FieldType& fieldType<Fraction>() { return codecFieldType<Fraction>(); }

namespace {

void checkShape(const std::string& name) { shapeKindFromName(name); }

// Names from a short list, as content writes them.
template <std::size_t N> void checkName(const std::string& name, const char* what, const char* const (&known)[N]) {
    // Collected while searching, so a failed search can list the accepted names in its message.
    std::string list;
    for (const char* k : known) {
        if (name == k) return;
        list += (list.empty() ? "" : ", ") + std::string(k);
    }
    throw std::invalid_argument("unknown " + std::string(what) + " \"" + name + "\" (known: " + list + ")");
}

void checkFillMethod(const std::string& name) { checkName(name, "fill method", {"horizontal", "radial"}); }
void checkAlignment(const std::string& name) { checkName(name, "alignment", {"left", "center", "right"}); }

std::string describeCall(const Component& owner, const char* list, std::size_t i) {
    return "object \"" + owner.gameObject().path() + "\": " + owner.className() + " " + list + "[" +
           std::to_string(i) + "]";
}

// The component a call reaches, with its class description.
struct CallTarget {
    Component* component = nullptr;
    const ClassInfo* info = nullptr;
};

// Leaves a pointer null when the target, its component or the class description is not there;
// callers must test both before use.
CallTarget resolve(const UiCall& call, const Engine& engine) {
    CallTarget t;
    if (!call.target) return t;
    t.component = call.target->getComponent(call.component);
    t.info = engine.registry.find(call.component);
    return t;
}

// Run from each control's Start, so a wrong name in content fails there with its place in the
// list, not at the first click. The target is tested first because the later messages quote its
// path.
void checkCalls(const Component& owner, const std::vector<UiCall>& calls, const char* list) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const UiCall& call = calls[i];
        std::string where = describeCall(owner, list, i);
        if (!call.target) throw ContentError(where + ": no target object");
        CallTarget t = resolve(call, owner.engine());
        std::string named = "\"" + call.component + "." + call.method + "\" on \"" + call.target->path() + "\"";
        if (!t.component || !t.info) throw ContentError(where + ": calls " + named + ", which has no such component");
        if (!t.info->hasMethod(call.method))
            throw ContentError(where + ": calls " + named + ", which is not an operation of " + call.component);
    }
}

// Runs each call in order; `args`, when given, replaces every call's own arguments.
void runCalls(const Component& owner, const std::vector<UiCall>& calls, const char* list, const Json* args) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const UiCall& call = calls[i];
        // Looked up afresh for each call: an earlier call in the list may have removed this one's
        // target since Start checked it.
        CallTarget t = resolve(call, owner.engine());
        if (!t.component || !t.info) throw ContentError(describeCall(owner, list, i) + ": target is gone");
        LoadContext ctx;
        ctx.engine = &owner.engine();
        ctx.file = owner.gameObject().path();
        ctx.where = describeCall(owner, list, i);
        t.info->call(*t.component, call.method, args ? *args : call.args.get(), ctx);
    }
}

// Counts characters, not bytes: a UTF-8 continuation byte does not start one.
void cutToCharacters(std::string& text, int limit) {
    // With limit 2, "aéb" is cut at byte 3: the two bytes of "é" count once, and "b" is the third
    // character. A limit of 0 empties the text.
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++count > limit) {
            text.resize(i);
            return;
        }
    }
}

// The UiRect test also protects lastHitIn, which uses the rectangle without checking it again. One
// enabled graphic that takes raycasts is enough.
bool catchesHits(const GameObject& o) {
    if (!o.getComponent<UiRect>()) return false;
    const Image* image = o.getComponent<Image>();
    const Text* text = o.getComponent<Text>();
    return (image && image->enabled() && image->raycastTarget) || (text && text->enabled() && text->raycastTarget);
}

// Walks a canvas's tree in draw order (parents under their children, earlier siblings
// under later ones); nested canvases are drawn on their own.
void lastHitIn(GameObject& o, Vec2 point, GameObject*& hit, bool isRoot) {
    if (!o.activeSelf() || o.destroyed()) return;
    // The root carries a Canvas itself, so it must be exempt or the walk would end at once.
    if (!isRoot && o.getComponent<Canvas>()) return;
    // Overwrites earlier finds, so what is drawn later wins. Children are tried even when the
    // point misses their parent, since they may reach outside it.
    if (catchesHits(o) && o.getComponent<UiRect>()->rect().contains(point)) hit = &o;
    for (GameObject* c : o.children()) lastHitIn(*c, point, hit, false);
}

}  // namespace

// ---- Canvas ----

void Canvas::describe(Describe<Canvas>& d) {
    d.field("referenceHeight", &Canvas::referenceHeight)
        .field("referenceWidth", &Canvas::referenceWidth)
        .field("sortingOrder", &Canvas::sortingOrder);
}

// Screen pixels per canvas unit. With both references set, the smaller ratio wins so the reference
// area fits: a 1000 by 1000 screen with reference height 500 and width 1000 gives min(2, 1) = 1.
float Canvas::scale() const {
    const float w = static_cast<float>(engine().screen.width), h = static_cast<float>(engine().screen.height);
    float s = referenceHeight > 0 ? h / referenceHeight : 1.0f;
    if (referenceWidth > 0) s = std::min(s, w / referenceWidth);
    return s;
}

// In canvas units, not pixels: at scale 2 an 800 by 600 screen is 400 by 300.
Rect Canvas::rect() const {
    const float s = scale();
    return {{0, 0}, {static_cast<float>(engine().screen.width) / s, static_cast<float>(engine().screen.height) / s}};
}

Vec2 Canvas::screenToCanvas(Vec2 screen) const { return screen / scale(); }

// The search starts at the object itself, so an object with a Canvas is enclosed by its own, and
// the nearest one wins.
Canvas* enclosingCanvas(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

std::vector<Canvas*> canvasesInDrawOrder(const Engine& engine) {
    std::vector<Canvas*> out;
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) out.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder keep the engine's object order and overlaps
    // resolve the same way each time.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// ---- UiRect ----

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchor", &UiRect::anchor).field("pivot", &UiRect::pivot).field("offset", &UiRect::offset).field("size", &UiRect::size);
}

Canvas* UiRect::canvas() const { return enclosingCanvas(gameObject()); }

// A canvas's own rectangle, and one whose parent has none, sit in the whole canvas.
const UiRect* UiRect::parentRect() const {
    const GameObject* p = gameObject().parent();
    return p && !gameObject().getComponent<Canvas>() ? p->getComponent<UiRect>() : nullptr;
}

// Example: in a parent spanning (0, 0) to (400, 300) with world scale 2, a child of size 100 by 50
// and own scale 1, anchor and pivot at the middle and offset (10, 0), has its pivot at (220, 150)
// and spans (120, 100) to (320, 200).
Rect UiRect::rect() const {
    const UiRect* within = parentRect();
    const Canvas* c = canvas();
    Rect parent = within ? within->rect() : c ? c->rect() : Rect{};
    Vec3 scale = transform().lossyScale();
    // Absolute values keep min below max when a negative scale mirrors the object.
    Vec2 sized{size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
    // The offset lies in the parent's frame: a popping panel keeps its children where they belong.
    Vec2 stretch{1, 1};
    if (within) {
        const Vec3 ps = within->transform().lossyScale();
        stretch = {std::abs(ps.x), std::abs(ps.y)};
    }
    Vec2 ps = parent.size();
    Vec2 point = parent.min + Vec2{anchor.x * ps.x, anchor.y * ps.y} + Vec2{offset.x * stretch.x, offset.y * stretch.y};
    Vec2 min = point - Vec2{pivot.x * sized.x, pivot.y * sized.y};
    return {min, min + sized};
}

// Layout in rect() ignores rotation; this gathers the turns of the object and its parent
// rectangles. The pivot is taken from the unturned rectangle because the turn above is applied
// after this one.
UiTurn UiRect::drawnTurn() const {
    const UiRect* within = parentRect();
    const UiTurn above = within ? within->drawnTurn() : UiTurn{};
    const float own = transform().localRotation;
    return own == 0 ? above : above.after(own, pivotPoint(rect()));
}

Vec2 UiTurn::apply(Vec2 p) const {
    if (degrees == 0) return p + shift;
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return Vec2{p.x * c - p.y * s, p.x * s + p.y * c} + shift;
}

// The point `about` stays fixed under the added turn. From no turn, 90 degrees about (1, 0) gives
// shift (1, 0) - (0, 1) = (1, -1), which brings (1, 0) back to itself.
UiTurn UiTurn::after(float by, Vec2 about) const {
    // p -> this(R(by)(p - about) + about) = R(degrees + by) p + this(about - R(by) about)
    const UiTurn own{by, {}};
    return {degrees + by, apply(about - own.apply(about))};
}

// ---- Image, Text ----

void Image::describe(Describe<Image>& d) {
    d.field("shape", &Image::shape, checkShape)
        .field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("param", &Image::param)
        .field("fillMethod", &Image::fillMethod, checkFillMethod)
        .field("fillAmount", &Image::fillAmount_);
}

void Text::describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment, checkAlignment)
        .field("bold", &Text::bold)
        .field("raycastTarget", &Text::raycastTarget)
        .field("fitWidth", &Text::fitWidth)
        .field("sortingOrder", &Text::sortingOrder);
}

// ---- calls and controls ----

void UiCall::describe(Describe<UiCall>& d) {
    d.field("target", &UiCall::target)
        .field("component", &UiCall::component)
        .field("method", &UiCall::method)
        .field("args", &UiCall::args);
}

// Listing click as a method lets another control's calls press this button.
void Button::describe(Describe<Button>& d) {
    d.field("onClick", &Button::onClick).field("interactable", &Button::interactable).method("click", &Button::click);
}

void Button::Start() { checkCalls(*this, onClick, "onClick"); }

// Calls from content run before listeners added in code; a button that is not interactable runs
// neither.
void Button::click() {
    if (!interactable) return;
    runCalls(*this, onClick, "onClick", nullptr);
    // A copy: a listener may destroy the entry this button is on, or add listeners.
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener();
}

void Slider::describe(Describe<Slider>& d) {
    d.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue);
}

void Slider::Start() {
    checkCalls(*this, onValueChanged, "onValueChanged");
    // Raising the upper bound to minValue keeps std::clamp's precondition when the limits are
    // reversed: 10 and 5 pin the value to 10. No calls run for this first adjustment.
    value_ = std::clamp(value_, minValue, std::max(minValue, maxValue));
}

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, std::max(minValue, maxValue));
    // An unchanged value runs no calls, which also ends the loop when a listener sets the same
    // value back.
    if (v == value_) return;
    // Stored before the calls run, so they already see the new value.
    value_ = v;
    Json args = Json::array({FieldCodec<float>::write(v)});
    runCalls(*this, onValueChanged, "onValueChanged", &args);
}

void InputField::describe(Describe<InputField>& d) {
    d.field("text", &InputField::text)
        .field("characterLimit", &InputField::characterLimit)
        .field("onEndEdit", &InputField::onEndEdit)
        .field("focused", &InputField::focused)
        .method("submit", &InputField::submit);
}

void InputField::Start() { checkCalls(*this, onEndEdit, "onEndEdit"); }

void InputField::focus() {
    focused = true;
    engine().input.wantsText = true;
}

void InputField::OnDisable() {
    // Only the focused field clears the shared flag; otherwise disabling an idle field would stop
    // typing in another one.
    if (focused) engine().input.wantsText = false;
    focused = false;
}

// Erasing comes before typing, and Enter last, so text typed in the same frame as Enter is part of
// what gets submitted.
void InputField::Update() {
    if (!focused) return;
    const Input& in = engine().input;
    for (int i = 0; i < in.erases() && !text.empty(); ++i) {
        // Erases a whole UTF-8 character: continuation bytes go with their lead byte.
        std::size_t end = text.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    text += in.typedText();
    cutToCharacters(text, characterLimit);
    if (in.enterPressed()) submit();
}

// Can also be called as an operation on an unfocused field, so the limit is applied again and the
// shared flag is left alone in that case. Focus is dropped before the calls run, so one of them
// may focus a field again.
void InputField::submit() {
    if (focused) engine().input.wantsText = false;
    cutToCharacters(text, characterLimit);
    focused = false;
    Json args = Json::array({text});
    runCalls(*this, onEndEdit, "onEndEdit", &args);
}

void ShineEffect::describe(Describe<ShineEffect>& d) {
    d.field("duration", &ShineEffect::duration).field("on", &ShineEffect::on).method("Play", &ShineEffect::Play);
}

// A negative sweep_ means idle; otherwise it is the progress of the glint from 0 to 1. A duration
// of 0 or less advances a whole sweep per frame.
void ShineEffect::Update() {
    // Real time: the glint on a pause menu keeps moving while the game is frozen.
    if (sweep_ < 0 && on) sweep_ = 0;
    if (sweep_ < 0) return;
    sweep_ += duration > 0 ? engine().time.unscaledDeltaTime / duration : 1.0f;
    // While on, the excess carries over, so 1.1 continues at 0.1 and the rhythm holds. When off, a
    // sweep under way finishes before going idle.
    if (sweep_ > 1) sweep_ = on ? sweep_ - 1 : -1;
}

// ---- hits ----

GameObject* uiElementAt(const Engine& engine, Vec2 screen) {
    GameObject* hit = nullptr;
    // The point is converted for each canvas because their scales can differ. Nested canvases have
    // their own entries here, so their sortingOrder decides what they cover. Null means nothing
    // was hit.
    for (const Canvas* c : canvasesInDrawOrder(engine))
        lastHitIn(c->gameObject(), c->screenToCanvas(screen), hit, true);
    return hit;
}
