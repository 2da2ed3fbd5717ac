/*
 * Checks how animator controllers are read from JSON and how their rotation curves are sampled.
 * Broken texts go straight to the parser, which must answer with the file name, the JSON path of
 * the fault and a reason. The library test then loads fixture files by bare name, expecting the
 * same kind of message with the full file path, and one shared result for repeated loads. The last
 * test compares curves sampled with and without prepared spans, bit for bit, against a slerp
 * worked out in the test.
 */
#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_controller_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace ph::test {
namespace {

// A valid controller; each case adds keys to its layer (layerBody) or to the root (extra).
std::string WithLayer(const std::string& layerBody, const std::string& extra = "") {
    // The layerBody text lands inside the only layer, right after its states, and extra lands
    // after the layers array. Each must therefore begin with a comma when it is not empty. Faults
    // put in through layerBody are reported under /layers/0, those in extra under the root.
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
    // Array steps in a path count from 0: rotation/1/0 is the time of the second key, 0.2, which
    // falls behind the first key's 0.5. A slash inside a name is written ~1, as JSON Pointer does,
    // so bone A/B appears as A~1B. The two clip rows without layers expect the clip's fault, not
    // the lack of layers, to be reported.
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
        // Searching backwards from position 0 can match only at the very start, so expected is a
        // prefix and a row may leave off the end of a long message.
        EXPECT_EQ(result.message().rfind(c.expected, 0), 0u)
            << "got: " << result.message() << "\nfor: " << c.text;
    }
    // The unchanged base must parse, or the rows built on it could fail for a reason other than
    // the one they add.
    EXPECT_TRUE(ParseAnimatorController(WithLayer(""), "good.json").ok());
}

TEST(AnimatorControllerFile, LibraryReportsTheFilePathAndCachesGoodFiles) {
    // A library of its own, not the global one, so nothing loaded by another test is already
    // cached here.
    AnimatorControllerLibrary library;
    library.SetRootDirectory(ANIM_FIXTURES_DIR);
    const ControllerResult broken = library.Load("broken");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.message(), std::string(ANIM_FIXTURES_DIR) +
                                    "/broken.json: /layers/0/states/Move/clip: unknown clip \"Wlak\"");
    EXPECT_NE(library.Load("absent").message().find("absent.json"), std::string::npos);

    const ControllerResult rig = library.Load("rig");
    ASSERT_TRUE(rig.ok()) << rig.message();
    // Compares the handles through which the layers are reached, not the layers themselves: the
    // second load must give the same controller, not an equal copy.
    EXPECT_EQ(*library.Load("rig"), *rig);
    // Any-state transitions are tried first, whatever their place in the file.
    EXPECT_EQ((*rig)->layers[0].transitions.front().from, AnimatorTransition::kAnyState);
    EXPECT_EQ((*rig)->layers[1].name, "Upper");
    EXPECT_EQ((*rig)->layers[1].defaultWeight, 0.f);
}

// The parser's slerp spans sample the very bits of a slerp between the keys: keys the short way
// round, keys in opposite hemispheres (the slerp negates one), keys too close to slerp, a repeated
// key, and times on, between and outside the keys.
TEST(AnimatorControllerFile, PreparedRotationsSampleTheSameBitsAsSlerp) {
    BoneCurve curve;
    // The second and third keys are equal, and the fourth and fifth differ by a thousandth of a
    // degree, which gives the repeated key and the pair too close to slerp.
    const Vec3 eulers[] = {{0, 0, 0},        {10, 80, -30},         {10, 80, -30},
                           {190, -120, 170}, {190.001f, -120, 170}, {-60, 200, 45}};
    for (size_t i = 0; i < std::size(eulers); ++i) {
        curve.rotationTimes.push_back(0.25f * static_cast<float>(i));
        curve.rotations.push_back(QuatFromEuler(eulers[i]));
    }
    ASSERT_LT(glm::dot(curve.rotations[2], curve.rotations[3]), 0.f) << "a pair the slerp negates";
    // Copied before PrepareRotations, so this curve has no spans and shows that sampling works
    // without them too.
    BoneCurve plain = curve;
    curve.PrepareRotations();
    ASSERT_EQ(curve.rotationSpans.size(), curve.rotations.size() - 1);
    // Steps of 1/128 s run from just before the first key at 0 to 1.3125 s, past the last at 1.25.
    // The small extra term shifts two steps in three off the grid; it vanishes at k = 96, which
    // falls exactly on the key at 0.75 s.
    for (int k = -8; k <= 168; ++k) {
        const float seconds = 0.0078125f * static_cast<float>(k) + 0.0003f * static_cast<float>(k % 3);
        // Finds the first key later than the sample, held to the last index when there is none. At
        // 0.3 s hi is 2 and lo is 1, so the slerp runs a fifth of the way from 0.25 to 0.5.
        const size_t hi = std::min<size_t>(
            std::upper_bound(curve.rotationTimes.begin(), curve.rotationTimes.end(), seconds) -
                curve.rotationTimes.begin(),
            curve.rotations.size() - 1);
        // Before the first key hi is 0, and subtracting 1 from an unsigned zero would wrap round
        // to a huge index.
        const size_t lo = hi == 0 ? 0 : hi - 1;
        Quat expected = curve.rotations[lo];
        // Times at or beyond either end take the end key unchanged, without a slerp.
        if (seconds >= curve.rotationTimes.back())
            expected = curve.rotations.back();
        else if (seconds > curve.rotationTimes.front())
            expected = Slerp(
                curve.rotations[lo], curve.rotations[hi],
                (seconds - curve.rotationTimes[lo]) / (curve.rotationTimes[hi] - curve.rotationTimes[lo]));
        const Quat got = curve.SampleRotation(seconds);
        // Comparing bytes is stricter than comparing values: it also tells 0 from -0, and a
        // quaternion from its negation, which stands for the same rotation.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof(Quat)), 0) << "at " << seconds << " s";
        const Quat unprepared = plain.SampleRotation(seconds);
        EXPECT_EQ(std::memcmp(&unprepared, &expected, sizeof(Quat)), 0)
            << "unprepared, at " << seconds << " s";
    }
}

}  // namespace
}  // namespace ph::test
