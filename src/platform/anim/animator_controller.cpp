/*
 * Turns the JSON text of an animation controller into an immutable AnimatorController and samples
 * the bone curves stored in it. ParseAnimatorController hands the parsed JSON to a Parser, which
 * fills the controller section by section: parameters, then clips, then layers with their states
 * and transitions. That order matters, because later sections name earlier ones and the names are
 * turned into indices on the spot. The first failing check records a message with the path of the
 * offending value, and the false it returns travels up through the callers. At run time the curves
 * are read by time in seconds: SampleKeys finds the two surrounding keys, and rotations use spans
 * that PrepareRotations worked out during the parse.
 */
#include "platform/anim/animator_controller.h"

#include "platform/content/content_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ph {
namespace {

using Json = nlohmann::ordered_json;

// Escapes a key for a JSON-pointer-like path ("/" and "~" as RFC 6901 says).
std::string PathKey(const std::string& key) {
    // Works one character at a time, so the "~" of an inserted escape is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Builds one controller; the first problem found stops the parse and is kept in error_.
class Parser {
public:
    // Keeps references to both arguments, so the source name and the controller must outlive the
    // parser.
    Parser(const std::string& source, AnimatorController& out) : source_(source), out_(out) {}

    // Parameters and clips may be left out, but a state or condition that names one then fails as
    // unknown. After a false return the controller may be partly filled and should be dropped.
    bool Parse(const Json& root) {
        if (!ExpectObject(root, "", {"parameters", "clips", "layers"})) return false;
        if (root.contains("parameters") && !ParseParameters(root["parameters"], "/parameters")) return false;
        if (root.contains("clips") && !ParseClips(root["clips"], "/clips")) return false;
        if (!root.contains("layers")) return Fail("", "missing \"layers\" (an array of at least one layer)");
        const Json& layers = root["layers"];
        if (!layers.is_array() || layers.empty())
            return Fail("/layers", "expected an array of at least one layer");
        // The position is passed on because layer 0 is treated differently and unnamed layers are
        // named after it.
        for (size_t i = 0; i < layers.size(); ++i)
            if (!ParseLayer(layers[i], "/layers/" + std::to_string(i), i)) return false;
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Returns false so that a check can report and leave in one statement. A message reads like
    // "source: /layers/0/weight: expected a weight in 0..1"; the empty path of the root is shown
    // as "/".
    bool Fail(const std::string& path, const std::string& what) {
        error_ = source_ + ": " + (path.empty() ? "/" : path) + ": " + what;
        return false;
    }

    // Rejects unknown keys (except "_notes") so a misspelt key does not silently do nothing.
    bool ExpectObject(const Json& j, const std::string& path, std::initializer_list<const char*> keys) {
        if (!j.is_object()) return Fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // A leading underscore is enough, so "_notes", "_todo" and the like pass here. Loops
            // over objects with free-form names must skip such keys themselves.
            if (!key.empty() && key[0] == '_') continue;
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
                std::string known;
                for (const char* k : keys) known += std::string(known.empty() ? "" : ", ") + k;
                return Fail(path + "/" + PathKey(key), "unknown key (expected one of: " + known + ")");
            }
        }
        return true;
    }

    // An absent optional key leaves out untouched, so the value the caller put there beforehand is
    // the default. A present key of the wrong type is an error even when the key is optional.
    bool Number(const Json& j, const char* key, const std::string& path, float& out, bool required = false) {
        if (!j.contains(key))
            return required ? Fail(path, std::string("missing \"") + key + "\" (a number)") : true;
        const Json& v = j[key];
        if (!v.is_number()) return Fail(path + "/" + key, "expected a number");
        out = v.get<float>();
        if (!std::isfinite(out)) return Fail(path + "/" + key, "expected a finite number");
        if (!std::isfinite(out)) return Fail(path + "/" + key, "expected a finite number");
        return true;
    }

    // An absent key succeeds and keeps the caller's value; numbers such as 0 or 1 are not accepted
    // as booleans.
    bool Bool(const Json& j, const char* key, const std::string& path, bool& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_boolean()) return Fail(path + "/" + key, "expected true or false");
        out = j[key].get<bool>();
        return true;
    }

