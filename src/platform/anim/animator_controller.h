#pragma once
// Animator controllers: parameters, layers of states with transitions, and the clips they play.
// A controller is parsed once from content and shared, read-only, by every Animator that uses it.
//
// File format (content/animators/<name>.json). Keys starting with "_" are ignored (use them for
// notes); any other unknown key is an error, so typos are caught at load.
//
// {
//   "parameters": [                                   // optional
//     {"name": "Forward", "type": "float", "default": 0},
//     {"name": "Smoking", "type": "bool",  "default": false}
//   ],
//   "clips": {                                        // optional; clips are local to the file
//     "Walk": {
//       "length": 1.0,                                // seconds, > 0
//       "loop": true,                                 // default false
//       "bones": {                                    // bone path below the animator's object;
//         "Body/LegL": {                              // "" is the animator's own object
//           "rotation": [[0, 0, 0, 0], [0.5, 30, 0, 0], [1, 0, 0, 0]],   // [time s, pitch, yaw, roll]
//           "position": [[0, 0, 0.1, 0]]                                 // [time s, x, y, z]
//         }
//       }
//     }
//   },
//   "layers": [                                       // at least one; layer 0 always weighs 1
//     {
//       "name": "Base",                               // default "Layer<index>"
//       "weight": 1,                                  // starting weight 0..1, default 1
//       "defaultState": "Move",                       // default: the first state
//       "states": {                                   // in file order
//         "Move":   {"blend": {"parameter": "Forward", "motions": [
//                       {"threshold": 0, "clip": "Idle"}, {"threshold": 0.4, "clip": "Walk"},
//                       {"threshold": 1, "clip": "Run"}]}},          // thresholds ascending
//         "Attack": {"clip": "Bite", "speed": 1.5},   // speed default 1; may be negative
//         "Dead":   {"clip": "Die", "loop": false},   // loop default: the (first) clip's
//         "Empty":  {}                                // no motion: lasts 1 s, poses nothing
//       },
//       "transitions": [                              // tried in order, any-state ("*") ones first
//         {"from": "Attack", "to": "Move", "exitTime": 0.9, "duration": 0.1},
//         {"from": "*", "to": "Dead", "when": [{"parameter": "Dying", "is": true}]},
//         {"from": "Move", "to": "Eat", "when": [{"parameter": "Eat", "greater": 0.5}],
//          "offset": 0.2}
//       ]
//     }
//   ]
// }
//
// Transitions: "exitTime" is a normalised time of the source state; "when" conditions must all hold
// (bool: "is": true/false; float: "greater" or "less" than a threshold). A transition needs an exit
// time, conditions, or both. "duration" is a cross-fade in seconds (0 = instant, the default);
// "offset" is the destination's starting normalised time (default 0). Any-state transitions skip
// their own destination unless "toSelf" is true.

#include "platform/scene/math.h"
#include "platform/scene/status.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ph {

// Key-framed local rotation and/or position of one bone. Keys are sorted by time.
struct BoneCurve {
    int bone = -1;  // index into AnimatorController::bonePaths
    std::vector<float> rotationTimes;
    std::vector<Quat> rotations;
    std::vector<float> positionTimes;
    std::vector<Vec3> positions;

    // Linear between keys (slerp for rotations), held before the first and after the last key.
    Quat SampleRotation(float seconds) const;
    Vec3 SamplePosition(float seconds) const;

    // The parts of each slerp between neighbouring rotation keys that do not depend on the time
    // (the parser fills them; call again after changing the keys). Sampling gives the same bits
    // with or without them.
    void PrepareRotations();

    struct SlerpSpan {
        Quat to = IdentityQuat();  // the later key, negated when that is the shorter way round
        bool linear = true;        // keys this close are mixed, not slerped
        float angle = 0.f, sinAngle = 1.f;
    };
    std::vector<SlerpSpan> rotationSpans;  // [i]: from key i to key i + 1
};

struct AnimationClip {
    std::string name;
    float length = 1.f;  // seconds, > 0
    bool loop = false;
    std::vector<BoneCurve> curves;
    // Every curve holds one key: the clip shows the same whatever the time (the parser sets it).
    bool still = false;
};

enum class ParameterType { Float, Bool };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0.f;  // bools store 0 or 1
};

struct BlendMotion {
    float threshold = 0.f;
    int clip = -1;
};

struct AnimatorState {
    std::string name;
    int clip = -1;            // a single clip, or
    int blendParameter = -1;  // a 1-D blend of motions over this float parameter
    std::vector<BlendMotion> motions;
    float speed = 1.f;
    bool loop = false;
};

struct TransitionCondition {
    enum class Mode { IsTrue, IsFalse, Greater, Less };
    int parameter = -1;
    Mode mode = Mode::IsTrue;
    float threshold = 0.f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = -1;
    bool hasExitTime = false;
    float exitTime = 0.f;  // normalised time of the source
    float duration = 0.f;  // cross-fade, seconds
    float offset = 0.f;    // destination's starting normalised time
    bool toSelf = false;   // any-state only
    std::vector<TransitionCondition> conditions;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.f;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order

    int FindState(std::string_view stateName) const;  // -1 if absent
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;
    // Every bone any clip animates, and which channels (bit 0 rotation, bit 1 position).
    std::vector<std::string> bonePaths;
    std::vector<unsigned char> boneChannels;

    static constexpr unsigned char kRotation = 1, kPosition = 2;

    int FindParameter(std::string_view parameterName) const;  // -1 if absent
};

using ControllerResult = Result<std::shared_ptr<const AnimatorController>>;

// Parses a controller; sourceName (usually the file path) starts every error message:
// "<source>: <json path>: <what was expected>".
ControllerResult ParseAnimatorController(std::string_view jsonText, const std::string& sourceName,
                                         const std::string& controllerName = {});

}  // namespace ph
