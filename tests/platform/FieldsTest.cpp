// Described fields and operations: base-class members, operations that return values, records
// inside records, pointers to records held elsewhere.
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/PlatformClasses.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

// The record type for the tests of lists and pointers. It carries its own describe, so the names
// "name" and "amount" are the keys of one JSON object in "rows" and the last part of an error path
// such as rows[1].amount.
struct Row {
    std::string name;
    int amount = 0;
    static void describe(Describe<Row>& d) { d.field("name", &Row::name).field("amount", &Row::amount); }
};

enum class Mood { calm, busy };

// Has no describe of its own. Its members reach the registry through the derived class, which is
// the case the base-member test exercises.
class Base : public Component {
public:
    float shared = 1;
    bool flag = false;
};

class Probe final : public Base {
public:
    std::vector<Row> rows;
    // Points straight into the vector's storage, so it is valid only until rows is resized or read
    // again. The tests fill rows first and set this afterwards.
    Row* chosen = nullptr;  // into rows
    Mood mood = Mood::calm;
    Probe* other = nullptr;

    // Both &Base::shared and &Probe::flag have the type of a pointer to a member of Base, because
    // naming an inherited member through the derived class does not change its type. field()
    // therefore has to accept members of a base class under either spelling. The strings are the
    // names that readField, writeField and call look up.
    static void describe(Describe<Probe>& d) {
        d.field("shared", &Base::shared)
            .field("flag", &Probe::flag)
            .field("rows", &Probe::rows)
            .field("chosen", &Probe::chosen)
            .field("mood", &Probe::mood)
            .field("other", &Probe::other)
            .method("Choose", &Probe::Choose)
            .method("IsFlagged", &Probe::IsFlagged)
            .method("Twice", &Probe::Twice)
            .method("Half", &Probe::Half)
            .method("NameOf", &Probe::NameOf);
    }
    // at() checks the index: a negative i becomes a huge size_t in the cast and throws
    // std::out_of_range just as one past the end does. NameOf relies on the same check.
    void Choose(int i) { chosen = &rows.at(static_cast<std::size_t>(i)); }
    bool IsFlagged() const { return flag; }
    int Twice(int n) { return 2 * n; }
    float Half(float v) { return v / 2; }
    std::string NameOf(int i) const { return rows.at(static_cast<std::size_t>(i)).name; }
};

// Gives each test its own engine with one described component on an object called "probe". The
// engine is declared before the pointers into it, and the context carries its address, so none of
// them may be used outside the fixture's life.
class FieldsTest : public ::testing::Test {
protected:
    FieldsTest() : engine("") {
        // The class has to be added before find can return its description, and the name must be
        // the same in both calls.
        engine.registry.add<Probe>("Probe");
        info = engine.registry.find("Probe");
        probe = &engine.createObject("probe").addComponent<Probe>();
        ctx.engine = &engine;
        // This text opens each error message, as in test: field "rows": expects an array. No
        // `where` is set here, so the field follows directly.
        ctx.file = "test";
    }
    Engine engine;
    const ClassInfo* info = nullptr;
    Probe* probe = nullptr;
    LoadContext ctx;
};

TEST_F(FieldsTest, fieldsOfTheClassAndOfItsBaseReadAndWriteBack) {
    // Each value must come back equal from writeField, so they are in the form the writer
    // produces: 2.5 is exact as a float, an enum travels as its number (1 is busy), and a
    // component pointer as the name of its object.
    struct Case { const char* field; Json value; } cases[] = {
        {"shared", 2.5},
        {"flag", true},
        {"rows", Json::parse(R"([{"amount": 3, "name": "a"}, {"amount": -1, "name": "b"}])")},
        {"mood", 1},
        {"other", "probe"},
    };
    for (const Case& c : cases) {
        info->readField(*probe, c.field, c.value, ctx);
        EXPECT_EQ(info->writeField(*probe, c.field), c.value) << c.field;
    }
    // The round trip compares JSON with JSON, so these lines look at the C++ members themselves.
    // The name "probe" resolves to the component on that object, which here is the very one being
    // read into.
    EXPECT_EQ(probe->shared, 2.5f);
    EXPECT_EQ(probe->mood, Mood::busy);
    EXPECT_EQ(probe->other, probe);
}