    // An empty string counts as present, so callers that need a real name must test for that
    // themselves.
    bool String(const Json& j, const char* key, const std::string& path, std::string& out, bool required) {
        if (!j.contains(key))
            return required ? Fail(path, std::string("missing \"") + key + "\" (a string)") : true;
        if (!j[key].is_string()) return Fail(path + "/" + key, "expected a string");
        out = j[key].get<std::string>();
        return true;
    }

    bool ParseParameters(const Json& list, const std::string& path) {
        if (!list.is_array()) return Fail(path, "expected an array of parameters");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string p = path + "/" + std::to_string(i);
            const Json& j = list[i];
            if (!ExpectObject(j, p, {"name", "type", "default"})) return false;
            AnimatorParameter param;
            std::string type;
            if (!String(j, "name", p, param.name, true) || !String(j, "type", p, type, true)) return false;
            if (param.name.empty()) return Fail(p + "/name", "expected a non-empty name");
            // Parameters are looked up by name and the first match wins, so a second one of the
            // same name could not be reached.
            if (out_.FindParameter(param.name) >= 0)
                return Fail(p + "/name", "duplicate parameter \"" + param.name + "\"");
            if (type == "float") {
                param.type = ParameterType::Float;
                if (!Number(j, "default", p, param.defaultValue)) return false;
            } else if (type == "bool") {
                param.type = ParameterType::Bool;
                bool value = false;
                if (!Bool(j, "default", p, value)) return false;
                // Both types share one float field, with a bool held as 1 or 0.
                param.defaultValue = value ? 1.f : 0.f;
            } else {
                return Fail(p + "/type", "expected \"float\" or \"bool\"");
            }
            out_.parameters.push_back(std::move(param));
        }
        return true;
    }

    // Appends the keys of one channel to the curve. Rotation and position have separate time
    // lists, so the two channels of a bone may have different key counts and times.
    bool ParseKeys(const Json& keys, const std::string& path, float length, bool rotation, BoneCurve& curve) {
        if (!keys.is_array() || keys.empty()) return Fail(path, "expected an array of keys [time, x, y, z]");
        // Below any valid time, so a first key at 0 passes the ascending test.
        float lastTime = -1.f;
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string p = path + "/" + std::to_string(k);
            const Json& key = keys[k];
            if (!key.is_array() || key.size() != 4 ||
                !std::all_of(key.begin(), key.end(), [](const Json& v) { return v.is_number(); }))
                return Fail(p, "expected a key [time, x, y, z] of four numbers");
            const float t = key[0].get<float>();
            const Vec3 v(key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
            if (!std::isfinite(t) || !IsFinite(v)) return Fail(p, "expected finite numbers");
            // The small tolerance lets a last key written with rounded digits pass: with length
            // 0.3333 a key at 0.33335 is accepted, one at 0.334 is not.
            if (t < 0.f || t > length + 1e-4f)
                return Fail(p + "/0", "key time outside the clip (0.." + std::to_string(length) + " s)");
            // Equal times are refused too, since sampling divides by the difference between
            // neighbouring key times.
            if (t <= lastTime) return Fail(p + "/0", "key times must be ascending");
            lastTime = t;
            if (rotation) {
                curve.rotationTimes.push_back(t);
                // The three values of a rotation key are Euler angles; they are converted here so
                // that sampling deals with quaternions alone.
                curve.rotations.push_back(QuatFromEuler(v));
            } else {
                curve.positionTimes.push_back(t);
                curve.positions.push_back(v);
            }
        }
        return true;
    }

    // Gives each distinct bone path one index shared by all clips, in order of first appearance.
    // The size is read before the path is appended, so it equals the new entry's position.
    // bonePaths and boneChannels must grow together, because the same index addresses both.
    int BoneIndex(const std::string& bonePath) {
        auto [it, added] = boneIndex_.try_emplace(bonePath, static_cast<int>(out_.bonePaths.size()));
        if (added) {
            out_.bonePaths.push_back(bonePath);
            out_.boneChannels.push_back(0);
        }
        return it->second;
    }

    // A clip's index is its position in out_.clips, and states refer to clips by that index, so
    // the list must not be reordered afterwards.
    bool ParseClips(const Json& clips, const std::string& path) {
        if (!clips.is_object()) return Fail(path, "expected an object of clips by name");
        for (auto it = clips.begin(); it != clips.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;
            const std::string p = path + "/" + PathKey(it.key());
            const Json& j = it.value();
            if (!ExpectObject(j, p, {"length", "loop", "bones"})) return false;
            AnimationClip clip;
            clip.name = it.key();
            if (!Number(j, "length", p, clip.length, true) || !Bool(j, "loop", p, clip.loop)) return false;
            // Key times are checked against the length, so it has to be valid before the bones are
            // read.
            if (clip.length <= 0.f) return Fail(p + "/length", "expected a number > 0 (seconds)");
            if (j.contains("bones")) {
                const Json& bones = j["bones"];
                if (!bones.is_object()) return Fail(p + "/bones", "expected an object of bone paths");
                for (auto b = bones.begin(); b != bones.end(); ++b) {
                    if (!b.key().empty() && b.key()[0] == '_') continue;
                    const std::string bp = p + "/bones/" + PathKey(b.key());
                    if (!ExpectObject(b.value(), bp, {"rotation", "position"})) return false;
                    BoneCurve curve;
                    curve.bone = BoneIndex(b.key());
                    if (b.value().contains("rotation")) {
                        if (!ParseKeys(b.value()["rotation"], bp + "/rotation", clip.length, true, curve))
                            return false;
                        // Channels accumulate over the clips: a bone rotated by one clip and moved
                        // by another ends up with both bits set. A bone listed without keys still
                        // gets an index, but adds no bit.
                        out_.boneChannels[curve.bone] |= AnimatorController::kRotation;
                        // Needs the complete key list, so it runs after ParseKeys has succeeded.
                        curve.PrepareRotations();
                    }
                    if (b.value().contains("position")) {
                        if (!ParseKeys(b.value()["position"], bp + "/position", clip.length, false, curve))
                            return false;
                        out_.boneChannels[curve.bone] |= AnimatorController::kPosition;
                    }
                    clip.curves.push_back(std::move(curve));
                }
            }
            // With at most one key per channel, sampling returns the same value at any time. A
            // clip without curves counts as still as well.
            clip.still = std::all_of(clip.curves.begin(), clip.curves.end(), [](const BoneCurve& curve) {
                return curve.rotations.size() <= 1 && curve.positions.size() <= 1;
            });
            clipIndex_[clip.name] = static_cast<int>(out_.clips.size());
            out_.clips.push_back(std::move(clip));
        }
        return true;
    }

    // Resolves against the clips read so far, which is why clips are parsed before layers.
    bool ClipRef(const Json& j, const std::string& path, int& out) {
        std::string name;
        if (!String(j, "clip", path, name, true)) return false;
        auto it = clipIndex_.find(name);
        if (it == clipIndex_.end()) return Fail(path + "/clip", "unknown clip \"" + name + "\"");
        out = it->second;
        return true;
    }

    // A state with neither "clip" nor "blend" is accepted and keeps the clip and motions an
    // AnimatorState starts with. The sign of the speed is not restricted, so a state may play
    // backwards.
    bool ParseState(const Json& j, const std::string& path, AnimatorState& state) {
        if (!ExpectObject(j, path, {"clip", "blend", "speed", "loop"})) return false;
        if (j.contains("clip") && j.contains("blend"))
            return Fail(path, "a state has a \"clip\" or a \"blend\", not both");
        if (j.contains("clip")) {
            if (!ClipRef(j, path, state.clip)) return false;
            // Only a starting value: an explicit "loop" on the state replaces it at the end of the
            // method.
            state.loop = out_.clips[state.clip].loop;
        } else if (j.contains("blend")) {
            const std::string bp = path + "/blend";
            const Json& blend = j["blend"];
            if (!ExpectObject(blend, bp, {"parameter", "motions"})) return false;
            std::string param;
            if (!String(blend, "parameter", bp, param, true)) return false;
            // A bool parameter is refused although it is stored as a float, because a blend is
            // steered along a range of thresholds.
            state.blendParameter = out_.FindParameter(param);
            if (state.blendParameter < 0 ||
                out_.parameters[state.blendParameter].type != ParameterType::Float)
                return Fail(bp + "/parameter",
                            "expected the name of a float parameter, got \"" + param + "\"");
            if (!blend.contains("motions") || !blend["motions"].is_array() || blend["motions"].empty())
                return Fail(bp + "/motions", "expected an array of {\"threshold\", \"clip\"}");
            const Json& motions = blend["motions"];
            for (size_t m = 0; m < motions.size(); ++m) {
                const std::string mp = bp + "/motions/" + std::to_string(m);
                if (!ExpectObject(motions[m], mp, {"threshold", "clip"})) return false;
                BlendMotion motion;
                if (!Number(motions[m], "threshold", mp, motion.threshold, true) ||
                    !ClipRef(motions[m], mp, motion.clip))
                    return false;
                // Strictly ascending, so neighbouring motions always span a range above zero: 0,
                // 1.5, 4 is accepted, while 0, 1.5, 1.5 fails at the third motion.
                if (!state.motions.empty() && motion.threshold <= state.motions.back().threshold)
                    return Fail(mp + "/threshold", "thresholds must be ascending");
                state.motions.push_back(motion);
            }
            // Motions may disagree about looping; the one with the lowest threshold decides.
            state.loop = out_.clips[state.motions.front().clip].loop;
        }
        // Must stay after the clip and blend branches, otherwise the inherited loop flag would
        // overwrite the one written on the state.
        return Number(j, "speed", path, state.speed) && Bool(j, "loop", path, state.loop);
    }

    // The parameter's type decides which test is allowed: "is" for a bool, "greater" or "less" for
    // a float. A range such as 1 < speed < 3 therefore takes two conditions.
    bool ParseCondition(const Json& j, const std::string& path, TransitionCondition& c) {
        if (!ExpectObject(j, path, {"parameter", "is", "greater", "less"})) return false;
        std::string name;
        if (!String(j, "parameter", path, name, true)) return false;
        c.parameter = out_.FindParameter(name);
        if (c.parameter < 0) return Fail(path + "/parameter", "unknown parameter \"" + name + "\"");
        const bool isBool = out_.parameters[c.parameter].type == ParameterType::Bool;
        // Counting the keys catches both a condition without a test and one with several, so the
        // code below can rely on exactly one being there.
        const int modes = int(j.contains("is")) + int(j.contains("greater")) + int(j.contains("less"));
        if (modes != 1) return Fail(path, "expected exactly one of \"is\", \"greater\", \"less\"");
        if (isBool) {
            if (!j.contains("is")) return Fail(path, "bool parameter \"" + name + "\" is tested with \"is\"");
            bool value = true;
            if (!Bool(j, "is", path, value)) return false;
            c.mode = value ? TransitionCondition::Mode::IsTrue : TransitionCondition::Mode::IsFalse;
            return true;
        }
        if (j.contains("is"))
            return Fail(path + "/is",
                        "float parameter \"" + name + "\" is tested with \"greater\" or \"less\"");
        // "is" has been ruled out by now, so if "greater" is absent the key must be "less".
        c.mode = j.contains("greater") ? TransitionCondition::Mode::Greater : TransitionCondition::Mode::Less;
        return Number(j, j.contains("greater") ? "greater" : "less", path, c.threshold);
    }

    // The layer's states must already be filled in, as "from" and "to" are resolved to indices in
    // them. A transition therefore cannot lead into another layer.
    bool ParseTransition(const Json& j, const std::string& path, const AnimatorLayer& layer,
                         AnimatorTransition& t) {
        if (!ExpectObject(j, path, {"from", "to", "exitTime", "duration", "offset", "when", "toSelf"}))
            return false;
        std::string from, to;
        if (!String(j, "from", path, from, true) || !String(j, "to", path, to, true)) return false;
        // "*" skips the lookup and leaves t.from at its initial value, which ParseLayer compares
        // with kAnyState.
        if (from != "*") {
            t.from = layer.FindState(from);
            if (t.from < 0)
                return Fail(path + "/from", "unknown state \"" + from + "\" (or \"*\" for any state)");
        }
        t.to = layer.FindState(to);
        if (t.to < 0) return Fail(path + "/to", "unknown state \"" + to + "\"");
        // Presence is stored separately because 0 is a valid exit time and could not be told apart
        // from an absent one.
        t.hasExitTime = j.contains("exitTime");
        if (!Number(j, "exitTime", path, t.exitTime) || !Number(j, "duration", path, t.duration) ||
            !Number(j, "offset", path, t.offset) || !Bool(j, "toSelf", path, t.toSelf))
            return false;
        if (t.exitTime < 0.f) return Fail(path + "/exitTime", "expected a normalised time >= 0");
        if (t.duration < 0.f) return Fail(path + "/duration", "expected seconds >= 0");
        if (j.contains("when")) {
            const Json& when = j["when"];
            if (!when.is_array()) return Fail(path + "/when", "expected an array of conditions");
            for (size_t c = 0; c < when.size(); ++c) {
                TransitionCondition cond;
                if (!ParseCondition(when[c], path + "/when/" + std::to_string(c), cond)) return false;
                t.conditions.push_back(cond);
            }
        }
        // With neither, nothing would say when the transition is due.
        if (!t.hasExitTime && t.conditions.empty())
            return Fail(path, "a transition needs an \"exitTime\", \"when\" conditions, or both");
        return true;
    }

    // Builds the layer in a local and appends it once everything in it has passed. States come
    // before the default state and the transitions, since both refer to states by name.
    bool ParseLayer(const Json& j, const std::string& path, size_t index) {
        if (!ExpectObject(j, path, {"name", "weight", "defaultState", "states", "transitions"})) return false;
        AnimatorLayer layer;
        // Set before the "name" key is read, so an unnamed second layer is called "Layer1".
        layer.name = "Layer" + std::to_string(index);
        std::string defaultState;
        if (!String(j, "name", path, layer.name, false) || !Number(j, "weight", path, layer.defaultWeight) ||
            !String(j, "defaultState", path, defaultState, false))
            return false;
        if (layer.defaultWeight < 0.f || layer.defaultWeight > 1.f)
            return Fail(path + "/weight", "expected a weight in 0..1");
        // The base layer has full weight whatever the file says. The range check comes first, so
        // for layer 0 a weight of 0.3 turns into 1, but 2 is still an error.
        if (index == 0) layer.defaultWeight = 1.f;
        if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
            return Fail(path + "/states", "expected an object of at least one state by name");
        const Json& states = j["states"];
        for (auto it = states.begin(); it != states.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;
            AnimatorState state;
            state.name = it.key();
            if (!ParseState(it.value(), path + "/states/" + PathKey(it.key()), state)) return false;
            layer.states.push_back(std::move(state));
        }
        // Without the key, the layer keeps the defaultState index it was created with.
        if (!defaultState.empty()) {
            layer.defaultState = layer.FindState(defaultState);
            if (layer.defaultState < 0)
                return Fail(path + "/defaultState", "unknown state \"" + defaultState + "\"");
        }
        if (j.contains("transitions")) {
            const Json& list = j["transitions"];
            if (!list.is_array()) return Fail(path + "/transitions", "expected an array of transitions");
            // Any-state transitions are moved to the front because they are tried first; within
            // each group the file's order is kept and acts as priority. For example A to B, * to
            // C, B to A is stored as * to C, A to B, B to A.
            std::vector<AnimatorTransition> any, own;
            for (size_t i = 0; i < list.size(); ++i) {
                AnimatorTransition t;
                if (!ParseTransition(list[i], path + "/transitions/" + std::to_string(i), layer, t))
                    return false;
                (t.from == AnimatorTransition::kAnyState ? any : own).push_back(std::move(t));
            }
            layer.transitions = std::move(any);
            layer.transitions.insert(layer.transitions.end(), own.begin(), own.end());
        }
        out_.layers.push_back(std::move(layer));
        return true;
    }

    const std::string& source_;
    AnimatorController& out_;
    std::string error_;
    // Name to index maps used during the parse; the indices point into out_.clips and
    // out_.bonePaths.
    std::unordered_map<std::string, int> clipIndex_;
    std::unordered_map<std::string, int> boneIndex_;
};

