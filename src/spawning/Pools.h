#pragma once
// Object pools: one pool class per spawned kind, all of one pattern. A pool clones its kind's
// template pooledAmount times and keeps the clones inactive; a clone is free exactly while it is
// not active in the hierarchy, so an object returns to its pool by deactivating itself. The list
// never shrinks and keeps creation order, so the earliest clones are reused first.
//
// The fill starts at the pool's Start and goes on in each frame's Update, a number of objects per
// frame shared by the current pools of every class (PoolFill), taken in the order the pools
// update: each pool finishes before the next one starts, so the clones come in the order a fill
// made at Start gives, and a loaded run scene spreads its clones over its first frames instead of
// stalling one.
// A draw before the fill is done completes it first: it hands out the very clone a pool filled
// at Start would, and leaves the same list.

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Describe.h"

#include <algorithm>
#include <vector>

class Registry;

// What pools filling share: a number of objects per frame for all of them together (a clone
// counts each object of its tree: a piano group is seven).
struct PoolFill {
    // About a fifth of a millisecond of cloning: the run scene's ~1,700 pooled objects come over
    // about a dozen frames after its Start pass.
    static constexpr int kObjectsPerFrame = 150;

    static int objectsIn(const GameObject& o) {
        int n = 1;
        for (const GameObject* c : o.children()) n += objectsIn(*c);
        return n;
    }
};

template <class F> void forEachPoolClass(F&& f);

// Kind describes one pool class: its registered name, the content name of its template field
// and its constructor defaults.
template <class Kind> class Pool final : public Component {
public:
    static constexpr const char* className = Kind::name;
    // The pool users draw from; the last one created wins.
    static inline Pool* current = nullptr;

    const Template* original = nullptr;  // the template cloned; content field Kind::field
    int pooledAmount = Kind::pooledAmount;
    bool willgrow = Kind::willgrow;
    std::vector<GameObject*> pooledObjects;  // every clone made, in creation order

    static void describe(Describe<Pool>& d) {
        d.field(Kind::field, &Pool::original).field("pooledAmount", &Pool::pooledAmount).field("willgrow", &Pool::willgrow);
    }

    // A pool gone with its scene is no pool to draw from.
    ~Pool() override {
        if (current == this) current = nullptr;
    }
    void Awake() override { current = this; }
    void Start() override {
        pooledObjects.clear();
        pooledObjects.reserve(static_cast<std::size_t>(std::max(pooledAmount, 0)));
        toMake_ = std::max(pooledAmount, 0);
    }
    void Update() override {
        if (toMake_ <= 0) return;
        // What the pools that updated before this one made in this frame comes off the share.
        const long now = engine().time.frameCount;
        int left = PoolFill::kObjectsPerFrame;
        forEachPoolClass([&]<class P>() {
            const auto* other = P::current;
            if (other && static_cast<const Component*>(other) != this && &other->engine() == &engine())
                left -= other->objectsMadeIn(now);
        });
        madeFrame_ = now;
        madeObjects_ = 0;
        // The share may end inside a clone: it is made whole, and the next pool waits a frame.
        while (toMake_ > 0 && left > 0) {
            const int n = PoolFill::objectsIn(makeOne());
            left -= n;
            madeObjects_ += n;
        }
    }
    // The objects its fill made in that frame's Update.
    int objectsMadeIn(long frame) const { return madeFrame_ == frame ? madeObjects_ : 0; }
    // Whether the pool has started and made every clone of its fill (from then on the list holds
    // at least pooledAmount).
    bool filled() const { return toMake_ == 0; }

    // A free clone, still inactive, or a new one when none is free and the pool may grow;
    // nullptr otherwise. The caller places and activates it.
    GameObject* GetPooledObject() {
        while (toMake_ > 0) makeOne();
        for (GameObject* o : pooledObjects)
            if (!o->activeInHierarchy()) return o;
        if (!willgrow) return nullptr;
        // A grown clone keeps the template's own active state; the caller activates it anyway.
        pooledObjects.push_back(&engine().instantiateAsPlaced(*original));
        return pooledObjects.back();
    }

private:
    // Makes the fill's next clone, inactive.
    const GameObject& makeOne() {
        --toMake_;
        pooledObjects.push_back(&engine().instantiateAsPlaced(*original, false));
        return *pooledObjects.back();
    }
    int toMake_ = -1;  // clones of the fill still to make; -1 until Start
    long madeFrame_ = -1;  // the frame of the last Update that made clones, and their objects
    int madeObjects_ = 0;
};

// The pool classes: class name, content name of the template field, pooledAmount default.
#define INKROLL_POOLS(X)                          \
    X(AccelerateurPooler, "accelerateur", 20)     \
    X(AimantPooler, "boost", 20)                  \
    X(BoostOrPooler, "boostOr", 20)               \
    X(BoostPooler, "boost", 20)                   \
    X(CanonPooler, "canon", 5)                    \
    X(DownedPooler, "downer", 20)                 \
    X(EnergyPooler, "energy", 20)                 \
    X(EnnPooler, "enn", 20)                       \
    X(EventGold1pooler, "boost", 20)              \
    X(EventGold2Pooler, "boost", 20)              \
    X(EventGoldPooler3, "boost", 20)              \
    X(FuseePooler, "boost", 20)                   \
    X(GoldPoolerScript, "gold", 20)               \
    X(gold20Pooler, "gold", 20)                   \
    X(gold50pooler, "gold", 20)                   \
    X(gold99Pooler, "gold", 20)                   \
    X(gold420Pooler, "gold", 20)                  \
    X(GrosEnnPooler, "grosEnn", 5)                \
    X(InkFullPooler, "inkFull", 20)               \
    X(InkPooler, "ink", 20)                       \
    X(InvincibilityPooler, "invincibility", 20)   \
    X(MotoPooler, "boost", 20)                    \
    X(MusicPooler, "music", 20)                   \
    X(PortailPooler, "boost", 20)                 \
    X(ProjectilePooler, "pro", 20)                \
    X(ShroomPooler, "shroom", 20)                 \
    X(TriggerGoldPooler, "boost", 20)             \
    X(VaisseauPooler, "boost", 20)

// Every pool may grow by default.
#define INKROLL_POOL_KIND(Class, templateField, amount)     \
    struct Class##Kind {                                    \
        static constexpr const char* name = #Class;         \
        static constexpr const char* field = templateField; \
        static constexpr int pooledAmount = amount;         \
        static constexpr bool willgrow = true;              \
    };                                                      \
    using Class = Pool<Class##Kind>;
INKROLL_POOLS(INKROLL_POOL_KIND)
#undef INKROLL_POOL_KIND

// Calls f.template operator()<P>() for every pool class P, in the order above.
template <class F> void forEachPoolClass(F&& f) {
#define INKROLL_POOL_CALL(Class, templateField, amount) f.template operator()<Class>();
    INKROLL_POOLS(INKROLL_POOL_CALL)
#undef INKROLL_POOL_CALL
}
#undef INKROLL_POOLS

// Registers the 28 pool classes under their class names.
void registerPools(Registry& r);
