// A scene naming a mesh, texture, sound or animator that does not exist, or whose file is broken,
// fails to load naming the scene file and the missing or broken one, instead of running with a gap.

#include "app/engine_registration.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/content/scene_loader.h"
#include "platform/scene/reflection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ph {
namespace {

// Each bad reference is loaded as the only component of a one-object scene, and the error has to
// carry both the scene file's name with the path to that component and the text that singles out
// what is missing or broken. The controller library is shared by the whole process, so its root
// directory is swapped for the test and put back afterwards.
TEST(ReferencedFilesTest, MissingOrBrokenReferencesFailTheLoadNamingBothFiles) {
    TypeRegistry registry;
    RegisterAllComponents(registry);
    // The process id keeps test processes running side by side out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("ph_refs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Valid JSON whose one state names a clip it never defines. The temporary stream closes the
    // file at the end of the statement, before the library reads it.
    std::ofstream(dir / "Broken.json") << R"({"layers": [ {"states": {"Walk": {"clip": "Gone"}}} ]})";
    const std::string saved = AnimatorControllerLibrary::Global().rootDirectory();
    AnimatorControllerLibrary::Global().SetRootDirectory(dir.string());

    const struct {
        const char* component;
        const char* mentions;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "teapot"})", "unknown mesh \"teapot\""},
        {R"({"type": "MeshRenderer", "mesh": "box", "texture": "NoSuchTexture"})", "NoSuchTexture.png"},
        {R"({"type": "AudioSource", "clip": "NoSuchClip"})", "NoSuchClip"},
        {R"({"type": "Animator", "controller": "Broken"})", "Broken.json: /layers/0/states/Walk/clip"},
        {R"({"type": "Animator", "controller": "Absent"})", "Absent.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // A new scene each round, so the object count below speaks of this load alone.
        Scene staging;
        const Status s = SceneLoader(registry).LoadText(
            std::string(R"({"objects": [ {"name": "Thing", "components": [ )") + c.component + " ]} ]}",
            "room.json", staging);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find("room.json: at $.objects[0].components[0]"), std::string::npos)
            << s.message();
        EXPECT_NE(s.message().find(c.mentions), std::string::npos) << s.message();
        // Even the object around the bad component must not remain.
        EXPECT_EQ(staging.objectCount(), 0u);
    }
    // What exists loads.
    Scene staging;
    // An AudioSource without a clip is fine: only a reference that is named has to exist.
    const Status fine = SceneLoader(registry).LoadText(
        R"({"objects": [ {"components": [ {"type": "MeshRenderer", "mesh": "sphere"}, {"type": "AudioSource"} ]} ]})",
        "room.json", staging);
    EXPECT_TRUE(fine.ok()) << fine.message();

    AnimatorControllerLibrary::Global().SetRootDirectory(saved);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ph