// lerp(lo, t): between keys lo and lo + 1, t of the way.
template <class T, class Lerp>
T SampleKeys(const std::vector<float>& times, const std::vector<T>& values, float seconds, Lerp lerp) {
    // A channel without keys yields a value-initialised T; past this line front() and back() are
    // valid.
    if (values.empty()) return T{};
    // Times outside the keys hold the nearest end value instead of extrapolating. A single key is
    // always caught by one of these two tests.
    if (seconds <= times.front()) return values.front();
    if (seconds >= times.back()) return values.back();
    // Finds the first key strictly later than seconds. The tests above guarantee that it exists
    // and is not the first, so lo is valid too. With keys at 0, 0.5 and 1, seconds = 0.75 gives hi
    // = 2, lo = 1 and t = 0.5; seconds = 0.5 gives the same pair with t = 0, which is the middle
    // key.
    const size_t hi = std::upper_bound(times.begin(), times.end(), seconds) - times.begin();
    const size_t lo = hi - 1;
    const float t = (seconds - times[lo]) / (times[hi] - times[lo]);
    return lerp(lo, t);
}

}  // namespace

// Computes the part of a slerp that depends only on the two keys, saving an acos and a sine per
// sample. n keys give n - 1 spans, none for zero or one key. Run it again whenever rotations
// change.
void BoneCurve::PrepareRotations() {
    rotationSpans.clear();
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < rotations.size(); ++i) {
        // As glm::slerp does it, so a sample is Slerp's to the bit.
        SlerpSpan span;
        span.to = rotations[i + 1];
        float cosTheta = glm::dot(rotations[i], span.to);
        // q and -q are the same rotation, so flipping the target picks the shorter way round. From
        // identity to 270 degrees about an axis the dot product is about -0.707; after the flip it
        // is 0.707, and the bone turns 90 degrees the other way.
        if (cosTheta < 0.f) {
            span.to = -span.to;
            cosTheta = -cosTheta;
        }
        // For nearly equal keys the sine of the angle approaches 0 and dividing by it would be
        // unstable, so such spans are mixed linearly and their angle is not computed.
        span.linear = cosTheta > 1.f - glm::epsilon<float>();
        if (!span.linear) {
            span.angle = std::acos(cosTheta);
            span.sinAngle = std::sin(span.angle);
        }
        rotationSpans.push_back(span);
    }
}

