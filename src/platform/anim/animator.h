#pragma once
// Animator: runs one controller's state machine on its object and poses the bones below it.
//
// Timing. The frame tick advances every layer by the scaled frame delta times `speed` (so a time
// scale of 0 freezes it); each state's normalised time grows by that times the state's speed over
// its length. Normalised time is not wrapped: it reads 2.3 after 2.3 lengths, looping or not, and
// goes below 0 when played backwards. Looping only decides which frame is shown.
//
// Transitions are tried after the time step, any-state ones first, at most one per layer per
// update. An exit time fires while the state's time moves forward: for a non-looping state once
// normalised time >= exitTime, for a looping one each time it passes exitTime + k (k = 0, 1, ...;
// only once when exitTime >= 1). While a cross-fade runs, the current state is still the source
// (IsInTransition is true, GetNextState names the destination) and no other transition is tried.
//
// Play is immediate: GetCurrentState reflects it at once. Playback mode (StartPlayback) freezes
// the animator - no time, no transitions, no posing - until the next Play.
//
// Posing writes local rotations and positions of the controller's bones (only the channels some
// clip animates). Layer 0 starts from the rest pose captured when the bones are first bound; each
// further layer replaces what its current state animates, mixed in by the layer's weight. Headless
// runs may switch posing off process-wide; state and time still advance.
//
// A pose depends on state, time, parameters and weights alone, never on the last pose, so posing
// only every poseInterval-th frame (state and time still advance every frame) leaves each posed
// frame exactly as it would have been; in between the bones hold the last pose. Game code thins
// posing where nothing can see the difference: with no renderer in the process (unwatched), a
// character far from anything that could touch its bones or look out of its eyes.
//
// Unknown state, parameter or layer names are ignored with one debug log line per animator and name.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ph {

struct AnimatorController;
struct AnimatorState;

struct AnimatorStateInfo {
    std::string name;  // state name; empty when the layer has no state (no controller)
    std::string layerName;
    float normalizedTime = 0.f;
    float length = 0.f;  // seconds of one run at speed 1 (a blend's length follows its weights)
    float speed = 1.f;   // the state's own speed
    bool loop = false;

    // True for "State" or "Layer.State".
    bool IsName(std::string_view stateName) const;
};

class Animator : public Component {
public:
    std::string controller;  // authored: controller name, loaded from AnimatorControllerLibrary::Global()
    float speed = 1.f;       // playback rate of every layer; negative plays backwards
    int poseInterval = 1;    // frames from one posing to the next; back to 1, the next frame poses

    static void Describe(TypeBuilder<Animator>& t);

    Animator();
    ~Animator() override;

    // Replaces the controller (null clears it): layers restart in their default states, parameters
    // take their defaults, bones are bound again at the next pose.
    void SetController(std::shared_ptr<const AnimatorController> runtimeController);
    const AnimatorController* runtimeController() const;

    // Plays a state at once. layer -1 = the first layer that has the state. normalizedTime -inf
    // (the default) starts the state from 0 unless it is already current, in which case it keeps
    // its time (a cross-fade towards it completes, one away from it is cancelled). A given time
    // always restarts it there. Ends playback mode.
    void Play(const std::string& state, int layer = -1, float normalizedTime = -INFINITY);

    void SetFloat(const std::string& name, float value);
    // Damped set: moves the value towards target by the fraction 1 - exp(-dt / dampTime) of the
    // remaining distance, so after dampTime seconds of calls about 37% of the gap is left whatever
    // the step. dampTime <= 0 sets the target at once; dt <= 0 changes nothing.
    void SetFloat(const std::string& name, float target, float dampTime, float dt);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    int layerCount() const;
    int GetLayerIndex(const std::string& layerName) const;  // -1 if absent
    // Layer 0 always weighs 1; other weights are clamped to 0..1.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    AnimatorStateInfo GetCurrentState(int layer) const;
    // The destination of the running cross-fade; an empty name when there is none.
    AnimatorStateInfo GetNextState(int layer) const;
    bool IsInTransition(int layer) const;

    void StartPlayback() { playback_ = true; }
    void StopPlayback() { playback_ = false; }
    bool inPlayback() const { return playback_; }

    // Advances by dt scaled seconds and poses; the frame tick calls it with the frame delta.
    void Advance(float dt);

    static void SetPosingEnabled(bool enabled) { posingEnabled_ = enabled; }
    static bool posingEnabled() { return posingEnabled_; }
    // No renderer draws any bones in this process (a headless run).
    static void SetUnwatched(bool unwatched) { unwatched_ = unwatched; }
    static bool unwatched() { return unwatched_; }

    void OnCreate() override;
    void OnTick() override;

private:
    struct LayerRun {
        int state = -1;
        float time = 0.f;  // normalised
        int next = -1;     // cross-fade destination
        float nextTime = 0.f;
        float fadeElapsed = 0.f, fadeDuration = 0.f;
        float weight = 1.f;
    };
    struct Bone {
        Ref<Transform> transform;
        Quat restRotation = IdentityQuat();
        Vec3 restPosition{0.f};
    };
    struct PoseValue {
        Quat rotation = IdentityQuat();
        Vec3 position{0.f};
    };
    using Pose = std::vector<PoseValue>;

    bool EnsureController() const;
    void Reset();
    void UpdateLayer(size_t index, float dt);
    bool ExitTimeReached(const AnimatorState& state, float before, float after, float exitTime,
                         float delta) const;
    float StateLength(const AnimatorState& state) const;
    AnimatorStateInfo Info(size_t layer, int state, float time) const;
    void BindBones();
    void PoseBones();
    void WritePose();
    void BuildPoseKey();
    void KeyState(const AnimatorState& state, float normalizedTime);
    void KeyClip(int clip, float normalizedTime, bool loop);
    void EvaluateState(const AnimatorState& state, float normalizedTime, Pose& pose);
    void ApplyClip(int clip, float normalizedTime, bool loop, Pose& pose) const;
    static void Mix(Pose& into, const Pose& other, float t);
    int ParameterIndex(const std::string& name, bool isBool, const char* use) const;
    bool ValidLayer(int layer, const char* use) const;
    void WarnOnce(const std::string& key, const std::string& line) const;

    mutable std::shared_ptr<const AnimatorController> controller_;
    mutable bool loadTried_ = false;
    mutable std::vector<LayerRun> layers_;
    mutable std::vector<float> parameters_;
    mutable std::unordered_set<std::string> warned_;
    std::vector<Bone> bones_;
    bool bonesBound_ = false;
    bool playback_ = false;
    int framesSincePose_ = 0;
    Pose pose_, layerPose_, fadePose_, blendPose_;
    // What pose_ was made from (BuildPoseKey); poseValid_ false until the first pose after binding.
    std::vector<uint32_t> poseKey_, lastPoseKey_;
    std::vector<Quat> poseUnit_;  // pose_'s rotations normalised, as the bones hold them
    bool poseValid_ = false;

    static inline bool posingEnabled_ = true;
    static inline bool unwatched_ = false;
};

}  // namespace ph
