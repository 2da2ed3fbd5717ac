/*
 * Plays named key-frame states and turns the current time into an alpha, a scale and an offset for
 * the UI to read. Play, OnEnable and Advance change the state or the time and then call Sample,
 * which recomputes the three values from current_ and time_. time_ is a fraction of the state's
 * length and is stored unwrapped; looping and clamping happen inside Sample.
 */
#include "platform/ui/ui_animator.h"

#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"

#include <algorithm>

namespace ph {

void UIAnimator::Describe(TypeBuilder<UIAnimator>& t) {
    t.Field("states", &UIAnimator::states)
        .Field("defaultState", &UIAnimator::defaultState)
        .Field("speed", &UIAnimator::speed)
        .Field("unscaledTime", &UIAnimator::unscaledTime);
}

int UIAnimator::Find(std::string_view name) const {
    // The first match wins, so a later state with the same name cannot be reached by name.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

bool UIAnimator::HasState(std::string_view state) const { return Find(state) >= 0; }

void UIAnimator::Play(const std::string& state, int /*layer*/, float normalizedTime) {
    const int index = Find(state);
    if (index < 0) {
        // insert tells whether the name is new, so a missing state requested each frame is logged
        // once per animator.
        if (warned_.insert(state).second)
            Debug::LogWarning("UIAnimator on " + gameObject().name() + ": no state " + state);
        return;
    }
    playback_ = false;
    if (std::isfinite(normalizedTime))
        time_ = normalizedTime;
    else if (index != current_)
        time_ = 0.f;
    current_ = index;
    Sample();
}

UIAnimatorStateInfo UIAnimator::GetCurrentState(int /*layer*/) const {
    UIAnimatorStateInfo info;
    // states is public and may have shrunk since current_ was set, so the upper bound is checked
    // too.
    if (current_ < 0 || current_ >= int(states.size())) return info;
    const UIAnimState& s = states[size_t(current_)];
    info.name = s.name;
    info.normalizedTime = time_;
    info.length = s.length;
    info.loop = s.loop;
    return info;
}

void UIAnimator::Advance(float dt) {
    if (playback_ || current_ < 0 || current_ >= int(states.size())) return;
    const float length = states[size_t(current_)].length;
    // At speed 2, 0.1 s moves a 0.5 s state by 0.2 / 0.5 = 0.4 of its run.
    const float step = dt * speed;
    // A zero-length state plays through in one step.
    time_ += length > 0.f ? step / length : (step > 0.f ? 1.f : step < 0.f ? -1.f : 0.f);
    Sample();
}

void UIAnimator::Sample() {
    // Reset first, so the early returns below leave neutral values and not those of the previous
    // state.
    alpha_ = 1.f;
    scale_ = Vec2(1.f);
    offset_ = Vec2(0.f);
    if (current_ < 0 || current_ >= int(states.size())) return;
    const UIAnimState& s = states[size_t(current_)];
    if (s.keys.empty()) return;
    float t = time_;
    // floor also wraps backward play: -0.25 becomes 0.75. At exactly 1 a loop is back at its
    // start.
    if (s.loop) t -= std::floor(t);
    const float seconds = std::clamp(t, 0.f, 1.f) * s.length;
    // Keys are expected in time order; the first key after the time bounds the blend.
    const auto next =
        std::find_if(s.keys.begin(), s.keys.end(), [&](const UIKeyFrame& k) { return k.time > seconds; });
    const UIKeyFrame* a;
    const UIKeyFrame* b;
    if (next == s.keys.begin())
        a = b = &*next;
    else if (next == s.keys.end())
        a = b = &s.keys.back();
    else
        a = &*(next - 1), b = &*next;
    // Before the first key and after the last, a and b are the same key, so the span is 0 and w
    // stays 0. Between keys at 0 s and 0.4 s, 0.1 s gives w = 0.25.
    const float span = b->time - a->time;
    const float w = span > 0.f ? (seconds - a->time) / span : 0.f;
    alpha_ = a->alpha + (b->alpha - a->alpha) * w;
    scale_ = a->scale + (b->scale - a->scale) * w;
    offset_ = a->offset + (b->offset - a->offset) * w;
}

void UIAnimator::OnEnable() {
    const int start = defaultState.empty() ? (states.empty() ? -1 : 0) : Find(defaultState);
    if (start < 0) {
        if (!defaultState.empty() && warned_.insert(defaultState).second)
            Debug::LogWarning("UIAnimator on " + gameObject().name() + ": no default state " + defaultState);
        return;
    }
    current_ = start;
    time_ = 0.f;
    Sample();
}

void UIAnimator::OnTick() { Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::frameDeltaTime()); }

}  // namespace ph
