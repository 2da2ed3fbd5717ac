/*
 * Plays layered state machines and writes the result onto a hierarchy of bones. The controller is
 * shared, read-only data; each animator keeps its own run state per layer and its own parameter
 * values, in arrays that match the controller's by index. Advance first moves state times, starts
 * transitions and carries fades forward, and then poses the bones, possibly on fewer frames. A
 * pose is built up from the rest pose layer by layer, and a key of everything that went into it
 * lets an unchanged pose be reused. The controller is loaded on first use, so calls made before
 * OnCreate work too.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cstring>

namespace ph {
namespace {

// Bit for bit: a different zero or NaN is a change.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Walks up to the root and puts each parent's name in front, so Arm below Body below Hero reads
// Hero/Body/Arm in the log.
std::string ObjectPath(const Transform& t) {
    std::string path = t.gameObject().name();
    for (const Transform* p = t.parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
    return path;
}

// Where in the clip a state's normalised time falls.
float ClipSeconds(const AnimationClip& c, float normalizedTime, bool loop) {
    // For a clip of 2 seconds at normalised time 1.25, a looping state samples 0.25 * 2 = 0.5 s
    // and a state that does not loop holds the end at 2 s. Subtracting the floor also wraps
    // negative times: -0.25 becomes 0.75.
    const float phase = loop ? normalizedTime - std::floor(normalizedTime) : Clamp01(normalizedTime);
    return phase * c.length;
}

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct BlendPair {
    int a = -1, b = -1;  // motion indices; b = -1 when a alone shows
    float t = 0.f;       // weight of b
};

// 1-D blend: the two motions around the parameter, linear between their thresholds.
BlendPair BlendWeights(const AnimatorState& state, float value) {
    const auto& m = state.motions;
    if (m.empty()) return {};
    if (value <= m.front().threshold) return {0, -1, 0.f};
    if (value >= m.back().threshold) return {static_cast<int>(m.size()) - 1, -1, 0.f};
    // The search needs no bounds check: the value is already known to be below the last threshold,
    // so the loop stops there at the latest.
    size_t hi = 1;
    while (m[hi].threshold < value) ++hi;
    // The lower threshold is strictly below the value and the upper one is not, so the divisor is
    // positive. Thresholds 0, 2 and 6 with value 3 give motions 1 and 2 and t = (3 - 2) / (6 - 2)
    // = 0.25.
    const float t = (value - m[hi - 1].threshold) / (m[hi].threshold - m[hi - 1].threshold);
    return {static_cast<int>(hi - 1), static_cast<int>(hi), t};
}

}  // namespace

// Accepts the bare state name or the layer name, a dot and the state name, so "Run" and "Base.Run"
// both match state Run on layer Base. The length is compared first, which keeps the index of the
// dot inside the string. An info without a state matches no name.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    return stateName.size() == layerName.size() + 1 + name.size() && stateName.starts_with(layerName) &&
           stateName[layerName.size()] == '.' && stateName.ends_with(name);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Check([](const Animator& a) {
            // An animator without a controller name is valid content; a name that is given must
            // load.
            if (a.controller.empty()) return Status::Ok();
            const ControllerResult loaded = AnimatorControllerLibrary::Global().Load(a.controller);
            if (loaded.ok()) return Status::Ok();
            return Status::Error("animator controller \"" + a.controller + "\": " + loaded.message());
        });
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> runtimeController) {
    controller_ = std::move(runtimeController);
    // Marks the load as done, so that EnsureController does not later replace this controller with
    // the one named in the field.
    loadTried_ = true;
    Reset();
}

const AnimatorController* Animator::runtimeController() const {
    EnsureController();
    return controller_.get();
}

// Loads the named controller at most once. A failure is logged here and leaves controller_ null,
// and later calls just return false without another attempt. Const getters come through here as
// well, which is why Reset is reached by a cast.
bool Animator::EnsureController() const {
    if (!loadTried_) {
        loadTried_ = true;
        if (!controller.empty()) {
            ControllerResult result = AnimatorControllerLibrary::Global().Load(controller);
            if (result.ok())
                controller_ = *result;
            else
                Debug::LogError("Animator on " + ObjectPath(transform()) + ": " + result.message());
        }
        const_cast<Animator*>(this)->Reset();
    }
    return controller_ != nullptr;
}

// Rebuilds the run state to match controller_, dropping running states, fades and parameter
// values. The bones are unbound too, because the new controller may list other bone paths; the
// next pose binds them again.
void Animator::Reset() {
    layers_.clear();
    parameters_.clear();
    bones_.clear();
    bonesBound_ = false;
    if (!controller_) return;
    for (const AnimatorLayer& layer : controller_->layers) {
        LayerRun run;
        run.state = layer.states.empty() ? -1 : layer.defaultState;
        run.weight = layer.defaultWeight;
        layers_.push_back(run);
    }
    for (const AnimatorParameter& p : controller_->parameters) parameters_.push_back(p.defaultValue);
}

// The key decides what counts as the same problem. All calls share "#controller", so an animator
// without a controller logs a single line, however many methods are called on it.
void Animator::WarnOnce(const std::string& key, const std::string& line) const {
    if (warned_.insert(key).second) Debug::Log("Animator on " + ObjectPath(transform()) + ": " + line);
}

bool Animator::ValidLayer(int layer, const char* use) const {
    if (!EnsureController()) {
        WarnOnce("#controller", std::string(use) + " ignored: no controller (\"" + controller + "\")");
        return false;
    }
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    WarnOnce(std::string("#layer") + std::to_string(layer),
             std::string(use) + " ignored: no layer " + std::to_string(layer));
    return false;
}

int Animator::ParameterIndex(const std::string& name, bool isBool, const char* use) const {
    if (!EnsureController()) {
        WarnOnce("#controller", std::string(use) + " ignored: no controller (\"" + controller + "\")");
        return -1;
    }
    const int index = controller_->FindParameter(name);
    if (index < 0) {
        WarnOnce("p:" + name, std::string(use) + " ignored: no parameter \"" + name + "\"");
        return -1;
    }
    // Bools are stored as 0 or 1 in the same float array, so only this check keeps a bool from
    // being set as a float or the other way round. The callers treat -1 as "do nothing" or return
    // a default.
    if ((controller_->parameters[index].type == ParameterType::Bool) != isBool) {
        WarnOnce("p:" + name, std::string(use) + " ignored: parameter \"" + name + "\" is a " +
                                  (isBool ? "float" : "bool"));
        return -1;
    }
    return index;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!EnsureController()) {
        WarnOnce("#controller", "Play(\"" + state + "\") ignored: no controller (\"" + controller + "\")");
        return;
    }
    int index = -1;
    if (layer < 0) {
        // A negative layer means the first layer that has the state; the loop stops on the match
        // with layer holding its index.
        for (size_t i = 0; i < controller_->layers.size() && index < 0; ++i) {
            index = controller_->layers[i].FindState(state);
            layer = static_cast<int>(i);
        }
    } else if (ValidLayer(layer, "Play")) {
        index = controller_->layers[layer].FindState(state);
    } else {
        return;
    }
    if (index < 0) {
        WarnOnce("s:" + state, "Play ignored: no state \"" + state + "\"");
        return;
    }
    // Advance does nothing while playback_ is set, so the flag has to be cleared for the new state
    // to run. A call with an unknown state returns earlier and leaves it alone.
    playback_ = false;
    LayerRun& run = layers_[layer];
    // Negative infinity means "play this unless it is playing already". If the state is current,
    // its time is kept and a fade away from it is dropped; if it is being faded in, it becomes
    // current at the time it has reached. Otherwise it starts at 0. A finite time restarts the
    // state even when it is current.
    if (std::isinf(normalizedTime) && normalizedTime < 0.f) {
        if (run.state == index) {
            run.next = -1;
            return;
        }
        if (run.next == index) {
            run.state = index;
            run.time = run.nextTime;
            run.next = -1;
            return;
        }
        normalizedTime = 0.f;
    }
    // NaN or positive infinity must not get into the run time, since adding further steps would
    // never bring it back to a finite value.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.f;
    run.state = index;
    run.time = normalizedTime;
    run.next = -1;
}

void Animator::SetFloat(const std::string& name, float value) {
    const int i = ParameterIndex(name, false, "SetFloat");
    if (i >= 0 && std::isfinite(value)) parameters_[i] = value;
}

void Animator::SetFloat(const std::string& name, float target, float dampTime, float dt) {
    const int i = ParameterIndex(name, false, "SetFloat");
    if (i < 0 || !std::isfinite(target)) return;
    // Written as a negated comparison so that a NaN damping time also sets the target at once.
    if (!(dampTime > 0.f)) {
        parameters_[i] = target;
        return;
    }
    if (!(dt > 0.f)) return;
    // Closes a share of the gap that depends on the time passed: from 0 towards 1 with dt equal to
    // dampTime the value reaches 1 - 1/e, about 0.63. Two half steps give the same result as one
    // whole step, so the damping does not depend on the frame rate.
    parameters_[i] += (target - parameters_[i]) * (1.f - std::exp(-dt / dampTime));
}

float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterIndex(name, false, "GetFloat");
    return i < 0 ? 0.f : parameters_[i];
}

void Animator::SetBool(const std::string& name, bool value) {
    const int i = ParameterIndex(name, true, "SetBool");
    if (i >= 0) parameters_[i] = value ? 1.f : 0.f;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterIndex(name, true, "GetBool");
    return i >= 0 && parameters_[i] != 0.f;
}

int Animator::layerCount() const { return EnsureController() ? static_cast<int>(layers_.size()) : 0; }

int Animator::GetLayerIndex(const std::string& layerName) const {
    if (!EnsureController()) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is the base and counts with full weight when posing, so a weight set for it is
    // ignored.
    if (!ValidLayer(layer, "SetLayerWeight") || layer == 0 || !std::isfinite(weight)) return;
    layers_[layer].weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (!ValidLayer(layer, "GetLayerWeight")) return 0.f;
    return layer == 0 ? 1.f : layers_[layer].weight;
}

// The length in seconds that turns time into normalised time. Blended motions mix their lengths
// like their poses: 1 s and 2 s with t = 0.25 give 1.25 s. A state without motions counts as 1 s,
// so UpdateLayer can still divide by it.
float Animator::StateLength(const AnimatorState& state) const {
    if (state.clip >= 0) return controller_->clips[state.clip].length;
    if (state.motions.empty()) return 1.f;
    const BlendPair pair = BlendWeights(state, parameters_[state.blendParameter]);
    const float la = controller_->clips[state.motions[pair.a].clip].length;
    if (pair.b < 0) return la;
    return la + (controller_->clips[state.motions[pair.b].clip].length - la) * pair.t;
}

AnimatorStateInfo Animator::Info(size_t layer, int state, float time) const {
    AnimatorStateInfo info;
    // A layer without a state, or one with no fade under way, is passed as -1 and gives an empty
    // info.
    if (state < 0) return info;
    const AnimatorLayer& l = controller_->layers[layer];
    const AnimatorState& s = l.states[state];
    info.name = s.name;
    info.layerName = l.name;
    info.normalizedTime = time;
    info.length = StateLength(s);
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentState(int layer) const {
    if (!ValidLayer(layer, "GetCurrentState")) return {};
    return Info(layer, layers_[layer].state, layers_[layer].time);
}

AnimatorStateInfo Animator::GetNextState(int layer) const {
    if (!ValidLayer(layer, "GetNextState")) return {};
    return Info(layer, layers_[layer].next, layers_[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer, "IsInTransition") && layers_[layer].next >= 0;
}

void Animator::OnCreate() { EnsureController(); }

void Animator::OnTick() { Advance(Time::deltaTime()); }

void Animator::Advance(float dt) {
    if (!EnsureController() || playback_ || !std::isfinite(dt)) return;
    const float scaled = dt * speed;
    for (size_t i = 0; i < layers_.size(); ++i) UpdateLayer(i, scaled);
    if (!posingEnabled_) return;
    // State machines advance on each call, but bones are posed only on every poseInterval-th one:
    // with 3, two calls return here and the third poses. Unbound bones skip the wait, so a new
    // controller shows at once.
    if (++framesSincePose_ < poseInterval && bonesBound_) return;
    framesSincePose_ = 0;
    PoseBones();
}

// Without looping the test stays true once the time is passed, so a transition can wait there for
// its conditions. With looping it holds only in the step that crosses the exit time: once in total
// for 1 or more, once per round below 1. A stopped or reversed state never reaches it.
bool Animator::ExitTimeReached(const AnimatorState& state, float before, float after, float exitTime,
                               float delta) const {
    if (delta <= 0.f) return false;
    if (!state.loop || exitTime >= 1.f)
        return state.loop ? before < exitTime && exitTime <= after : after >= exitTime;
    // Looping: the latest exitTime + k at or before now must lie after the previous time.
    const float k = std::floor(after - exitTime);
    // For exit time 0.9 and a step from 2.85 to 2.95, k = floor(2.05) = 2 and 2.9 lies after 2.85,
    // so it fires. The next step, to 3.05, gives 2.9 again, which is before 2.95. A negative k
    // means that the first round has not got there yet.
    return k >= 0.f && exitTime + k > before;
}

void Animator::UpdateLayer(size_t index, float dt) {
    LayerRun& run = layers_[index];
    if (run.state < 0) return;
    const AnimatorLayer& layer = controller_->layers[index];
    // Converts seconds to normalised time: 0.5 s at speed 1 in a state of 2 s is a step of 0.25.
    auto stateDelta = [&](int s) {
        const AnimatorState& st = layer.states[s];
        return dt * st.speed / StateLength(st);
    };
    // During a fade both states keep running and no transitions are looked at, so a fade is
    // interrupted only from outside, by Play or a reset. The elapsed time uses the absolute step,
    // so that a fade also finishes when the animator runs backwards.
    if (run.next >= 0) {
        run.time += stateDelta(run.state);
        run.nextTime += stateDelta(run.next);
        run.fadeElapsed += std::abs(dt);
        if (run.fadeElapsed >= run.fadeDuration) {
            run.state = run.next;
            run.time = run.nextTime;
            run.next = -1;
        }
        return;
    }
    // The time before the step is kept because exit times are tested against the interval just
    // covered, not against a single moment.
    const float before = run.time;
    const float delta = stateDelta(run.state);
    run.time += delta;
    const AnimatorState& current = layer.states[run.state];
    // List order is priority: the first transition that passes is taken and ends the update.
    for (const AnimatorTransition& t : layer.transitions) {
        if (t.from == AnimatorTransition::kAnyState) {
            // Without this a transition from any state would start its own target again on each
            // update for as long as its conditions hold.
            if (t.to == run.state && !t.toSelf) continue;
        } else if (t.from != run.state) {
            continue;
        }
        if (t.hasExitTime && !ExitTimeReached(current, before, run.time, t.exitTime, delta)) continue;
        const bool holds =
            std::all_of(t.conditions.begin(), t.conditions.end(), [&](const TransitionCondition& c) {
                const float v = parameters_[c.parameter];
                switch (c.mode) {
                    case TransitionCondition::Mode::IsTrue:
                        return v != 0.f;
                    case TransitionCondition::Mode::IsFalse:
                        return v == 0.f;
                    case TransitionCondition::Mode::Greater:
                        return v > c.threshold;
                    case TransitionCondition::Mode::Less:
                        return v < c.threshold;
                }
                return false;
            });
        if (!holds) continue;
        // Without a duration the switch is immediate, which also keeps a zero out of the fade
        // weight. Otherwise the current state stays current until the fade has run its course.
        if (t.duration <= 0.f) {
            run.state = t.to;
            run.time = t.offset;
        } else {
            run.next = t.to;
            run.nextTime = t.offset;
            run.fadeElapsed = 0.f;
            run.fadeDuration = t.duration;
        }
        return;
    }
}

// Resolves the controller's bone paths to transforms, keeping the order so that the curves' bone
// numbers index all pose arrays. The rest pose is whatever the transforms hold at this moment. A
// bone that is not found keeps its slot with an empty reference, which WritePose skips. Clearing
// poseValid_ forces a full evaluation next.
void Animator::BindBones() {
    bonesBound_ = true;
    poseValid_ = false;
    bones_.assign(controller_->bonePaths.size(), Bone{});
    for (size_t i = 0; i < bones_.size(); ++i) {
        const std::string& path = controller_->bonePaths[i];
        // An empty path stands for the animator's own object.
        Transform* t = path.empty() ? &transform() : transform().Find(path);
        if (!t) {
            WarnOnce("b:" + path, "bone \"" + path + "\" not found; it stays unposed");
            continue;
        }
        bones_[i].transform = Ref<Transform>(t, t->gameObject().lifeToken());
        bones_[i].restRotation = t->localRotation();
        bones_[i].restPosition = t->localPosition();
    }
    pose_.resize(bones_.size());
    layerPose_.resize(bones_.size());
    fadePose_.resize(bones_.size());
    blendPose_.resize(bones_.size());
    poseUnit_.resize(bones_.size());
}

void Animator::ApplyClip(int clip, float normalizedTime, bool loop, Pose& pose) const {
    const AnimationClip& c = controller_->clips[clip];
    const float seconds = ClipSeconds(c, normalizedTime, loop);
    // Only channels with keys are overwritten; the others keep what the pose already held from the
    // rest pose or the layers below.
    for (const BoneCurve& curve : c.curves) {
        if (!curve.rotations.empty()) pose[curve.bone].rotation = curve.SampleRotation(seconds);
        if (!curve.positions.empty()) pose[curve.bone].position = curve.SamplePosition(seconds);
    }
}

void Animator::Mix(Pose& into, const Pose& other, float t) {
    if (t <= 0.f) return;
    // Full weight copies the pose exactly, without the rounding of an interpolation.
    if (t >= 1.f) {
        into = other;
        return;
    }
    for (size_t i = 0; i < into.size(); ++i) {
        into[i].rotation = Slerp(into[i].rotation, other[i].rotation, t);
        into[i].position = Lerp(into[i].position, other[i].position, t);
    }
}

// pose holds what lies below (rest pose or lower layers); the state overwrites what it animates.
void Animator::EvaluateState(const AnimatorState& state, float normalizedTime, Pose& pose) {
    if (state.clip >= 0) {
        ApplyClip(state.clip, normalizedTime, state.loop, pose);
        return;
    }
    if (state.motions.empty()) return;
    const BlendPair pair = BlendWeights(state, parameters_[state.blendParameter]);
    if (pair.b >= 0) {
        // The copy is taken before the first motion is applied, so both motions start from the
        // same base. Taken later, channels that only the first one animates would leak into the
        // second at full strength.
        blendPose_ = pose;
        ApplyClip(state.motions[pair.b].clip, normalizedTime, state.loop, blendPose_);
    }
    ApplyClip(state.motions[pair.a].clip, normalizedTime, state.loop, pose);
    if (pair.b >= 0) Mix(pose, blendPose_, pair.t);
}

void Animator::KeyClip(int clip, float normalizedTime, bool loop) {
    const AnimationClip& c = controller_->clips[clip];
    poseKey_.push_back(static_cast<uint32_t>(clip));
    // A still clip is keyed with 0 in place of its running time, so that the key stays equal while
    // the state time moves on. A clip held at its end needs no such case, as its seconds stop
    // changing.
    poseKey_.push_back(c.still ? 0u : Bits(ClipSeconds(c, normalizedTime, loop)));
}

// Follows the same branches as EvaluateState. If that starts to read anything more, it has to be
// added here, or a stale pose will be taken for a current one.
void Animator::KeyState(const AnimatorState& state, float normalizedTime) {
    if (state.clip >= 0) {
        KeyClip(state.clip, normalizedTime, state.loop);
        return;
    }
    if (state.motions.empty()) return;
    const BlendPair pair = BlendWeights(state, parameters_[state.blendParameter]);
    poseKey_.push_back(static_cast<uint32_t>(pair.a));
    KeyClip(state.motions[pair.a].clip, normalizedTime, state.loop);
    // Pushed even when it is -1, so that the key shows whether a second motion follows.
    poseKey_.push_back(static_cast<uint32_t>(pair.b));
    if (pair.b < 0) return;
    poseKey_.push_back(Bits(pair.t));
    KeyClip(state.motions[pair.b].clip, normalizedTime, state.loop);
}

// Everything PoseBones reads, with times reduced to the clip seconds they sample: layers, states,
// blend and fade weights. Equal keys give equal poses, bit for bit.
void Animator::BuildPoseKey() {
    poseKey_.clear();
    for (size_t i = 0; i < layers_.size(); ++i) {
        const LayerRun& run = layers_[i];
        const float weight = i == 0 ? 1.f : run.weight;
        if (run.state < 0 || weight <= 0.f) {
            // One marker stands for a layer that adds nothing, so changes of state or time inside
            // it do not force a new pose. It cannot be mistaken for a state, whose index is not
            // negative.
            poseKey_.push_back(~0u);
            continue;
        }
        const AnimatorLayer& layer = controller_->layers[i];
        poseKey_.push_back(static_cast<uint32_t>(run.state));
        poseKey_.push_back(Bits(weight));
        KeyState(layer.states[run.state], run.time);
        poseKey_.push_back(static_cast<uint32_t>(run.next));
        if (run.next < 0) continue;
        KeyState(layer.states[run.next], run.nextTime);
        poseKey_.push_back(Bits(run.fadeDuration > 0.f ? run.fadeElapsed / run.fadeDuration : 1.f));
    }
}

void Animator::PoseBones() {
    if (!bonesBound_) BindBones();
    if (bones_.empty()) return;
    // Most characters hold still poses much of the time (asleep, a clip run to its end, a layer
    // of one key): the last pose stands when nothing it was made from has changed.
    BuildPoseKey();
    if (poseValid_ && poseKey_ == lastPoseKey_) {
        // The pose is written again even when it has not changed, because other code may have
        // moved a bone since; WritePose leaves bones that already match alone.
        WritePose();
        return;
    }
    // The swap stores the new key and hands the old buffer back for reuse, so keys are not copied.
    std::swap(poseKey_, lastPoseKey_);
    poseValid_ = true;
    // Starting from rest on each evaluation keeps the result independent of the previous frame; a
    // channel that is no longer animated falls back to its rest value.
    for (size_t i = 0; i < bones_.size(); ++i) pose_[i] = {bones_[i].restRotation, bones_[i].restPosition};
    for (size_t i = 0; i < layers_.size(); ++i) {
        const LayerRun& run = layers_[i];
        const float weight = i == 0 ? 1.f : run.weight;
        if (run.state < 0 || weight <= 0.f) continue;
        const AnimatorLayer& layer = controller_->layers[i];
        // Each layer is evaluated on top of the result so far, so a layer that animates only the
        // arms leaves the legs as the lower layers posed them. Its weight then blends between that
        // result and its own.
        layerPose_ = pose_;
        EvaluateState(layer.states[run.state], run.time, layerPose_);
        if (run.next >= 0) {
            // The incoming state starts from the lower layers too, not from the outgoing state, so
            // channels that only the old state animates fade out instead of sticking.
            fadePose_ = pose_;
            EvaluateState(layer.states[run.next], run.nextTime, fadePose_);
            Mix(layerPose_, fadePose_, run.fadeDuration > 0.f ? run.fadeElapsed / run.fadeDuration : 1.f);
        }
        Mix(pose_, layerPose_, weight);
    }
    // Unit-length copies serve only the comparison in WritePose; they are kept with pose_ so that
    // a reused pose can be compared without working them out again.
    for (size_t i = 0; i < bones_.size(); ++i) poseUnit_[i] = glm::normalize(pose_[i].rotation);
    WritePose();
}

void Animator::WritePose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.get();
        // The bone was not found when binding, or its object is gone.
        if (!t) continue;
        // A channel that is not marked for this bone is never written, so it keeps whatever other
        // code has set.
        const unsigned char channels = controller_->boneChannels[i];
        // A bone the clip holds where it already is stays untouched, so nothing below it (its hit
        // volumes) is told it moved.
        if ((channels & AnimatorController::kRotation) && !SameBits(poseUnit_[i], t->localRotation()))
            t->SetLocalRotation(pose_[i].rotation);
        if ((channels & AnimatorController::kPosition) && !SameBits(pose_[i].position, t->localPosition()))
            t->SetLocalPosition(pose_[i].position);
    }
}

}  // namespace ph
