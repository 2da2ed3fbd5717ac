#pragma once
// Animated UI panels and flashes: named states, each a run of key frames over a length, that move,
// scale and fade the animator's object and everything under it.
//
// Timing follows the skeletal animator: the frame tick advances the current state's normalised time
// by delta * speed / length (scaled game time unless unscaledTime); it is not wrapped, so it reads
// above 1 once a state has played past its end and below 0 when played backwards. A looping state
// repeats its keys; any other state holds its last (or first) key. Becoming enabled (the panel
// shown) restarts the default state from 0, like a panel that plays its opening every time it opens.
// Playback mode freezes the animator until the next Play.
//
// Key frames are at seconds within the state; between two keys values blend linearly. A state with
// no keys leaves the object as authored (alpha 1, scale 1, no offset).

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ph {

struct UIKeyFrame {
    static constexpr const char* kStructName = "UIKeyFrame";
    float time = 0.f;  // seconds from the state's start
    float alpha = 1.f;
    Vec2 scale{1.f};
    Vec2 offset{0.f};  // canvas units, added to the anchored position

    template <class B>
    static void Describe(B& b) {
        b.Field("time", &UIKeyFrame::time)
            .Field("alpha", &UIKeyFrame::alpha)
            .Field("scale", &UIKeyFrame::scale)
            .Field("offset", &UIKeyFrame::offset);
    }
};

struct UIAnimState {
    static constexpr const char* kStructName = "UIAnimState";
    std::string name;
    float length = 1.f;  // seconds of one run at speed 1
    bool loop = false;
    std::vector<UIKeyFrame> keys;

    template <class B>
    static void Describe(B& b) {
        b.Field("name", &UIAnimState::name)
            .Field("length", &UIAnimState::length)
            .Field("loop", &UIAnimState::loop)
            .Field("keys", &UIAnimState::keys);
    }
};

struct UIAnimatorStateInfo {
    std::string name;  // empty when nothing plays
    float normalizedTime = 0.f;
    float length = 0.f;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class UIAnimator : public Component {
public:
    std::vector<UIAnimState> states;
    std::string defaultState;  // empty: the first state
    float speed = 1.f;         // negative plays backwards
    bool unscaledTime = false;

    static void Describe(TypeBuilder<UIAnimator>& t);

    // Plays a state at once. normalizedTime -inf (the default) starts it from 0 unless it is already
    // current, which keeps its time; a given time restarts it there. The layer is accepted for the
    // skeletal animator's call shape; a UI animator has one layer (0, or -1 for "any").
    // Unknown names are ignored with one log line. Ends playback mode.
    void Play(const std::string& state, int layer = -1, float normalizedTime = -INFINITY);
    bool HasState(std::string_view state) const;
    UIAnimatorStateInfo GetCurrentState(int layer = 0) const;

    void StartPlayback() { playback_ = true; }
    void StopPlayback() { playback_ = false; }
    bool inPlayback() const { return playback_; }

    // Advances by dt seconds (the frame tick passes the frame delta).
    void Advance(float dt);

    // The sampled values that the UI applies to this object's subtree.
    float sampledAlpha() const { return alpha_; }
    Vec2 sampledScale() const { return scale_; }
    Vec2 sampledOffset() const { return offset_; }

    void OnEnable() override;
    void OnTick() override;

private:
    int Find(std::string_view name) const;
    void Sample();

    int current_ = -1;
    float time_ = 0.f;  // normalised
    bool playback_ = false;
    float alpha_ = 1.f;
    Vec2 scale_{1.f};
    Vec2 offset_{0.f};
    std::unordered_set<std::string> warned_;
};

}  // namespace ph