// Uses the prepared spans when there are any and otherwise computes the slerp directly, so a curve
// built without PrepareRotations still samples.
Quat BoneCurve::SampleRotation(float seconds) const {
    // Compares counts alone: it notices missing spans or added keys, but not a key changed in
    // place, which would be sampled with its old span. An empty curve also takes this branch, as 0
    // + 1 differs from 0.
    if (rotationSpans.size() + 1 != rotations.size())
        return SampleKeys(rotationTimes, rotations, seconds,
                          [&](size_t lo, float t) { return Slerp(rotations[lo], rotations[lo + 1], t); });
    return SampleKeys(rotationTimes, rotations, seconds, [&](size_t lo, float t) {
        const Quat& x = rotations[lo];
        const SlerpSpan& s = rotationSpans[lo];
        const float a = Clamp01(t);
        // The slerp weights are sin((1 - a) * angle) and sin(a * angle) over sin(angle). For an
        // angle of 60 degrees and a = 0.5 both are 0.5 / 0.866, about 0.577. The target must be
        // s.to, not the next key, because it may have been flipped.
        const Quat q = s.linear
                           ? Quat(glm::mix(x.w, s.to.w, a), glm::mix(x.x, s.to.x, a),
                                  glm::mix(x.y, s.to.y, a), glm::mix(x.z, s.to.z, a))
                           : (std::sin((1.f - a) * s.angle) * x + std::sin(a * s.angle) * s.to) / s.sinAngle;
        // A linear mix of two unit quaternions comes out slightly shorter than 1, so the length is
        // restored here.
        return glm::normalize(q);
    });
}

