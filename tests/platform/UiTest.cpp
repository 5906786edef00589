// Canvas layout on phone-shaped screens, fill amounts, pointer hits and button calls.
#include "platform/Fields.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records the calls it gets, in order.
class Counter final : public Component {
public:
    // One entry for each call, label first: Add(3, "coins") leaves "coins3". The sequence shows
    // order as well as arguments.
    std::vector<std::string> log;
    // Button calls name a method by these strings, so they must match the "method" values used in
    // the tests below.
    static void describe(Describe<Counter>& d) { d.method("Add", &Counter::Add).method("Reset", &Counter::Reset); }
    void Add(int n, std::string label) { log.push_back(label + std::to_string(n)); }
    void Reset() { log.push_back("reset"); }
};

class UiTest : public ::testing::Test {
protected:
    // Registered by name so that tests can look a class up with registry.find and set its fields
    // from JSON, as content does.
    UiTest() : engine(INKROLL_CONTENT_DIR) {
        engine.registry.add<Canvas>("Canvas");
        engine.registry.add<UiRect>("UiRect");
        engine.registry.add<Image>("Image");
        engine.registry.add<Button>("Button");
        engine.registry.add<Counter>("Counter");
    }

    // With a reference height of 1920, a screen 1920 pixels high has scale 1 and canvas units
    // equal pixels.
    Canvas& makeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& o = engine.createObject(name);
        auto& c = o.addComponent<Canvas>();
        c.referenceHeight = 1920;
        c.sortingOrder = sortingOrder;
        return c;
    }

    // The anchor is a fraction of the parent's rectangle and the pivot a fraction of the element's
    // own; the offset leads from the anchor point to the pivot point.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
        GameObject& o = engine.createObject(name, &parent);
        auto& r = o.addComponent<UiRect>();
        r.anchor = anchor;
        r.pivot = pivot;
        r.offset = offset;
        r.size = size;
        return o;
    }

    // Zero anchor and pivot make the given rectangle count from the parent's bottom-left corner.
    GameObject& image(const std::string& name, GameObject& parent, Rect at) {
        GameObject& o = element(name, parent, {0, 0}, {0, 0}, at.min, at.size());
        o.addComponent<Image>();
        return o;
    }

    // Canvas units to screen pixels (origin bottom-left).
    Vec2 toScreen(const Canvas& c, Vec2 p) const { return p * c.scale(); }

    Engine engine;
};

TEST_F(UiTest, topRightElementStaysOnScreenInPortraitAndLandscape) {
    struct Case {
        int width, height;
    };
    // Height alone sets the scale here. 1080x2340 gives 2340 / 1920 = 1.21875 and a canvas about
    // 886 units wide; 2340x1080 gives 0.5625 and 4160 units.
    for (Case s : {Case{1080, 2340}, Case{2340, 1080}}) {
        engine.screen = {s.width, s.height};
        Canvas& canvas = makeCanvas("Canvas");
        GameObject& pause = element("Pause", canvas.gameObject(), {1, 1}, {1, 1}, {-20, -30}, {200, 100});
        // The width becomes 200 * 1.5 = 300. As the pivot is the top right corner, the right edge
        // stays 20 units from the screen's edge and the growth goes to the left.
        pause.transform().localScale = {1.5f, 1, 1};
        GameObject& icon = element("Icon", pause, {0, 0}, {0, 0}, {10, 5}, {50, 40});

        EXPECT_FLOAT_EQ(canvas.scale(), static_cast<float>(s.height) / 1920);
        Rect screen = canvas.rect();
        EXPECT_FLOAT_EQ(screen.max.y, 1920);
        EXPECT_FLOAT_EQ(screen.max.x * canvas.scale(), static_cast<float>(s.width));

        Rect r = pause.getComponent<UiRect>()->rect();
        EXPECT_FLOAT_EQ(r.max.x, screen.max.x - 20) << s.width;
        EXPECT_FLOAT_EQ(r.max.y, screen.max.y - 30) << s.width;
        EXPECT_FLOAT_EQ(r.size().x, 300) << "size times the object's scale";
        Vec2 lo = toScreen(canvas, r.min), hi = toScreen(canvas, r.max);
        EXPECT_GE(lo.x, 0);
        EXPECT_GE(lo.y, 0);
        EXPECT_LE(hi.x, static_cast<float>(s.width));
        EXPECT_LE(hi.y, static_cast<float>(s.height));

        Rect ir = icon.getComponent<UiRect>()->rect();
        EXPECT_FLOAT_EQ(ir.min.x, r.min.x + 10 * 1.5f) << "nested rectangles sit in their parent's, offsets scaled with it";
        EXPECT_FLOAT_EQ(ir.min.y, r.min.y + 5);
        EXPECT_EQ(icon.getComponent<UiRect>()->canvas(), &canvas);
        engine.destroy(canvas.gameObject());
        engine.frame(0.01f);
    }
}

