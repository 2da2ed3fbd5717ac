// Content that would crash, hang or exhaust a loader fails with a message naming the file instead.

#include "platform/content/content_file.h"
#include "platform/content/content_paths.h"
#include "platform/content/load_steps.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/reflection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ph {
namespace {

// Has one field for each kind of value the limit tests feed in: a float, an int, a vector and a
// template reference.
class Probe : public Component {
public:
    float speed = 1.f;
    int count = 0;
    Vec3 offset{0.f};
    TemplateRef dropPre;
    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("speed", &Probe::speed)
            .Field("count", &Probe::count)
            .Field("offset", &Probe::offset)
            .Field("dropPre", &Probe::dropPre);
    }
};

// A component whose authored "file" must name something that exists outside the document.
class FileUser : public Component {
public:
    std::string file;
    static void Describe(TypeBuilder<FileUser>& t) {
        // The check sees the component with its fields filled in. It compares the name only and
        // opens no file, so "missing.json" stands for a broken file and any other name passes.
        t.Field("file", &FileUser::file).Check([](const FileUser& u) {
            return u.file == "missing.json" ? Status::Error("missing.json: cannot read") : Status::Ok();
        });
    }
};

// Gives each test an empty content folder and loads scene text into a throwaway scene. The
// template library is shared by the whole process, so it is cleared before and after, which keeps
// templates of one folder from being found by the next test.
class ContentLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.Add<Probe>("Probe");
        registry.Add<FileUser>("FileUser");
        root = std::filesystem::temp_directory_path() / ("ph_limits_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "scenes");
        ContentPaths::SetRoot(root.string());
        TemplateLibrary::Global().Clear();
    }
    void TearDown() override {
        TemplateLibrary::Global().Clear();
        ContentPaths::SetRoot(PESTHOUSE_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // "limits.json" is only the label used in messages; no such file is written. Since the
    // emptiness check sits here, each failing load made through this helper also proves that
    // nothing half-built is left.
    Status Load(const std::string& text) {
        Scene staging;
        Status s = SceneLoader(registry).LoadText(text, "limits.json", staging);
        if (!s.ok()) {
            EXPECT_EQ(staging.objectCount(), 0u) << "nothing of a failed load stays";
        }
        return s;
    }

    TypeRegistry registry;
    std::filesystem::path root;
};

// Wraps the inner text in `depth` pairs: Nested(2, "[", "]", "x") gives "[[x]]".
std::string Nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Each word must occur somewhere in the message; their order is not checked. The whole message is
// printed when one is absent.
void ExpectMentions(const Status& s, std::initializer_list<const char*> words) {
    EXPECT_FALSE(s.ok());
    for (const char* w : words)
        EXPECT_NE(s.message().find(w), std::string::npos) << s.message() << "\nwanted: " << w;
}

TEST_F(ContentLimitsTest, TemplateCyclesFailWithTheChainOfNames) {
    Write("templates/Self.json", R"({"name": "Self", "children": [ {"template": "Self"} ]})");
    // Ping and Pong close a cycle over two files, and Pong's reference sits below a plain child,
    // so the search has to go through ordinary objects as well.
    Write("templates/Ping.json", R"({"name": "Ping", "children": [ {"template": "Pong"} ]})");
    Write("templates/Pong.json",
          R"({"name": "Pong", "children": [ {"name": "Deep", "children": [ {"template": "Ping"} ]} ]})");
    // A template naming itself in a field is no cycle: nothing is built through the field.
    Write("templates/Seed.json",
          R"({"name": "Seed", "components": [ {"type": "Probe", "dropPre": "Seed"} ]})");

    ExpectMentions(Load(R"({"objects": [ {"template": "Self"} ]})"),
                   {"limits.json", "Self.json", "template cycle: 'Self' -> 'Self'"});
    // Pong.json is the file named because the reference that closes the cycle is written there.
    ExpectMentions(Load(R"({"objects": [ {"template": "Ping"} ]})"),
                   {"limits.json", "Pong.json", "template cycle: 'Ping' -> 'Pong' -> 'Ping'"});
    // Asked for directly, without a scene around it, Pong reports the same cycle starting from its
    // own name.
    const Result<TemplateRef> pong = TemplateLibrary::Global().Get("Pong", registry);
    ExpectMentions(pong.status(), {"'Pong' -> 'Ping' -> 'Pong'"});
    EXPECT_TRUE(Load(R"({"objects": [ {"template": "Seed"} ]})").ok());
}

TEST_F(ContentLimitsTest, DeepNestingFailsWithALimitInsteadOfTheStack) {
    // Children nested far past the limit, and JSON nested far past any document's depth.
    const std::string deepChildren =
        R"({"objects": [ )" + Nested(5000, R"({"children": [ )", R"( ]})", R"({"name": "Leaf"})") + " ]}";
    // Each child level adds an object and an array, so 5000 levels make about 10000 levels of
    // JSON. The wanted words fit both the JSON limit's message and the object limit's.
    ExpectMentions(Load(deepChildren), {"limits.json", "nested deeper than"});
    // Here the depth is inside a field's value, so it is not objects that are nested but bare
    // arrays.
    ExpectMentions(Load(R"({"objects": [ {"components": [ {"type": "Probe", "offset": )" +
                        Nested(100000, "[", "]") + "} ]} ]}"),
                   {"limits.json", "nested deeper than 128 levels"});
    // Templates instancing a chain of distinct templates, deeper than the nesting limit.
    for (int i = 0; i < 30; ++i)
        Write("templates/T" + std::to_string(i) + ".json", R"({"name": "T)" + std::to_string(i) +
                                                               R"(", "children": [ {"template": "T)" +
                                                               std::to_string(i + 1) + R"("} ]})");
    // T0 to T29 each instance the next one and T30 ends the chain. No name repeats, so this is no
    // cycle and only the depth limit can stop it.
    Write("templates/T30.json", R"({"name": "End"})");
    ExpectMentions(Load(R"({"objects": [ {"template": "T0"} ]})"),
                   {"limits.json", "templates nested deeper than"});
    // Templates within the nesting limit whose objects together nest too deep.
    const std::string tenDeep = Nested(10, R"({"children": [ )", R"( ]})", R"({"template": "@"})");
    // Each file holds ten levels of children with an instance of the next template at the bottom,
    // where "@" is replaced by its name. Twelve such files give about 120 levels of objects from
    // only 13 nested templates. One document could not get there: 96 object levels need some 192
    // levels of JSON, past the limit of 128.
    for (int i = 0; i < 12; ++i) {
        std::string body = tenDeep;
        body.replace(body.find('@'), 1, "D" + std::to_string(i + 1));
        Write("templates/D" + std::to_string(i) + ".json", body);
    }
    Write("templates/D12.json", R"({"name": "End"})");
    ExpectMentions(Load(R"({"objects": [ {"template": "D0"} ]})"),
                   {"limits.json", "objects nested deeper than 96"});
}

