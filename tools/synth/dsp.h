#pragma once
// Building blocks of the sound synthesiser: a mono float buffer at one fixed rate, oscillators,
// envelopes, filters and a seeded noise source. Nothing here reads the clock or the environment,
// so the same build writes the same bytes every time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ph::synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Mono samples, nominally -1..1.
struct Buffer {
    std::vector<float> s;

    explicit Buffer(double seconds) : s(static_cast<size_t>(seconds * kRate + 0.5), 0.f) {}
    size_t size() const { return s.size(); }
    void Add(long i, double v) {
        if (i >= 0 && static_cast<size_t>(i) < s.size()) s[static_cast<size_t>(i)] += static_cast<float>(v);
    }
};

inline long SampleAt(double seconds) { return static_cast<long>(std::lround(seconds * kRate)); }

// xorshift32: cheap, seeded, identical on every platform.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // Uniform in -1..1.
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }
    // Uniform in lo..hi.
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() * 0.5 + 0.5); }

private:
    uint32_t state_;
};

// MIDI note number to Hz (69 = A4 = 440 Hz).
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Oscillator shapes of a phase counted in cycles.
inline double Sine(double phase) { return std::sin(2.0 * kPi * phase); }
inline double Saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }
inline double Square(double phase, double duty = 0.5) {
    return phase - std::floor(phase) < duty ? 1.0 : -1.0;
}
inline double Triangle(double phase) { return 2.0 * std::fabs(Saw(phase)) - 1.0; }

// Attack, decay to the sustain level, hold until `length`, then release; zero afterwards.
inline double Adsr(double t, double length, double attack, double decay, double sustain, double release) {
    if (t < 0.0) return 0.0;
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < length) return held(t);
    const double end = held(length);
    const double r = t - length;
    return r < release ? end * (1.0 - r / release) : 0.0;
}

// A short linear rise, then an exponential fall with time constant tau.
inline double Percussive(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Biquad in direct form I (coefficients after R. Bristow-Johnson's cookbook); the Set* calls may
// run every sample for sweeps.
class Biquad {
public:
    void SetBandPass(double hz, double q) {
        const double w = 2.0 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        Set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w), 1.0 - alpha);
    }
    void SetLowPass(double hz, double q = 0.7071) {
        const double w = 2.0 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
        Set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }
    void SetHighPass(double hz, double q = 0.7071) {
        const double w = 2.0 * kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
        Set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }
    double Process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2) {
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = a1 / a0;
        a2_ = a2 / a0;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Scales the buffer so its loudest sample sits at `peak`.
inline void Normalize(Buffer& b, double peak) {
    float top = 0.f;
    for (float v : b.s) top = std::max(top, std::fabs(v));
    if (top <= 0.f) return;
    const float k = static_cast<float>(peak / top);
    for (float& v : b.s) v *= k;
}

// Short fades at both ends, so a clip never starts or stops with a click.
inline void FadeEdges(Buffer& b, double seconds = 0.004) {
    const size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        b.s[i] *= g;
        b.s[b.size() - 1 - i] *= g;
    }
}

}  // namespace ph::synth