// Positions are interpolated in a straight line between keys and need no preparation.
Vec3 BoneCurve::SamplePosition(float seconds) const {
    return SampleKeys(positionTimes, positions, seconds,
                      [&](size_t lo, float t) { return Lerp(positions[lo], positions[lo + 1], t); });
}

// Exact, case-sensitive match by linear search. The result is an index into states, or -1, which
// callers must test before using it.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Returns an index into parameters, or -1. Blends and conditions store this index, so the order of
// parameters must stay fixed once they are parsed.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Returns either a complete controller or an error status. Malformed JSON is reported by the JSON
// reader's own status, a wrong structure by the parser's message.
Result<std::shared_ptr<const AnimatorController>> ParseAnimatorController(std::string_view jsonText,
                                                                          const std::string& sourceName,
                                                                          const std::string& controllerName) {
    Result<Json> parsed = content::ParseOrderedJson(jsonText, sourceName);
    if (!parsed.ok()) return parsed.status();
    // Refers into parsed, which therefore has to stay alive until the parser is done.
    const Json& root = *parsed;
    auto controller = std::make_shared<AnimatorController>();
    controller->name = controllerName;
    Parser parser(sourceName, *controller);
    if (!parser.Parse(root)) return Status::Error(parser.error());
    // Becomes const at this point, so callers can share one controller without changing it; on the
    // error path the half-filled object is released instead.
    return std::shared_ptr<const AnimatorController>(std::move(controller));
}

}  // namespace ph
