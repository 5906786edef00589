// One real frame through the render system: world through the camera, then a canvas.
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/RenderSystem.h"
#include "platform/Renderer.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

namespace {

bool near(Color got, Color want) {
    return std::abs(got.r - want.r) < 0.02f && std::abs(got.g - want.g) < 0.02f && std::abs(got.b - want.b) < 0.02f;
}

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kSky{0.2f, 0.3f, 0.4f, 1};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY; run the tests under xvfb-run -a";
        RendererSettings settings;
        settings.title = "Inkroll render system test";
        settings.width = 400;
        settings.height = 300;
        settings.vsync = false;
        renderer = std::make_unique<Renderer>(settings);
        GameObject& cam = engine.createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().localPosition = {100, 0, -10};
        camera = &cam.addComponent<Camera>();
        camera->orthographicSize = 150;
        camera->background = kSky;
    }

    SpriteRenderer& sprite(Vec2 at, Vec2 size, Color color, int sortingOrder) {
        GameObject& o = engine.createObject("Sprite");
        o.transform().localPosition = toVec3(at);
        auto& s = o.addComponent<SpriteRenderer>();
        s.shape = "box";
        s.param = 1;
        s.size = size;
        s.color = color;
        s.sortingOrder = sortingOrder;
        return s;
    }

    // A world point in the frame's pixels (origin top-left), worked out from the camera's fields.
    Vec2 pixelOf(Vec2 world, Vec2 frameSize) const {
        float ppu = frameSize.y / (2 * camera->orthographicSize);
        Vec3 c = camera->transform().position();
        return {frameSize.x / 2 + (world.x - c.x) * ppu, frameSize.y / 2 - (world.y - c.y) * ppu};
    }

    Engine engine{INKROLL_CONTENT_DIR};
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
};

TEST_F(WindowTest, drawsASpriteWhereTheCameraSeesIt) {
    sprite({150, 40}, {40, 40}, kRed, 0);
    RenderSystem system(engine, *renderer);
    system.draw();
    PixelImage frame = renderer->readPixels();
    Vec2 size = renderer->outputSize();
    EXPECT_EQ(engine.screen.width, static_cast<int>(size.x));
    EXPECT_EQ(engine.screen.height, static_cast<int>(size.y));

    Vec2 centre = pixelOf({150, 40}, size);
    EXPECT_TRUE(near(frame.at(static_cast<int>(centre.x), static_cast<int>(centre.y)), kRed));
    Vec2 beside = pixelOf({150, -40}, size);
    EXPECT_TRUE(near(frame.at(static_cast<int>(beside.x), static_cast<int>(beside.y)), kSky));
}

TEST_F(WindowTest, sortingOrderBeatsCreationOrder) {
    sprite({100, 0}, {60, 60}, kRed, 2);
    sprite({100, 0}, {60, 60}, kGreen, 1);   // created later, drawn earlier
    sprite({110, 0}, {60, 60}, kBlue, 2);    // same order as red, created later: over it
    RenderSystem system(engine, *renderer);
    system.draw();
    PixelImage frame = renderer->readPixels();
    Vec2 size = renderer->outputSize();
    Vec2 left = pixelOf({75, 0}, size);
    Vec2 middle = pixelOf({100, 0}, size);
    EXPECT_TRUE(near(frame.at(static_cast<int>(left.x), static_cast<int>(left.y)), kRed));
    EXPECT_TRUE(near(frame.at(static_cast<int>(middle.x), static_cast<int>(middle.y)), kBlue));
}

TEST_F(WindowTest, canvasImageAnchoredTopRightIsDrawnThere) {
    GameObject& canvasObject = engine.createObject("Canvas");
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.referenceHeight = 600;
    GameObject& badge = engine.createObject("Badge", &canvasObject);
    auto& rect = badge.addComponent<UiRect>();
    rect.anchor = {1, 1};
    rect.pivot = {1, 1};
    rect.size = {60, 60};
    auto& image = badge.addComponent<Image>();
    image.shape = "box";
    image.color = kGreen;
    RenderSystem system(engine, *renderer);
    system.draw();
    PixelImage frame = renderer->readPixels();
    float k = static_cast<float>(frame.height) / 600;
    int inside = static_cast<int>(30 * k);
    EXPECT_TRUE(near(frame.at(frame.width - inside, inside), kGreen)) << "top right, in pixels from the top";
    EXPECT_TRUE(near(frame.at(frame.width - inside, frame.height - inside), kSky));

    image.setFillAmount(0.5f);
    system.draw();
    frame = renderer->readPixels();
    int x = frame.width - static_cast<int>(60 * k);
    EXPECT_TRUE(near(frame.at(x + static_cast<int>(15 * k), inside), kGreen)) << "the left half is filled";
    EXPECT_TRUE(near(frame.at(x + static_cast<int>(45 * k), inside), kSky)) << "the right half is not";
}

