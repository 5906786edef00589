#pragma once
// Object pools: one pool class per spawned kind, all of one pattern. A pool clones its kind's
// template pooledAmount times and keeps the clones inactive; a clone is free exactly while it is
// not active in the hierarchy, so an object returns to its pool by deactivating itself. The list
// never shrinks and keeps creation order, so the earliest clones are reused first.
//
// The fill starts at the pool's Start and goes on in each frame's Update, a shared number of
// clones per frame for all pools together (PoolFill), taken in the order the pools update: each
// pool finishes before the next one starts, so the clones come in the order a fill made at Start
// gives, and a loaded run scene spreads its clones over its first frames instead of stalling one.
// A draw before the fill is done completes it first: it hands out the very clone a pool filled
// at Start would, and leaves the same list.

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Describe.h"

#include <algorithm>
#include <vector>

class Registry;

// The clones every pool together may still make in this frame while filling.
class PoolFill {
public:
    // About a quarter of a millisecond of cloning: the run scene's pools are full about
    // fifteen frames after its Start pass.
    static constexpr int kClonesPerFrame = 120;

    // Takes up to n clones from this frame's share of `engine` and returns how many it gave.
    static int take(const Engine& engine, int n) {
        if (engine_ != &engine || frame_ != engine.time.frameCount) {
            engine_ = &engine;
            frame_ = engine.time.frameCount;
            left_ = kClonesPerFrame;
        }
        const int given = std::min(n, left_);
        left_ -= given;
        return given;
    }

private:
    static inline const Engine* engine_ = nullptr;
    static inline long frame_ = -1;
    static inline int left_ = 0;
};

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
        if (toMake_ > 0) make(PoolFill::take(engine(), toMake_));
    }
    // Whether every clone of the fill is made (from then on the list holds at least pooledAmount).
    bool filled() const { return toMake_ == 0; }

    // A free clone, still inactive, or a new one when none is free and the pool may grow;
    // nullptr otherwise. The caller places and activates it.
    GameObject* GetPooledObject() {
        make(toMake_);
        for (GameObject* o : pooledObjects)
            if (!o->activeInHierarchy()) return o;
        if (!willgrow) return nullptr;
        // A grown clone keeps the template's own active state; the caller activates it anyway.
        pooledObjects.push_back(&engine().instantiateAsPlaced(*original));
        return pooledObjects.back();
    }

private:
    // Makes up to n of the fill's clones, inactive, in order.
    void make(int n) {
        for (; n > 0 && toMake_ > 0; --n, --toMake_)
            pooledObjects.push_back(&engine().instantiateAsPlaced(*original, false));
    }
    int toMake_ = 0;  // clones of the fill still to make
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