TEST_F(ContentLimitsTest, NumbersOutOfRangeNameTheFileAndThePath) {
    struct Case {
        std::string text;
        std::initializer_list<const char*> mention;
    };
    // The values fail at different stages. 1e400 is too big even for a double, while -1e39 fits a
    // double but not a float, whose largest value is about 3.4e38. 99999999999 is above the 32-bit
    // maximum of 2147483647, and 18446744073709551615 is the largest unsigned 64-bit value, beyond
    // signed 64-bit too. The bytes ff fe are not valid UTF-8, so that text is refused as JSON.
    const Case cases[] = {
        {R"({"objects": [ {"components": [ {"type": "Probe", "speed": 1e400} ]} ]})",
         {"limits.json", "$.objects[0].components[0].speed", "number out of range"}},
        {R"({"objects": [ {"components": [ {"type": "Probe", "speed": -1e39} ]} ]})",
         {"$.objects[0].components[0].speed", "out of range for a float"}},
        {R"({"objects": [ {"position": [0, 1e39, 0]} ]})", {"$.objects[0].position[1]", "out of range"}},
        {R"({"objects": [ {"scale": 1e300} ]})", {"$.objects[0].scale", "out of range"}},
        {R"({"objects": [ {"components": [ {"type": "Probe", "count": 99999999999} ]} ]})",
         {"$.objects[0].components[0].count", "integer out of range"}},
        {R"({"objects": [ {"components": [ {"type": "Probe", "count": 18446744073709551615} ]} ]})",
         {"count", "integer out of range"}},
        {"{\"objects\": [ {\"name\": \"\xff\xfe\"} ]}", {"limits.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectMentions(Load(c.text), c.mention);
    }
    // In a template the path counts from the template's own root, so it is "$.position[0]" and not
    // a path into limits.json.
    Write("templates/Huge.json", R"({"name": "Huge", "position": [1e400, 0, 0]})");
    ExpectMentions(Load(R"({"objects": [ {"template": "Huge"} ]})"),
                   {"limits.json", "Huge.json", "$.position[0]"});
}

TEST_F(ContentLimitsTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    // A directory whose name looks like a scene file: the extension alone must not be enough.
    std::filesystem::create_directories(root / "scenes" / "Folder.json");
    Scene live;
    ExpectMentions(SceneLoader::LoadAndSwitch((root / "scenes" / "Folder.json").string(), live, registry),
                   {"Folder.json", "is a directory"});
    // This device can be opened but never reaches an end, so reading it whole would not finish.
    ExpectMentions(SceneLoader::LoadAndSwitch("/dev/zero", live, registry),
                   {"/dev/zero", "not a regular file"});
    // 2048 spaces and 15 characters of JSON make 2063 bytes: over the limit of 1024 used first,
    // under the 4096 used after. The limit is thus what decides, not the content.
    Write("scenes/Big.json", std::string(2048, ' ') + R"({"objects": []})");
    ExpectMentions(content::ReadFile((root / "scenes" / "Big.json").string(), 1024).status(),
                   {"Big.json", "more than the limit of 1024"});
    EXPECT_TRUE(content::ReadFile((root / "scenes" / "Big.json").string(), 4096).ok());
}

TEST_F(ContentLimitsTest, ABrokenReferencedFileFailsTheLoadNamingBothFiles) {
    Write("templates/User.json",
          R"({"name": "User", "components": [ {"type": "FileUser", "file": "missing.json"} ]})");
    // The failed check is reported at the component, not at the "file" field, because it judges
    // the component as a whole.
    ExpectMentions(
        Load(R"({"objects": [ {"components": [ {"type": "FileUser", "file": "missing.json"} ]} ]})"),
        {"limits.json", "$.objects[0].components[0]", "missing.json"});
    ExpectMentions(Load(R"({"objects": [ {"template": "User"} ]})"),
                   {"limits.json", "User.json", "missing.json"});
    // An override that points a template's component at a broken file is caught too.
    Write("templates/Fine.json",
          R"({"name": "Fine", "components": [ {"type": "FileUser", "file": "ok.json"} ]})");
    // Fine passes the check with its own "ok.json", so the failure can only come from the
    // overridden value, and the path points at the override's fields.
    ExpectMentions(Load(R"({"objects": [ {"template": "Fine", "overrides": [
                        {"component": "FileUser", "fields": {"file": "missing.json"}} ]} ]})"),
                   {"limits.json", "$.objects[0].overrides[0].fields", "missing.json"});
    // The same template still loads without the override, so the failed load did not leave its
    // value in the shared template.
    EXPECT_TRUE(Load(R"({"objects": [ {"template": "Fine"} ]})").ok());
}

