// Content files as a careless or hostile hand may leave them: every one is refused with a message
// that names the file and the object, never with a crash, a hang or a bare library message.

#include "GameClasses.h"
#include "platform/ContentCheck.h"
#include "platform/Engine.h"
#include "platform/PlatformClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test builds its own small content tree on disk and runs a real engine over it, either by
// loading the scene Probe through loadError or by checkContent. The process id in the path keeps
// test processes running side by side apart. Tests within one process share the path, which is why
// SetUp clears it before making the folders.
class ContentInput : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("inkroll-content-input-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates");
    }
    void TearDown() override { fs::remove_all(root); }

    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // an engine reads it. An existing file is replaced. The folder must already be there: a stream
    // makes none, and a failed write would go unnoticed here.
    void write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }

    // The message of the load of a scene holding these objects; empty when it loads.
    std::string loadError(const std::string& objects) {
        write("scenes/Probe.json", "{\"objects\": [" + objects + "]}");
        Engine engine(root);
        engine.loadScene("Probe");
        try {
            // loadScene only asks for the scene; the files are read within the frame, so the frame
            // is what the try must cover. Only ContentError is caught: another exception type
            // escapes and fails the test, which is how a bare library error would show.
            engine.frame(0.02f);
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(ContentInput, aTemplateThatPlacesItselfIsRefusedNamingTheChain) {
    // Three shapes of loop: Self is its own root, Nest meets itself two children down, A and B
    // place each other. A places the harmless Plain before B, and Plain must not turn up in the
    // reported chain.
    write("templates/Plain.json", R"({"name": "Plain"})");
    write("templates/Self.json", R"({"template": "Self"})");
    write("templates/Nest.json", R"({"name": "Nest", "children": [{"name": "inner", "children": [{"template": "Nest"}]}]})");
    write("templates/A.json", R"({"name": "A", "children": [{"template": "Plain"}, {"template": "B"}]})");
    write("templates/B.json", R"({"name": "B", "children": [{"template": "A"}]})");
    // The chain starts at the template the scene places, and so does the file name: the one loop
    // between A and B reads "A" -> "B" -> "A" from A and "B" -> "A" -> "B" from B.
    const struct {
        const char* placed;
        const char* message;
    } cases[] = {
        {"Self", "templates/Self.json: template \"Self\" places itself: \"Self\" -> \"Self\""},
        {"Nest", "templates/Nest.json: template \"Nest\" places itself: \"Nest\" -> \"Nest\""},
        {"A", "templates/A.json: template \"A\" places itself: \"A\" -> \"B\" -> \"A\""},
        {"B", "templates/B.json: template \"B\" places itself: \"B\" -> \"A\" -> \"B\""},
    };
    for (const auto& [placed, message] : cases) {
        const std::string said = loadError(std::string(R"({"template": ")") + placed + "\"}");
        EXPECT_NE(said.find(message), std::string::npos) << placed << ": " << said;
        // Asked for directly, as a cloned template is, the same refusal.
        Engine engine(root);
        EXPECT_THROW(engine.templateNamed(placed), ContentError) << placed;
    }
    // A check that remembered every template it had met, instead of those on the way down to the
    // current one, would wrongly refuse this pair.
    EXPECT_EQ(loadError(R"({"template": "Plain"}, {"template": "Plain", "name": "second"})"), "")
        << "a template placed twice side by side is no cycle";
}

TEST_F(ContentInput, objectKeysOfTheWrongTypeNameTheObjectAndTheKey) {
    write("templates/Plain.json", R"({"name": "Plain"})");
    // The message names an object by its own name if it has a readable one, else by the template
    // it places. If the template value is no text either, it says "placing a template", and an
    // object with neither gets an empty name.
    const struct {
        const char* objects;
        const char* message;
    } cases[] = {
        {R"({"template": "Plain", "name": 5})", R"(object placing template "Plain": field "name": expects a text)"},
        {R"({"template": "Plain", "tag": 5})", R"(object placing template "Plain": field "tag": expects a text)"},
        {R"({"template": "Plain", "name": "p", "active": "yes"})", R"(object "p": field "active": expects)"},
        {R"({"template": "Plain", "name": "p", "children": 5})", R"(object "p": field "children": expects an array)"},
        {R"({"template": "Plain", "name": "p", "colour": 1})", R"(object "p": field "colour": unknown key)"},
        {R"({"template": "Nope"})", R"(object placing template "Nope": field "template": template "Nope" cannot be loaded)"},
        {R"({"template": 7})", R"(object placing a template: field "template": expects a template name)"},
        {R"({"name": 5})", R"(object "": field "name": expects a text)"},
        {R"({"name": "p", "children": 5})", R"(object "p": field "children": expects an array)"},
    };
    for (const auto& [objects, message] : cases) {
        const std::string said = loadError(objects);
        EXPECT_NE(said.find(message), std::string::npos) << objects << ": " << said;
        EXPECT_NE(said.find("Probe.json"), std::string::npos) << objects << ": " << said;
    }
}

// Nesting is bounded when any content file is read: a scene object nested 50000 deep is refused
// before the loader's recursion could overflow the stack; a FIFO is refused without waiting.
TEST_F(ContentInput, filesTooDeepOrNotRegularAreRefusedAtOnce) {
    // Each level adds an object and an array. 90 levels make 180, the innermost object and Probe's
    // own object and array add 3, so 183 stays under the limit of 200. The comma puts both appends
    // into the one loop statement, which keeps openings and closings in balance.
    const auto nested = [](int levels) {
        std::string opening, closing;
        for (int i = 0; i < levels; ++i) opening += R"({"name": "o", "children": [)", closing += "]}";
        return opening + R"({"name": "o"})" + closing;
    };
    EXPECT_NE(loadError(nested(50000)).find("Probe.json: nested deeper than 200 levels"), std::string::npos);
    EXPECT_EQ(loadError(nested(90)), "") << "90 levels of objects are fine";

    // Opening a FIFO to read blocks until someone opens it to write, and nobody does here. The
    // kind of file must therefore be checked before the open, or this test would hang.
    ASSERT_EQ(::mkfifo((root / "templates" / "Fifo.json").c_str(), 0644), 0);
    const std::string said = loadError(R"({"template": "Fifo"})");
    EXPECT_NE(said.find("Fifo.json: cannot be read: not a regular file"), std::string::npos) << said;
}

// The start reads every content file: a broken one that no scene needs yet stops the start,
// naming its file; the game's own content passes.
TEST_F(ContentInput, theStartChecksEveryContentFile) {
    // SetUp makes no animations folder, and without it the writes below would fail silently.
    fs::create_directories(root / "animations");
    write("scenes/Fine.json", R"({"objects": []})");
    write("templates/Plain.json", R"({"name": "Plain"})");
    write("animations/pulse.json", R"({"defaultState": "on", "states": {"on": {"tweens": []}}})");
    {
        // The sound tree has to pass first; only then does a refusal below point to the one file
        // added to it.
        Engine engine(root);
        EXPECT_NO_THROW(checkContent(engine));
    }
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } broken[] = {
        {"animations/bad.json", R"({"defaultState": "off", "states": {"on": {"tweens": []}}})", "animations/bad.json"},
        {"templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})", "places itself"},
        {"templates/Cut.json", R"({"name": "Cut", )", "templates/Cut.json: not valid JSON"},
        {"scenes/Cut.json", R"({"objects": [)", "scenes/Cut.json: not valid JSON"},
    };
    // Each broken file is alone in the tree with the sound ones and is removed afterwards, so a
    // message can't come from an earlier case. ADD_FAILURE doesn't leave the loop body, so the
    // removal still happens when a file wrongly passes.
    for (const auto& [file, text, message] : broken) {
        write(file, text);
        Engine engine(root);
        try {
            checkContent(engine);
            ADD_FAILURE() << file << " passed";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << file << ": " << e.what();
        }
        fs::remove(root / file);
    }

    Engine game(INKROLL_CONTENT_DIR);
    // The game's own content names component classes, so they must be registered before the check.
    // The engines above need none, as their files hold no components.
    registerGameClasses(game.registry);
    EXPECT_NO_THROW(checkContent(game));
    EXPECT_TRUE(game.objects().empty());
}

// Every field of every template is read at the start, so a bad one in a template that nothing
// clones yet stops the start naming the template, the object and the field; the tried clones
// leave nothing behind, and a reference to an object of a scene still to come is no fault.
TEST_F(ContentInput, theStartReadsEveryFieldOfEveryTemplate) {
    write("templates/Plain.json", R"({"name": "Plain", "components": [{"class": "Text"}]})");
    // "Label" is a child inside this template, while "Canvas/Gauge" is nowhere in it and can only
    // be found once a scene holds it. Both must pass.
    write("templates/Fine.json", R"({"name": "Fine", "children": [{"name": "Label", "components": [{"class": "Text"}]}],
        "components": [{"class": "Button", "onClick": [{"target": "Label", "component": "Text", "method": "x"},
                                                       {"target": "Canvas/Gauge", "component": "Image", "method": "y"}]}]})");
    {
        Engine engine(root);
        registerPlatformClasses(engine.registry);
        EXPECT_NO_THROW(checkContent(engine));
        EXPECT_TRUE(engine.objects().empty()) << "tried clones are removed";
    }
    // The object named is the one that holds the bad component: "Face" for the child, not its root
    // "Coin", and "Plain" for a placed template that brings its own name. In the last case the
    // click target is sound, so the error must come from "interactable".
    const struct {
        const char* text;
        const char* object;
        const char* field;
    } broken[] = {
        {R"({"name": "Coin", "components": [{"class": "Text", "fontSze": 3}]})", "object \"Coin\", component Text", "fontSze"},
        {R"({"name": "Coin", "children": [{"name": "Face", "components": [{"class": "Text", "fontSize": "big"}]}]})",
         "object \"Face\", component Text", "fontSize"},
        {R"({"name": "Coin", "components": [{"class": "Image", "shape": "blob"}]})", "object \"Coin\", component Image", "shape"},
        {R"({"name": "Coin", "components": [{"class": "Image", "color": "red"}]})", "object \"Coin\", component Image", "color"},
        {R"({"name": "Coin", "components": [{"class": "Imag"}]})", "object \"Coin\"", "unknown class \"Imag\""},
        {R"({"name": "Coin", "children": [{"template": "Plain", "components": [{"class": "Text", "bold": 1}]}]})",
         "object \"Plain\", component Text", "bold"},
        {R"({"name": "Coin", "children": [{"name": "Label"}], "components": [{"class": "Button",
            "onClick": [{"target": "Label", "component": "Text", "method": "x"}], "interactable": "no"}]})",
         "object \"Coin\", component Button", "interactable"},
    };
    for (const auto& [text, object, field] : broken) {
        // Every case overwrites the same Coin.json, so only one broken template exists at a time
        // beside Plain and Fine.
        write("templates/Coin.json", text);
        Engine engine(root);
        registerPlatformClasses(engine.registry);
        try {
            checkContent(engine);
            ADD_FAILURE() << text << " passed";
        } catch (const ContentError& e) {
            const std::string said = e.what();
            EXPECT_NE(said.find("templates/Coin.json"), std::string::npos) << said;
            EXPECT_NE(said.find(object), std::string::npos) << said;
            EXPECT_NE(said.find(field), std::string::npos) << said;
        }
    }
}

}  // namespace