// With a reference width, a portrait window shrinks the canvas instead of squeezing it, so a
// row of elements laid out for landscape does not overlap.
TEST_F(UiTest, aTurnedElementCarriesItsChildrenAboutItsPivot) {
    // A square of 1920 gives scale 1, so the points below can be worked out by hand.
    engine.screen = {1920, 1920};
    Canvas& canvas = makeCanvas("Canvas");
    // A pivot may lie outside its element. This one is at (960, 500), two panel heights above the
    // bottom edge, so the panel spans y 300 to 400.
    GameObject& panel = element("Panel", canvas.gameObject(), {0.5f, 0}, {0.5f, 2}, {0, 500}, {400, 100});
    // Anchored to the middle of the panel's right edge, (1160, 350), and moved 20 left: the pivot
    // is at (1140, 350) and the label spans x 1040 to 1140.
    GameObject& label = element("Label", panel, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {100, 50});
    const UiRect& p = *panel.getComponent<UiRect>();
    const UiRect& l = *label.getComponent<UiRect>();
    ASSERT_EQ(p.rect().center(), (Vec2{960, 350}));
    ASSERT_EQ(l.rect().center(), (Vec2{1090, 350}));
    // Turned points carry float rounding, so they are compared with a small tolerance.
    auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; };

    struct Case {
        float panelTurn, labelTurn;
        Vec2 panelAt, labelAt;
        float labelDegrees;
    } cases[] = {
        {0, 0, {960, 350}, {1090, 350}, 0},      // nothing turns
        {90, 0, {1110, 500}, {1110, 630}, 90},   // about the panel's pivot (960, 500), the label with it
        {90, -90, {1110, 500}, {1060, 680}, 0},  // the label turns back about its own pivot (1140, 350)
        {0, 180, {960, 350}, {1190, 350}, 180},  // a child's turn leaves its parent alone
    };
    // Turns are in degrees, counterclockwise. The panel's centre is (0, -150) from its pivot; 90
    // degrees makes that (150, 0), hence (1110, 500). In the third case the panel takes the
    // label's pivot to (1110, 680); the two turns add up to 0, so the label's centre is again 50
    // to its left, at (1060, 680).
    for (const Case& c : cases) {
        panel.transform().localRotation = c.panelTurn;
        label.transform().localRotation = c.labelTurn;
        // rect() stays unturned whatever the rotation; drawnTurn() maps its points to where they
        // are drawn, with the parent's turn included.
        const UiTurn pt = p.drawnTurn(), lt = l.drawnTurn();
        EXPECT_TRUE(near(pt.apply(p.rect().center()), c.panelAt)) << c.panelTurn << " " << c.labelTurn;
        EXPECT_TRUE(near(lt.apply(l.rect().center()), c.labelAt)) << c.panelTurn << " " << c.labelTurn;
        EXPECT_FLOAT_EQ(lt.degrees, c.labelDegrees);
    }
}

TEST_F(UiTest, referenceWidthKeepsACanvasWideEnoughInPortrait) {
    struct Case {
        int width, height;
        float scale;
    } cases[] = {{2340, 1080, 1080.0f / 1920}, {1080, 2340, 1080.0f / 1600}, {1600, 1920, 1}};
    // The smaller of height / 1920 and width / 1600 wins. For 1080x2340 that is 0.675 rather than
    // 1.21875, so the canvas is 1600 units wide and grows taller than 1920.
    for (Case s : cases) {
        engine.screen = {s.width, s.height};
        Canvas& canvas = makeCanvas("Canvas");
        canvas.referenceWidth = 1600;
        EXPECT_FLOAT_EQ(canvas.scale(), s.scale) << s.width;
        EXPECT_GE(canvas.rect().max.x, 1600) << s.width;
        EXPECT_GE(canvas.rect().max.y, 1920) << s.width;
        engine.destroy(canvas.gameObject());
        engine.frame(0.01f);
    }
}

TEST_F(UiTest, centredElementFollowsItsPivot) {
    engine.screen = {1080, 2340};
    Canvas& canvas = makeCanvas("Canvas");
    // The pivot sits on the canvas middle, so 0.25 * 400 = 100 units lie to its left and 0.25 *
    // 200 = 50 above it.
    GameObject& o = element("Panel", canvas.gameObject(), {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {400, 200});
    Rect r = o.getComponent<UiRect>()->rect();
    Vec2 middle = canvas.rect().center();
    EXPECT_FLOAT_EQ(r.min.x, middle.x - 100);
    EXPECT_FLOAT_EQ(r.max.y, middle.y + 50);
}

TEST_F(UiTest, fillAmountIsClampedOnEveryWrite) {
    GameObject& canvas = makeCanvas("Canvas").gameObject();
    Image& gauge = *image("Gauge", canvas, {{0, 0}, {10, 10}}).getComponent<Image>();
    const ClassInfo* info = engine.registry.find("Image");
    LoadContext ctx;
    ctx.engine = &engine;
    ctx.file = "test";
    struct Case {
        float written, expected;
    };
    for (Case c : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{1, 1}, Case{0, 0}}) {
        gauge.setFillAmount(c.written);
        EXPECT_FLOAT_EQ(gauge.fillAmount(), c.expected) << c.written;
        // Puts a neutral value back, so the check after readField cannot pass on what the setter
        // left.
        gauge.setFillAmount(0.5f);
        info->readField(gauge, "fillAmount", Json(c.written), ctx);
        EXPECT_FLOAT_EQ(gauge.fillAmount(), c.expected) << "from content: " << c.written;
    }
}