TEST_F(WindowTest, aCanvasTextMadeMuchLargerIsDrawnFromGlyphsOfItsDrawnSize) {
    GameObject& canvasObject = engine.createObject("Canvas");
    canvasObject.addComponent<Canvas>().referenceHeight = 300;  // one canvas unit a pixel
    GameObject& label = engine.createObject("Label", &canvasObject);
    label.addComponent<UiRect>().size = {300, 80};
    auto& text = label.addComponent<Text>();
    text.text = "JOUER";
    text.color = kGreen;
    RenderSystem system(engine, *renderer);
    auto frameWith = [&](float fontSize, float scale) {
        text.fontSize = fontSize;
        label.transform().localScale = {scale, scale, 1};
        system.draw();
        PixelImage frame = renderer->readPixels();
        renderer->endFrame();
        return frame;
    };
    // 32 px is one of the glyph sizes: made at it, the larger text is the very text of that size,
    // where glyphs of its own 21 px stretched half as large again would be blurred.
    const PixelImage reference = frameWith(32, 1);
    const PixelImage enlarged = frameWith(32.0f / 1.5f, 1.5f);
    int inked = 0, differ = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            inked += !near(reference.at(x, y), kSky);
            differ += !near(reference.at(x, y), enlarged.at(x, y));
        }
    ASSERT_GT(inked, 200) << "the text is drawn";
    EXPECT_LT(differ, inked / 50) << differ << " of " << inked << " pixels differ";
}

// The width of what is drawn in `color`, in pixels; 0 when nothing is.
int drawnWidth(const PixelImage& frame, Color color) {
    int minX = frame.width, maxX = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (near(frame.at(x, y), color)) minX = std::min(minX, x), maxX = std::max(maxX, x);
    return maxX < 0 ? 0 : maxX - minX + 1;
}

TEST(RenderSystem, worldLabelsAreMadeAtAFewSizesAndStretchedALittle) {
    std::set<float> madeBetween100And200;
    float previous = 0;
    for (float size = 2; size < 400; size *= 1.003f) {
        const float made = RenderSystem::glyphSize(size);
        EXPECT_NEAR(size / made, 1, 0.045f) << size;
        EXPECT_GE(made, previous) << size;
        previous = made;
        if (size >= 100 && size < 200) madeBetween100And200.insert(made);
    }
    // Eight steps per doubling: a doubling of drawn sizes meets eight or nine of them.
    EXPECT_GE(madeBetween100And200.size(), 8u);
    EXPECT_LE(madeBetween100And200.size(), 9u);
    EXPECT_EQ(RenderSystem::glyphSize(0), 0);  // an empty size stays empty
}

TEST_F(WindowTest, aZoomingWorldLabelIsNotRenderedAgainEachFrame) {
    GameObject& label = engine.createObject("Marker");
    label.transform().localPosition = {100, 0, 0};
    auto& text = label.addComponent<Text>();
    text.text = "2500m";
    text.fontSize = 110;
    text.color = kGreen;
    RenderSystem system(engine, *renderer);
    int widthAtStart = 0, widthAtEnd = 0;
    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i) {
        camera->orthographicSize = 150 * (1 + 0.25f * static_cast<float>(i) / (kFrames - 1));  // zooming out
        system.draw();
        if (i == 0) widthAtStart = drawnWidth(renderer->readPixels(), kGreen);
        if (i == kFrames - 1) widthAtEnd = drawnWidth(renderer->readPixels(), kGreen);
        renderer->endFrame();
    }
    ASSERT_GT(widthAtStart, 100) << "the label is drawn";
    // The drawn size follows the zoom closely...
    EXPECT_NEAR(static_cast<float>(widthAtEnd) / static_cast<float>(widthAtStart), 1 / 1.25f, 0.05f);
    // ...from a few renderings, not one per frame (the drawn size crossed 20 whole pixel sizes).
    EXPECT_LE(renderer->cachedTextCount(), 4);
}

}  // namespace

namespace {

// Columns of the frame with black ink (an input field's typed text) in rows top..bottom.
std::pair<int, int> inkedColumns(const PixelImage& frame) {
    int minX = frame.width, maxX = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.at(x, y).r < 0.3f && frame.at(x, y).g < 0.3f && frame.at(x, y).b < 0.3f) minX = std::min(minX, x), maxX = std::max(maxX, x);
    return {minX, maxX};
}

}  // namespace

// A name typed into a field stands inset from its left edge as a label would, and a long one is
// drawn smaller rather than past the field's right edge.
TEST_F(WindowTest, anInputFieldsTextStaysInsideTheField) {
    GameObject& canvasObject = engine.createObject("Canvas");
    canvasObject.addComponent<Canvas>().referenceHeight = 300;  // one canvas unit a pixel
    GameObject& fieldObject = engine.createObject("Field", &canvasObject);
    auto& rect = fieldObject.addComponent<UiRect>();
    rect.size = {300, 60};
    auto& image = fieldObject.addComponent<Image>();
    image.shape = "box";
    image.color = {1, 1, 1, 1};
    auto& field = fieldObject.addComponent<InputField>();
    RenderSystem system(engine, *renderer);
    for (const char* name : {"Zoé", "WWWWWWWWWWWWWWWW"}) {
        field.text = name;
        system.draw();
        const PixelImage frame = renderer->readPixels();
        renderer->endFrame();
        const float left = (static_cast<float>(frame.width) - 300) / 2;  // the field's edges in pixels
        const auto [from, to] = inkedColumns(frame);
        ASSERT_GE(to, 0) << name << " is drawn";
        EXPECT_GE(static_cast<float>(from), left + 0.15f * 60) << name << " inset from the left edge";
        EXPECT_LE(static_cast<float>(to), left + 300 - 0.15f * 60) << name << " ends inside the field";
    }
}