TEST_F(FieldsTest, operationsReturnWhatTheyReturnAndNothingAsNull) {
    // Two rows are needed: Choose takes index 1 and NameOf index 0.
    info->readField(*probe, "rows", Json::parse(R"([{"name": "a"}, {"name": "b"}])"), ctx);
    probe->flag = true;
    // The arguments are a JSON array even when there are none, hence Json::array() for IsFlagged.
    // Json() is null, the expected result of an operation that returns void.
    struct Case { const char* method; Json args; Json result; } cases[] = {
        {"Choose", {1}, Json()},
        {"IsFlagged", Json::array(), true},
        {"Twice", {21}, 42},
        {"Half", {0.5}, 0.25},
        {"NameOf", {0}, "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(info->call(*probe, c.method, c.args, ctx), c.result) << c.method;
    // Choose gives back only null, so its effect has to be checked on the member.
    EXPECT_EQ(probe->chosen, &probe->rows[1]);
    // An argument of the wrong type and a missing argument both end in a ContentError.
    EXPECT_THROW(info->call(*probe, "Twice", Json::array({"x"}), ctx), ContentError);
    EXPECT_THROW(info->call(*probe, "Twice", Json::array(), ctx), ContentError);
}

TEST_F(FieldsTest, aPointerToARecordWritesTheRecordAndCannotBeRead) {
    EXPECT_EQ(info->writeField(*probe, "chosen"), Json());
    info->readField(*probe, "rows", Json::parse(R"([{"name": "a", "amount": 4}])"), ctx);
    // The address is taken only after rows has been read, since filling the vector may move its
    // elements.
    probe->chosen = &probe->rows[0];
    EXPECT_EQ(info->writeField(*probe, "chosen"), Json::parse(R"({"name": "a", "amount": 4})"));
    // The refusal must also leave the target alone: the row keeps the name "a", as the next check
    // shows.
    EXPECT_THROW(info->readField(*probe, "chosen", Json::parse(R"({"name": "b"})"), ctx), ContentError);
    EXPECT_EQ(probe->rows[0].name, "a");
}

TEST_F(FieldsTest, errorsInsideListsAndRecordsNameTheWholePath) {
    // Indexes count from zero. In the first case row 0 is accepted although it has no amount, so
    // the error lands on rows[1].amount. When the value is not a list at all, the path stops at
    // the field's own name.
    struct Case { Json rows; const char* message; } cases[] = {
        {Json::parse(R"([{"name": "a"}, {"amount": "many"}])"), "test: field \"rows[1].amount\": expects a whole number"},
        {Json::parse(R"([{"nmae": "a"}])"), "test: field \"rows[0].nmae\": unknown field"},
        {Json::parse(R"({"name": "a"})"), "test: field \"rows\": expects an array"},
    };
    for (const Case& c : cases) {
        try {
            info->readField(*probe, "rows", c.rows, ctx);
            // Reached only if nothing was thrown. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.message << ": no error";
        } catch (const ContentError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(FieldChecks, namesFromAShortListAreCheckedWhenRead) {
    Engine engine("");
    registerPlatformClasses(engine.registry);
    GameObject& o = engine.createObject("widget");
    LoadContext ctx;
    ctx.engine = &engine;
    ctx.file = "test";
    // Appears between the file and the field in a message: test: object "widget": field "shape":
    // and so on.
    ctx.where = "object \"widget\"";
    // Some messages end after the rejected value and others go on with the known names. The list
    // is spelled out only where the test insists on it.
    struct Case { const char* cls; const char* field; const char* good; const char* bad; const char* message; } cases[] = {
        {"Image", "shape", "ring", "blob", "test: object \"widget\": field \"shape\": unknown shape \"blob\""},
        {"Image", "fillMethod", "radial", "vertical", "test: object \"widget\": field \"fillMethod\": unknown fill method \"vertical\" (known: horizontal, radial)"},
        {"Text", "alignment", "left", "centre", "test: object \"widget\": field \"alignment\": unknown alignment \"centre\" (known: left, center, right)"},
        {"SpriteRenderer", "shape", "star", "Circle", "test: object \"widget\": field \"shape\": unknown shape \"Circle\""},
        {"ParticleSystem", "shape", "cloud", "", "test: object \"widget\": field \"shape\": unknown shape \"\""},
    };
    for (const Case& c : cases) {
        const ClassInfo* info = engine.registry.find(c.cls);
        ASSERT_NE(info, nullptr) << c.cls;
        Component* component = o.getComponent(c.cls);
        // All cases share one object, and Image occurs twice, so the second Image case reuses the
        // component added by the first.
        if (!component) component = o.addComponent(c.cls);
        info->readField(*component, c.field, c.good, ctx);
        EXPECT_EQ(info->writeField(*component, c.field), c.good) << c.cls << "." << c.field;
        try {
            info->readField(*component, c.field, c.bad, ctx);
            ADD_FAILURE() << c.cls << "." << c.field << ": \"" << c.bad << "\" was taken";
        } catch (const ContentError& e) {
            // rfind with position 0 can match only at the start, so this tests that the error
            // begins with the message and allows further text after it.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