// Found by the fuzzer: an override path of the wrong type threw out of the loader and ended the game.
TEST_F(ContentLimitsTest, AnOverridePathOfTheWrongTypeIsALoadError) {
    Write("templates/Box.json", R"({"name": "Box", "children": [ {"name": "Lid"} ]})");
    // Each text is pasted in without quotes, so "false" arrives as a JSON boolean and "3" as a
    // number. The rest of the override is valid, which leaves the path as the only thing to
    // reject.
    for (const char* path : {"false", "3", "[]", "null"}) {
        SCOPED_TRACE(path);
        ExpectMentions(Load(std::string(R"({"objects": [ {"template": "Box", "overrides": [ {"path": )") +
                            path + R"(, "active": false} ]} ]})"),
                       {"limits.json", "$.objects[0].overrides[0].path", "expected an object path"});
    }
}

TEST_F(ContentLimitsTest, AFailedLoadLeavesTheTargetAsItWas) {
    // Unlike the scenes in Load, this one already has a name and an object, so a loader that
    // emptied its target on failure would be noticed.
    Scene target;
    target.SetName("Before");
    target.NewObject("Existing");
    // The new name and object "A" are valid and come before the bad component, so writing straight
    // into the target would leave traces of both.
    const Status s = SceneLoader(registry).LoadText(
        R"({"name": "After", "objects": [ {"name": "A"}, {"components": [ {"type": "Nope"} ]} ]})",
        "half.json", target);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(target.name(), "Before");
    EXPECT_EQ(target.objectCount(), 1u);
    EXPECT_NE(target.FindIncludingInactive("Existing"), nullptr);
    // The same target still accepts a good document afterwards, and its name then does change.
    ASSERT_TRUE(
        SceneLoader(registry).LoadText(R"({"name": "After", "objects": []})", "whole.json", target).ok());
    EXPECT_EQ(target.name(), "After");
}

TEST_F(ContentLimitsTest, AFailedLoadStepNamesTheScene) {
    Write("scenes/Far.json", R"({"name": "Far", "objects": [ {"name": "A"} ]})");
    // The scene file itself is valid, so the failure comes from the step alone.
    LoadSteps::Add("navmesh", [](Scene&, const std::function<void(float)>&) {
        return Status::Error("navmesh bake failed: geometry too large");
    });
    Scene live;
    const Status s = SceneLoader::LoadAndSwitch("Far", live, registry);
    // The fixture's TearDown does not clear the steps; left registered, this one would fail later
    // loads in the process.
    LoadSteps::Clear();
    ExpectMentions(s, {"Far.json", "navmesh", "too large"});
}

}  // namespace
}  // namespace ph