TEST_F(UiTest, elementAtFindsTheTopmostHitTarget) {
    engine.screen = {1080, 2340};
    // Sorting order and creation order disagree on purpose, so a search that went by creation
    // alone would fail.
    Canvas& top = makeCanvas("Top", 5);  // created first, drawn last
    Canvas& base = makeCanvas("Base", 0);
    GameObject& a = image("A", base.gameObject(), {{100, 100}, {400, 400}});
    GameObject& b = image("B", base.gameObject(), {{300, 300}, {600, 600}});
    GameObject& c = image("C", top.gameObject(), {{500, 500}, {700, 700}});
    GameObject& bChild = image("BChild", b, {{0, 0}, {50, 50}});  // at B's corner, (300, 300)..(350, 350)

    // Both canvases share one reference height and so one scale, which lets base convert points
    // for top as well.
    auto at = [&](Vec2 canvasPoint) { return uiElementAt(engine, toScreen(base, canvasPoint)); };
    EXPECT_EQ(at({200, 200}), &a);
    // The point is inside both A and B but above BChild, which ends at y 350.
    EXPECT_EQ(at({350, 380}), &b) << "later siblings draw over earlier ones";
    EXPECT_EQ(at({320, 320}), &bChild) << "children draw over their parent";
    EXPECT_EQ(at({550, 550}), &c) << "higher canvases draw over lower ones";
    EXPECT_EQ(at({900, 900}), nullptr);

    // An image that is no raycast target lets the hit through to what lies beneath it, here A.
    b.getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(at({350, 380}), &a);
    b.getComponent<Image>()->raycastTarget = true;
    b.setActive(false);
    EXPECT_EQ(at({350, 380}), &a);
    EXPECT_EQ(at({320, 320}), &a) << "an inactive parent hides its children";
    c.setActive(false);
    EXPECT_EQ(at({550, 550}), nullptr);
}

// The base constructor has run by the time this one does, so the engine and its registered classes
// are ready. The pointers do not own their components, which belong to objects in the engine.
class ButtonTest : public UiTest {
protected:
    ButtonTest() {
        GameObject& canvas = makeCanvas("Canvas").gameObject();
        GameObject& play = image("Play", canvas, {{0, 0}, {100, 100}});
        button = &play.addComponent<Button>();
        GameObject& menu = engine.createObject("Menu");
        counter = &menu.addComponent<Counter>();
    }
    Button* button = nullptr;
    Counter* counter = nullptr;
};

TEST_F(ButtonTest, clickRunsItsCallsInOrderWithTheirArguments) {
    LoadContext ctx;
    ctx.engine = &engine;
    ctx.file = "test";
    Json onClick = Json::parse(R"([
        {"target": "Menu", "component": "Counter", "method": "Add", "args": [3, "coins"]},
        {"target": "Menu", "component": "Counter", "method": "Reset"},
        {"target": "Menu", "component": "Counter", "method": "Add", "args": [1, "life"]}])");
    // The calls come in through the field reader, with the target given by object name, as content
    // would write them.
    engine.registry.find("Button")->readField(*button, "onClick", onClick, ctx);
    // The button has to start before it is clicked; the next test gets its errors from this same
    // step.
    engine.frame(0.01f);
    button->click();
    EXPECT_EQ(counter->log, (std::vector<std::string>{"coins3", "reset", "life1"}));

    button->interactable = false;
    button->click();
    EXPECT_EQ(counter->log.size(), 3u) << "a button that is not interactable does nothing";
}

TEST_F(ButtonTest, startRejectsACallThatNamesNoOperation) {
    struct Case {
        bool withTarget;
        const char* component;
        const char* method;
        const char* named;
    };
    // One thing is wrong in each case: the method, the component or the target. The last column is
    // text the error must contain, so that whoever wrote the content can find the mistake.
    const Case cases[] = {{true, "Counter", "Explode", "Explode"},
                          {true, "Scoreboard", "Add", "Scoreboard"},
                          {false, "Counter", "Add", "no target"}};
    for (const Case& c : cases) {
        // The method and component make the name different in each case, so the path looked for in
        // the message belongs to this button alone.
        GameObject& extra = image(std::string("Extra") + c.method + c.component, counter->gameObject(), {{0, 0}, {1, 1}});
        Button& b = extra.addComponent<Button>();
        // Set directly rather than from JSON, which allows a null target.
        b.onClick = {{c.withTarget ? &counter->gameObject() : nullptr, c.component, c.method, {}}};
        try {
            engine.frame(0.01f);
            // Records the failure without leaving the test, so the clean-up below and the other
            // cases still run.
            ADD_FAILURE() << "no error for " << c.component << "." << c.method;
        } catch (const ContentError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find(extra.path()), std::string::npos) << message;
        }
        engine.destroy(extra);
        // This frame is outside the try: if the rejected button still raised its error here, the
        // test would fail.
        engine.frame(0.01f);
    }
}

}  // namespace
