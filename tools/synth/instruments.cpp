/*
 * Turns notes and drum hits into samples added to a caller's buffer, so overlapping sounds mix.
 * Chords and melodies both reduce to single notes, while each drum runs its own short loop. Times
 * become sample positions, and whatever falls outside the buffer is dropped, so callers must leave
 * room for tails. Folding comes last, once everything has been mixed.
 */
#include "instruments.h"

namespace ph::synth {

namespace {

// Seconds rendered after the hold. Each value must cover the release used for that voice in Note,
// or the end would be cut off: 0.4 for Pad equals its release.
double TailOf(Voice voice) {
    switch (voice) {
        case Voice::Pluck:
            return 0.9;
        case Voice::Bell:
            return 1.8;
        case Voice::Pad:
            return 0.4;
        case Voice::Bass:
            return 0.08;
        case Voice::Lead:
            return 0.08;
        case Voice::Brass:
            return 0.15;
    }
    return 0.1;
}

}  // namespace

void Note(Buffer& b, double start, double hold, double midi, double amp, Voice voice) {
    const double hz = NoteHz(midi);
    const long first = SampleAt(start);
    const long count = SampleAt(hold + TailOf(voice));
    // Filter and phases belong to this one note, so overlapping notes don't disturb each other.
    Biquad filter;
    double phase = 0.0, phase2 = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        switch (voice) {
            case Voice::Pluck: {
                const double gate = Adsr(t, hold, 0.003, 0.0, 1.0, 0.06);
                // Higher partials are weaker and fade faster, the fourth four times as fast as the
                // first, so the tone starts bright and mellows.
                for (int k = 1; k <= 4; ++k) v += Sine(hz * k * t) * std::exp(-t * 2.2 * k) / k;
                v *= gate;
                break;
            }
            case Voice::Bell: {
                // The ratios 2.76 and 5.4 are not whole numbers, which gives the metallic ring.
                // Hold only lengthens the rendering here.
                static constexpr double kRatio[] = {1.0, 2.0, 2.76, 5.4};
                static constexpr double kAmp[] = {1.0, 0.45, 0.35, 0.15};
                static constexpr double kTau[] = {0.9, 0.6, 0.35, 0.2};
                for (int k = 0; k < 4; ++k)
                    v += kAmp[k] * Sine(hz * kRatio[k] * t) * Percussive(t, 0.002, kTau[k]);
                break;
            }
            case Voice::Pad: {
                filter.SetLowPass(std::min(hz * 4.0, 2500.0));
                // Saws 0.3% above and below the note drift in and out of step, about 1.6 times a
                // second at middle C.
                v = filter.Process(0.5 * (Saw(hz * 1.003 * t) + Saw(hz * 0.997 * t)));
                v *= Adsr(t, hold, 0.12, 0.3, 0.75, 0.4);
                break;
            }
            case Voice::Bass: {
                v = (Triangle(hz * t) + 0.25 * Sine(2.0 * hz * t)) * Adsr(t, hold, 0.005, 0.12, 0.6, 0.08);
                break;
            }
            case Voice::Lead: {
                // Vibrato changes the frequency, so the phase is summed step by step, unlike the
                // fixed-pitch voices that use hz * t.
                phase += hz * (1.0 + 0.004 * Sine(5.5 * t)) / kRate;
                filter.SetLowPass(hz * 5.0);
                v = filter.Process(Square(phase)) * Adsr(t, hold, 0.01, 0.08, 0.7, 0.08);
                break;
            }
            case Voice::Brass: {
                const double env = Adsr(t, hold, 0.04, 0.1, 0.85, 0.15);
                phase2 += hz * (1.0 + 0.003 * Sine(5.0 * t) * std::min(1.0, t * 3.0)) / kRate;
                // The cutoff follows the envelope from 1.5 to 6.5 times the pitch, so the note
                // brightens as it swells and dulls on release.
                filter.SetLowPass(hz * (1.5 + 5.0 * env));
                v = filter.Process(Saw(phase2)) * env;
                break;
            }
        }
        b.Add(first + i, amp * v);
    }
}

void Chord(Buffer& b, double start, double hold, std::initializer_list<double> midis, double amp,
           Voice voice) {
    // The level applies to each note, so a chord with more notes is louder.
    for (double m : midis) Note(b, start, hold, m, amp, voice);
}

void Kick(Buffer& b, double start, double amp) {
    const long first = SampleAt(start);
    double phase = 0.0;
    for (long i = 0; i < SampleAt(0.35); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Falls from 110 Hz towards 45.
        phase += (45.0 + 65.0 * std::exp(-t / 0.03)) / kRate;
        b.Add(first + i, amp * Sine(phase) * Percussive(t, 0.002, 0.12));
    }
}

void Hat(Buffer& b, double start, double amp, Noise& noise) {
    const long first = SampleAt(start);
    Biquad hp;
    hp.SetHighPass(6000.0);
    // Draws 1764 noise values per hit, so adding or removing one changes the noise of every later
    // hit on that source.
    for (long i = 0; i < SampleAt(0.08); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b.Add(first + i, amp * hp.Process(noise.Next()) * Percussive(t, 0.001, 0.025));
    }
}

void Snare(Buffer& b, double start, double amp, Noise& noise) {
    const long first = SampleAt(start);
    Biquad bp;
    bp.SetBandPass(1800.0, 0.7);
    for (long i = 0; i < SampleAt(0.25); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double v = bp.Process(noise.Next()) * Percussive(t, 0.001, 0.06) +
                         0.5 * Sine(190.0 * t) * Percussive(t, 0.001, 0.05);
        b.Add(first + i, amp * v);
    }
}

double Sequence(Buffer& b, double bpm, double startBeat, std::initializer_list<Step> steps, double amp,
                Voice voice, double legato) {
    const double beat = 60.0 / bpm;
    double at = startBeat;
    for (const Step& s : steps) {
        // Legato shortens only the sounding part; time still advances by the full step. At 120 bpm
        // and 0.85, a one-beat note is held 0.425 s of its 0.5.
        if (s.midi >= 0.0) Note(b, at * beat, s.beats * beat * legato, s.midi, amp, voice);
        at += s.beats;
    }
    return at;
}

Buffer FoldLoop(const Buffer& rendered, double loopSeconds) {
    Buffer out(loopSeconds);
    // With a 6 s loop, sample 132300 lands on sample 0. The loop must be at least one sample long,
    // since its size is the divisor.
    for (size_t i = 0; i < rendered.size(); ++i) out.s[i % out.size()] += rendered.s[i];
    return out;
}

}  // namespace ph::synth
