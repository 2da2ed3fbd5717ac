// Animator files that are too deep, hold numbers out of range, or are broken fail with their file
// named; a scene using one fails to load instead of running without the animation.

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/reflection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ph {
namespace {

// Builds ten thousand properly closed arrays inside one another, so depth is all there is to
// object to. The parser has to answer with an error rather than recurse to the bottom, and the
// path it reports gains one /0 for each array entered.
TEST(AnimatorControllerLimits, DeepOrOutOfRangeFilesFailNamingTheFileAndWhere) {
    std::string deep = R"({"layers": )";
    for (int i = 0; i < 10000; ++i) deep += "[";
    for (int i = 0; i < 10000; ++i) deep += "]";
    deep += "}";
    const ControllerResult tooDeep = ParseAnimatorController(deep, "deep.json");
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_NE(tooDeep.message().find("deep.json: /layers/0/0"), std::string::npos) << tooDeep.message();
    EXPECT_NE(tooDeep.message().find("nested deeper than"), std::string::npos) << tooDeep.message();

    // The first number, 1e400, is beyond even a double. The second, 1e39, fits a double but not a
    // float, whose largest value is about 3.4e38, so the two are refused with different messages.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"clips": {"W": {"length": 1e400}}, "layers": []})",
         "huge.json: /clips/W/length: number out of range"},
        {R"({"clips": {"W": {"length": 1e39}}, "layers": []})",
         "huge.json: /clips/W/length: expected a finite number"},
    };
    for (const auto& c : cases) {
        const ControllerResult r = ParseAnimatorController(c.text, "huge.json");
        EXPECT_FALSE(r.ok()) << c.text;
        // Searching backwards from position 0 can match only at 0, so this asks whether the
        // message starts with the expected text.
        EXPECT_EQ(r.message().rfind(c.expected, 0), 0u) << r.message();
    }
}

// Points the process-wide controller library at a temporary folder for one test and puts the old
// root back afterwards, since other tests in the process share that library.
class AnimatorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("ph_anim_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        saved = AnimatorControllerLibrary::Global().rootDirectory();
        AnimatorControllerLibrary::Global().SetRootDirectory(dir.string());
        // The scene loader looks component types up in this registry, so "Animator" in the scene
        // text resolves to the real component.
        registry.Add<Animator>("Animator");
    }
    void TearDown() override {
        AnimatorControllerLibrary::Global().SetRootDirectory(saved);
        std::filesystem::remove_all(dir);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    std::filesystem::path dir;
    std::string saved;
    TypeRegistry registry;
};

TEST_F(AnimatorFileTest, ABrokenOrMissingControllerFailsTheSceneNamingBothFiles) {
    Write("Bad.json", R"({"layers": [ {"states": {"Move": {"clip": "Nope"}}} ]})");
    // "Bad" parses as JSON but its state names a clip that is not defined; "Absent" was not
    // written at all.
    for (const char* name : {"Bad", "Absent"}) {
        SCOPED_TRACE(name);
        Scene staging;
        const Status s = SceneLoader(registry).LoadText(
            std::string(
                R"({"objects": [ {"name": "Man", "components": [ {"type": "Animator", "controller": ")") +
                name + R"("} ]} ]})",
            "house.json", staging);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find("house.json: at $.objects[0].components[0]"), std::string::npos)
            << s.message();
        EXPECT_NE(s.message().find((dir / (std::string(name) + ".json")).string()), std::string::npos)
            << s.message();
        // The failed load must leave nothing behind, not even the object that carried the
        // component.
        EXPECT_EQ(staging.objectCount(), 0u);
    }
}

TEST_F(AnimatorFileTest, EachFileIsReadOnceWhateverItHolds) {
    Write("Bad.json", "{");
    const ControllerResult first = AnimatorControllerLibrary::Global().Load("Bad");
    ASSERT_FALSE(first.ok());
    // Had it been read again, the second load would see the fixed file.
    Write("Bad.json",
          R"({"clips": {"W": {"length": 1}}, "layers": [ {"states": {"Move": {"clip": "W"}}} ]})");
    const ControllerResult second = AnimatorControllerLibrary::Global().Load("Bad");
    EXPECT_FALSE(second.ok());
    EXPECT_EQ(second.message(), first.message());
    // Clear drops the remembered failure, so this load reads the corrected text.
    AnimatorControllerLibrary::Global().Clear();
    EXPECT_TRUE(AnimatorControllerLibrary::Global().Load("Bad").ok());
}

}  // namespace
}  // namespace ph
