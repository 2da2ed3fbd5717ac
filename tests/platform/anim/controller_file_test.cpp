#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_controller_library.h"

#include <gtest/gtest.h>

#include <string>

namespace ph::test {
namespace {

// A valid controller; each case adds keys to its layer (layerBody) or to the root (extra).
std::string WithLayer(const std::string& layerBody, const std::string& extra = "") {
    return R"({"parameters": [{"name": "Forward", "type": "float"}, {"name": "Dying", "type": "bool"}],
               "clips": {"Walk": {"length": 1,
                                  "bones": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}}}},
               "layers": [{"states": {"Move": {"clip": "Walk"}, "Dead": {}})" +
           layerBody + "}]" + extra + "}";
}

TEST(AnimatorControllerFile, BrokenFilesNameTheFileAndTheJsonPath) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"{\"layers\": [", "bad.json: /: not valid JSON"},
        {"[]", "bad.json: /: expected an object"},
        {"{}", "bad.json: /: missing \"layers\""},
        {R"({"layers": [{"states": {"Move": {"clip": "Nope"}}}]})",
         "bad.json: /layers/0/states/Move/clip: unknown clip \"Nope\""},
        {R"({"clips": {"Walk": {"length": 0}}, "layers": []})",
         "bad.json: /clips/Walk/length: expected a number > 0"},
        {R"({"clips": {"Walk": {"lenght": 1}}, "layers": []})", "bad.json: /clips/Walk/lenght: unknown key"},
        {R"({"clips": {"W": {"length": 1,
                             "bones": {"A/B": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}}}})",
         "bad.json: /clips/W/bones/A~1B/rotation/1/0: key times must be ascending"},
        {R"({"clips": {"W": {"length": 1, "bones": {"A": {"position": [[0, 1, 2]]}}}}})",
         "bad.json: /clips/W/bones/A/position/0: expected a key [time, x, y, z]"},
        {WithLayer(R"(, "transitions": [{"from": "Move", "to": "Fly", "exitTime": 1}])"),
         "bad.json: /layers/0/transitions/0/to: unknown state \"Fly\""},
        {WithLayer(R"(, "transitions": [{"from": "*", "to": "Dead",
                                          "when": [{"parameter": "Hp", "less": 1}]}])"),
         "bad.json: /layers/0/transitions/0/when/0/parameter: unknown parameter \"Hp\""},
        {WithLayer(R"(, "transitions": [{"from": "*", "to": "Dead",
                                          "when": [{"parameter": "Dying", "greater": 1}]}])"),
         "bad.json: /layers/0/transitions/0/when/0: bool parameter \"Dying\" is tested with \"is\""},
        {WithLayer(R"(, "transitions": [{"from": "Move", "to": "Dead"}])"),
         "bad.json: /layers/0/transitions/0: a transition needs"},
        {WithLayer(R"(, "defaultState": "Run")"), "bad.json: /layers/0/defaultState: unknown state \"Run\""},
        {R"({"parameters": [{"name": "Dying", "type": "bool"}], "clips": {"W": {"length": 1}},
            "layers": [{"states": {"Move": {"blend": {"parameter": "Dying",
                                                      "motions": [{"threshold": 0, "clip": "W"}]}}}}]})",
         "bad.json: /layers/0/states/Move/blend/parameter: expected the name of a float parameter"},
        {WithLayer("", R"(, "layer": 1)"), "bad.json: /layer: unknown key"},
    };
    for (const Case& c : cases) {
        const ControllerResult result = ParseAnimatorController(c.text, "bad.json");
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.message().rfind(c.expected, 0), 0u)
            << "got: " << result.message() << "\nfor: " << c.text;
    }
    EXPECT_TRUE(ParseAnimatorController(WithLayer(""), "good.json").ok());
}

TEST(AnimatorControllerFile, LibraryReportsTheFilePathAndCachesGoodFiles) {
    AnimatorControllerLibrary library;
    library.SetRootDirectory(ANIM_FIXTURES_DIR);
    const ControllerResult broken = library.Load("broken");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.message(), std::string(ANIM_FIXTURES_DIR) +
                                    "/broken.json: /layers/0/states/Move/clip: unknown clip \"Wlak\"");
    EXPECT_NE(library.Load("absent").message().find("absent.json"), std::string::npos);

    const ControllerResult rig = library.Load("rig");
    ASSERT_TRUE(rig.ok()) << rig.message();
    EXPECT_EQ(*library.Load("rig"), *rig);
    // Any-state transitions are tried first, whatever their place in the file.
    EXPECT_EQ((*rig)->layers[0].transitions.front().from, AnimatorTransition::kAnyState);
    EXPECT_EQ((*rig)->layers[1].name, "Upper");
    EXPECT_EQ((*rig)->layers[1].defaultWeight, 0.f);
}

}  // namespace
}  // namespace ph::test
