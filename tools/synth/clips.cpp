/*
 * Builds game audio from code alone: a table ties clip names to functions that each render a fresh
 * Buffer, and a lookup hands the matching entry to the caller, who runs it. The music functions
 * lay notes and drums on a beat grid; the effects mix bursts and thumps or compute a waveform
 * sample by sample. Loops are rendered with two spare seconds for release tails, then folded back
 * to loop length. Clips that use noise seed their own source, so no clip depends on another, but
 * reordering the calls that share one source changes the sound.
 */
#include "clips.h"

#include "instruments.h"

#include <functional>

namespace ph::synth {
namespace {

// Seconds per beat, so 120 bpm gives 0.5.
double Beat(double bpm) { return 60.0 / bpm; }

// The index counts back from the end: the last sample is multiplied by 0 and the gain climbs to
// almost 1 where the fade begins. A fade longer than the buffer is cut to its size, and one of
// zero samples skips the loop, so nothing divides by zero.
void FadeOut(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) b.s[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// ---- Music -------------------------------------------------------------------------------------

// Main menu: a bouncy C major loop, 112 bpm, C - Am - F - G.
Buffer MenuTheme() {
    // Sixteen beats at 112 bpm last about 8.57 s. The melody's steps must also add up to 16 beats,
    // or it would leave a gap or overlap itself at the loop point.
    const double bpm = 112, beat = Beat(bpm), loop = 16 * beat;
    Buffer b(loop + 2.0);
    Noise noise(11);
    const double chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const double roots[4] = {48, 45, 41, 43};
    for (int bar = 0; bar < 4; ++bar) {
        const double t = bar * 4 * beat;
        Chord(b, t, 3.8 * beat, {chords[bar][0], chords[bar][1], chords[bar][2]}, 0.05, Voice::Pad);
        Note(b, t, 1.6 * beat, roots[bar], 0.35, Voice::Bass);
        // The bass moves up a fifth, seven semitones, for the second half of the bar: 48 then 55
        // in the first one.
        Note(b, t + 2 * beat, 1.6 * beat, roots[bar] + 7, 0.3, Voice::Bass);
        // Eight half-beat hats fill the bar; odd ones fall between beats and are softer.
        for (int i = 0; i < 8; ++i) Hat(b, t + i * 0.5 * beat, i % 2 ? 0.05 : 0.08, noise);
        Kick(b, t, 0.4);
        Kick(b, t + 2 * beat, 0.3);
        Snare(b, t + beat, 0.12, noise);
        Snare(b, t + 3 * beat, 0.12, noise);
    }
    // One bar per line.
    // clang-format off
    Sequence(b, bpm, 0,
             {{76, 1}, {79, 1}, {84, 1}, {79, 1},
              {81, 1}, {84, .5}, {81, .5}, {76, 1}, {74, 1},
              {77, .5}, {81, .5}, {84, 1}, {86, .5}, {84, .5}, {81, 1},
              {79, 1}, {83, .5}, {86, .5}, {83, 1}, {79, 1}},
             0.3, Voice::Pluck);
    // clang-format on
    return FoldLoop(b, loop);
}

// Morning: rising bell arpeggios in G major, waltz time.
Buffer Morning() {
    // Four bars of three beats last 6 s. The last bell starts at 5.5 s and, with its 0.425 s hold
    // and 1.8 s tail, ends at 7.725 s, so it still fits in the 8 s buffer.
    const double bpm = 120, beat = Beat(bpm), loop = 12 * beat;
    Buffer b(loop + 2.0);
    const double chords[4][3] = {{55, 59, 62}, {55, 60, 64}, {54, 57, 62}, {55, 59, 62}};
    const double roots[4] = {43, 48, 50, 43};
    for (int bar = 0; bar < 4; ++bar) {
        const double t = bar * 3 * beat;
        Chord(b, t, 2.8 * beat, {chords[bar][0], chords[bar][1], chords[bar][2]}, 0.05, Voice::Pad);
        Note(b, t, 2.5 * beat, roots[bar], 0.3, Voice::Bass);
        Note(b, t + 2.5 * beat, 0.06, 91 + (bar % 2) * 2, 0.06, Voice::Pluck);  // a bird outside
    }
    // Two bars per line.
    // clang-format off
    Sequence(b, bpm, 0,
             {{67, 1}, {71, 1}, {74, 1}, {72, 1}, {76, 1}, {79, 1},
              {74, 1}, {78, 1}, {81, 1}, {79, 1}, {83, 1}, {86, 1}},
             0.28, Voice::Bell);
    // clang-format on
    return FoldLoop(b, loop);
}

// Night: slow A minor pads with a sparse bell line and a ticking clock.
Buffer Night() {
    // Here each chord lasts two beats, not a whole bar, so four chords fill the eight-beat loop of
    // about 7.27 s.
    const double bpm = 66, beat = Beat(bpm), loop = 8 * beat;
    Buffer b(loop + 2.0);
    Noise noise(23);
    const double chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
    const double roots[4] = {45, 41, 38, 40};
    for (int i = 0; i < 4; ++i) {
        const double t = i * 2 * beat;
        Chord(b, t, 1.9 * beat, {chords[i][0], chords[i][1], chords[i][2]}, 0.08, Voice::Pad);
        Note(b, t, 1.8 * beat, roots[i], 0.25, Voice::Bass);
        Hat(b, t, 0.03, noise);
        Hat(b, t + beat, 0.02, noise);
    }
    // The -1 step is a rest: it moves time on by half a beat, which puts note 72 on beat 2. The
    // lengths sum to the loop's 8 beats.
    Sequence(b, bpm, 0, {{76, 1.5}, {-1, .5}, {72, 1}, {74, 1}, {69, 2}, {68, 2}}, 0.2, Voice::Bell);
    return FoldLoop(b, loop);
}

// Level up: a fast major arpeggio into a ringing chord.
Buffer LevelUp() {
    Buffer b(2.0);
    const double notes[4] = {72, 76, 79, 84};
    // Starts are 80 ms apart, but a bell is not gated by its hold, so the four notes ring over one
    // another.
    for (int i = 0; i < 4; ++i) Note(b, i * 0.08, 0.1, notes[i], 0.3, Voice::Bell);
    Chord(b, 0.34, 0.5, {84, 88, 91}, 0.2, Voice::Bell);
    Note(b, 0.34, 0.05, 96, 0.1, Voice::Pluck);
    // The chord would ring until 2.64 s, past the 2 s buffer, where samples are dropped. The fade
    // brings the sound to zero before that cut.
    FadeOut(b, 0.4);
    return b;
}

// Found: a semitone alarm over a racing heartbeat.
Buffer Alarm() {
    const double bpm = 150, beat = Beat(bpm);
    Buffer b(4 * beat + 0.2);
    for (int i = 0; i < 4; ++i) {
        Kick(b, i * beat, 0.5);
        // A weaker second beat 0.12 s after the first makes each pair sound like a heartbeat.
        Kick(b, (i + 0.3) * beat, 0.3);
        Note(b, i * beat, 0.8 * beat, 40, 0.3, Voice::Bass);
    }
    // Eight half-beat steps span the same four beats as the kicks. A legato of 0.8 holds each 0.2
    // s step for 0.16 s.
    Sequence(b, bpm, 0, {{76, .5}, {77, .5}, {76, .5}, {77, .5}, {76, .5}, {77, .5}, {76, .5}, {77, .5}},
             0.22, Voice::Lead, 0.8);
    FadeOut(b, 0.15);
    return b;
}

// Win: a D major brass fanfare.
Buffer Fanfare() {
    const double bpm = 120, beat = Beat(bpm);
    Buffer b(3.0);
    Noise noise(31);
    // Three steps of a third fill beat 0, so 78 lands on beat 1 and the long 81 on beat 2,
    // together with the brass chord and the louder kick.
    Sequence(b, bpm, 0, {{74, 1.0 / 3}, {74, 1.0 / 3}, {74, 1.0 / 3}, {78, 1}, {81, 2.5}}, 0.3, Voice::Brass,
             0.9);
    Chord(b, 2 * beat, 2.2 * beat, {62, 66, 69}, 0.12, Voice::Brass);
    Kick(b, 0, 0.4);
    Kick(b, 2 * beat, 0.6);
    // A roll from beat 1.4 to 1.9, growing from 0.05 to 0.15, leads into the accent on beat 2.
    for (int i = 0; i < 6; ++i) Snare(b, 1.4 * beat + i * 0.1 * beat, 0.05 + 0.02 * i, noise);
    // At four times the tempo a step is 0.125 s, so start beat 8 is 1 s, which is beat 2 of the
    // fanfare.
    Sequence(b, bpm * 4, 8, {{86, 1}, {90, 1}, {93, 1}}, 0.12, Voice::Bell);
    FadeOut(b, 0.3);
    return b;
}

// A "wah" brass note whose pitch and filter wobble: the sad trombone of the losing cue.
void Wah(Buffer& b, double start, double hold, double midi, double depth, double amp) {
    const double hz = NoteHz(midi);
    Biquad lp;
    double phase = 0.0;
    const long first = SampleAt(start);
    // The extra 0.2 s equals the envelope's release, so the note reaches silence before the loop
    // stops.
    for (long i = 0; i < SampleAt(hold + 0.2); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The wobble grows to full depth over the first half second, so the attack stays in tune.
        const double wob = Sine(6.0 * t) * depth * std::min(1.0, t * 2.0);
        // Pitch changes at each sample, so the phase is accumulated; multiplying a changing
        // frequency by t would make it jump. The last term lowers the pitch by 1% of hz per
        // second.
        phase += hz * (1.0 + 0.02 * wob - 0.01 * t) / kRate;
        const double env = Adsr(t, hold, 0.05, 0.1, 0.85, 0.2);
        // The cutoff moves between 2 and 4.5 times the note's frequency. Setting it per sample
        // replaces only the coefficients and keeps the filter's history, so the sweep is smooth.
        lp.SetLowPass(hz * (2.0 + 2.5 * (0.5 + 0.5 * Sine(3.0 * t + 0.25)) * env));
        b.Add(first + i, amp * env * lp.Process(Saw(phase)));
    }
}

// Lose: four falling notes, the last one drooping.
Buffer Lament() {
    Buffer b(3.2);
    Wah(b, 0.0, 0.4, 67, 0.2, 0.3);
    Wah(b, 0.5, 0.4, 66, 0.2, 0.3);
    Wah(b, 1.0, 0.4, 65, 0.2, 0.3);
    // Five times the wobble depth and a longer hold make this note droop. It ends at 3.0 s, inside
    // the 3.2 s buffer.
    Wah(b, 1.5, 1.3, 64, 1.0, 0.32);
    Note(b, 1.5, 1.3, 40, 0.2, Voice::Bass);
    FadeOut(b, 0.3);
    return b;
}

// ---- Effects -----------------------------------------------------------------------------------

// Band-passed noise burst: the grain of crunches, taps and clicks.
void Burst(Buffer& b, double start, double hz, double q, double tau, double amp, Noise& noise) {
    Biquad bp;
    bp.SetBandPass(hz, q);
    const long first = SampleAt(start);
    // After eight time constants the envelope is down to about 0.0003, so stopping there is
    // inaudible.
    for (long i = 0; i < SampleAt(tau * 8.0); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b.Add(first + i, amp * bp.Process(noise.Next()) * Percussive(t, 0.0005, tau));
    }
}

// A falling sine thump (jaw, heel).
void Thump(Buffer& b, double start, double fromHz, double toHz, double tau, double amp) {
    double phase = 0.0;
    const long first = SampleAt(start);
    for (long i = 0; i < SampleAt(tau * 7.0); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch starts at fromHz and closes in on toHz with a 30 ms time constant: from 220 to
        // 120 Hz it is about 157 Hz after 30 ms.
        phase += (toHz + (fromHz - toHz) * std::exp(-t / 0.03)) / kRate;
        b.Add(first + i, amp * Sine(phase) * Percussive(t, 0.001, tau));
    }
}

// One jaw thump under three crunches at 0, 50 and 110 ms, each with its own pitch and level so
// they don't sound like repeats.
Buffer Bite() {
    Buffer b(0.3);
    Noise noise(41);
    Thump(b, 0.0, 220, 120, 0.04, 0.6);
    Burst(b, 0.0, 2200, 1.2, 0.018, 1.0, noise);
    Burst(b, 0.05, 1500, 1.2, 0.015, 0.8, noise);
    Burst(b, 0.11, 2800, 1.5, 0.02, 0.6, noise);
    return b;
}

// Noise through a band rising from 500 to 1400 Hz, over a faint sine falling from 300 to 216 Hz,
// pulses nine times a second. The envelope's hold and release add up to the 0.7 s buffer.
Buffer Suck() {
    Buffer b(0.7);
    Noise noise(43);
    Biquad bp;
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        bp.SetBandPass(500.0 + 900.0 * t / 0.7, 4.0);
        const double env = Adsr(t, 0.5, 0.05, 0.1, 0.8, 0.2) * (0.6 + 0.4 * Sine(9.0 * t));
        phase += (300.0 - 120.0 * t) / kRate;
        b.s[i] = static_cast<float>(env * (bp.Process(noise.Next()) * 3.0 + 0.15 * Sine(phase)));
    }
    return b;
}

// A saw and its octave waver around 620 Hz, and a 31 Hz tremolo adds the wing flutter. The decay
// of 0 is valid: the envelope skips that stage, so it never divides by it.
Buffer Buzz() {
    Buffer b(0.6);
    Biquad bp;
    bp.SetBandPass(1200.0, 0.8);
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 620.0 * (1.0 + 0.03 * Sine(7.0 * t)) / kRate;
        const double v = 0.6 * Saw(phase) + 0.2 * Saw(2.0 * phase);
        const double env = Adsr(t, 0.45, 0.08, 0.0, 1.0, 0.15) * (0.8 + 0.2 * Sine(31.0 * t));
        b.s[i] = static_cast<float>(env * bp.Process(v));
    }
    return b;
}

// The pitch doubles every 0.12 s, from 180 Hz to 360 and then 720 at 0.24 s, while the level dies
// away.
Buffer Boing() {
    Buffer b(0.3);
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 180.0 * std::pow(2.0, t / 0.12) * (1.0 + 0.03 * Sine(12.0 * t)) / kRate;
        b.s[i] = static_cast<float>((Sine(phase) + 0.2 * Triangle(2.0 * phase)) * Percussive(t, 0.005, 0.1));
    }
    return b;
}

Buffer Munch() {
    Buffer b(1.0);
    Noise noise(47);
    for (int k = 0; k < 4; ++k) {
        // Each chew comes up to 20 ms late, so the rhythm isn't mechanical. The delay is drawn
        // from the same source as the grain, so one seed fixes both.
        const double t = k * 0.24 + noise.Range(0.0, 0.02);
        Thump(b, t, 150, 90, 0.05, 0.4);
        Burst(b, t + 0.01, 900, 0.8, 0.02, 0.9, noise);
        Burst(b, t + 0.035, 1600, 1.0, 0.015, 0.6, noise);
    }
    return b;
}

// A footstep: heel thump with a scuff, then a lighter toe tap.
void Footstep(Buffer& b, double start, double amp, double brightHz, Noise& noise) {
    Thump(b, start, 90, 50, 0.05, amp);
    Burst(b, start + 0.01, brightHz, 0.6, 0.03, amp * 0.5, noise);
    // The toe comes 70 ms after the heel, at a quarter of its level and a higher pitch.
    Burst(b, start + 0.07, brightHz * 1.3, 0.8, 0.015, amp * 0.25, noise);
}

Buffer Walk() {
    // The second step falls at the midpoint, so clips played back to back keep an even 0.55 s
    // pace.
    Buffer b(1.1);
    Noise noise(53);
    Footstep(b, 0.0, 0.7, 900, noise);
    Footstep(b, 0.55, 0.65, 850, noise);
    return b;
}

Buffer Run() {
    // The same even spacing as the walk, but 0.3 s apart, louder and brighter.
    Buffer b(0.6);
    Noise noise(59);
    Footstep(b, 0.0, 1.0, 1600, noise);
    Footstep(b, 0.3, 0.95, 1500, noise);
    return b;
}

// One resonance of a vowel: band centre, sharpness, and its weight in the sum.
struct Formant {
    double hz, q, gain;
};

// A voiced cry: a saw at pitch f0(t) through three vowel formants, plus breath.
void Voiced(Buffer& b, double start, double hold, const std::function<double(double)>& f0,
            const Formant (&formants)[3], double amp, uint32_t seed) {
    Noise noise(seed);
    Biquad bands[3];
    for (int k = 0; k < 3; ++k) bands[k].SetBandPass(formants[k].hz, formants[k].q);
    double phase = 0.0;
    const long first = SampleAt(start);
    for (long i = 0; i < SampleAt(hold + 0.25); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A 6 Hz vibrato of 2% plus a random jitter of up to 0.4% keeps the pitch from sounding
        // electronic. This draw and the breath draw below alternate on one noise source.
        phase += f0(t) * (1.0 + 0.02 * Sine(6.0 * t) + 0.004 * noise.Next()) / kRate;
        const double src = Saw(phase) + 0.08 * noise.Next();
        double v = 0.0;
        // The bands run in parallel on the same source and are summed; in series each would remove
        // what the others let through.
        for (int k = 0; k < 3; ++k) v += formants[k].gain * bands[k].Process(src);
        b.Add(first + i, amp * v * Adsr(t, hold, 0.03, 0.1, 0.85, 0.25));
    }
}

// The pitch rises from 330 to 470 Hz in 0.12 s, then falls. Both halves of the function give 470
// where they meet, so there is no jump.
Buffer WomanCry() {
    Buffer b(0.9);
    const Formant ah[3] = {{850, 6, 1.0}, {1200, 8, 0.7}, {2800, 10, 0.3}};
    Voiced(
        b, 0.0, 0.6,
        [](double t) { return t < 0.12 ? 330.0 + 140.0 * t / 0.12 : 470.0 - 170.0 * (t - 0.12) / 0.78; }, ah,
        1.0, 61);
    return b;
}

// The first cry ends at 0.9 s, hold plus release, and a lower sob follows at 0.95 s. It ends at
// 1.4 s, exactly the buffer's length.
Buffer GirlCry() {
    Buffer b(1.4);
    const Formant ah[3] = {{1000, 6, 1.0}, {1400, 8, 0.7}, {3300, 10, 0.3}};
    Voiced(
        b, 0.0, 0.65,
        [](double t) { return t < 0.15 ? 560.0 + 60.0 * t / 0.15 : 620.0 - 240.0 * (t - 0.15) / 0.75; }, ah,
        1.0, 67);
    Voiced(
        b, 0.95, 0.2, [](double t) { return 420.0 - 120.0 * t / 0.45; }, ah, 0.8, 71);
    return b;
}

Buffer Spray() {
    Buffer b(0.8);
    Noise noise(73);
    Biquad hp, lp, flutter;
    hp.SetHighPass(2500.0);
    lp.SetLowPass(9000.0);
    flutter.SetLowPass(30.0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Noise below 30 Hz acts as a slow random gain, which makes the hiss sputter.
        const double env = Adsr(t, 0.55, 0.015, 0.05, 0.8, 0.2) * (1.0 + 3.0 * flutter.Process(noise.Next()));
        b.s[i] = static_cast<float>(env * lp.Process(hp.Process(noise.Next())));
    }
    // This must follow the loop, which assigns samples instead of adding and would erase the
    // click.
    Burst(b, 0.0, 3000, 2.0, 0.004, 1.5, noise);  // the valve
    return b;
}

Buffer Skitter() {
    Buffer b(0.5);
    Noise noise(79);
    for (int k = 0; k < 14; ++k) {
        const double t = noise.Range(0.0, 0.45);
        // Every third tick is the lower one, at 1800 Hz. The latest possible start, 0.45 s, still
        // leaves room for the 24 ms burst.
        Burst(b, t, k % 3 ? 4000 : 1800, 2.0, 0.003, noise.Range(0.4, 1.0), noise);
    }
    Biquad hp;
    hp.SetHighPass(3000.0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Added to the ticks already in the buffer, so this must not become an assignment.
        b.s[i] += static_cast<float>(0.15 * Adsr(t, 0.3, 0.05, 0.1, 0.3, 0.1) * hp.Process(noise.Next()));
    }
    return b;
}

Buffer Squeak() {
    Buffer b(0.35);
    for (double start : {0.0, 0.16}) {
        double phase = 0.0;
        const long first = SampleAt(start);
        const double length = 0.1;
        for (long i = 0; i < SampleAt(length); ++i) {
            const double t = static_cast<double>(i) / kRate, u = t / length;
            // Each chirp arcs from 2600 Hz up to 3800 and back.
            phase += (2600.0 + 1200.0 * std::sin(kPi * u)) * (1.0 + 0.02 * Sine(40.0 * t)) / kRate;
            // The index stops short of the full length, so u stays below 1 and the root never gets
            // a negative value. The level starts at zero and returns close to it.
            b.Add(first + i, std::sqrt(std::sin(kPi * u)) * (Sine(phase) + 0.25 * Sine(2.0 * phase)));
        }
    }
    return b;
}

// Names must match the clip list exactly, though order doesn't matter. The flag is true for the
// three functions that return through FoldLoop; setting it for another clip would skip its edge
// fades.
constexpr Recipe kRecipes[] = {
    {"BGM", MenuTheme, true, 0.7},
    {"ToDay", Morning, true, 0.7},
    {"NightBGM", Night, true, 0.6},
    {"LevelUp", LevelUp, false, 0.75},
    {"BeFind", Alarm, false, 0.7},
    {"GameWin", Fanfare, false, 0.75},
    {"GameLose", Lament, false, 0.7},
    {"CockroachAttack", Bite, false, 0.85},
    {"MosquitoAttack", Suck, false, 0.75},
    {"MosquitoMove", Buzz, false, 0.6},
    {"Jump", Boing, false, 0.75},
    {"Eat", Munch, false, 0.8},
    {"HumanWalk", Walk, false, 0.7},
    {"HumanRun", Run, false, 0.8},
    {"WomanAh", WomanCry, false, 0.8},
    {"GirlDead", GirlCry, false, 0.8},
    {"InsecticideAttack", Spray, false, 0.6},
    {"Spider", Skitter, false, 0.7},
    {"Mouse", Squeak, false, 0.6},
};

}  // namespace

// Compares text, case included, and returns a pointer into the static table, so the caller must
// not free it and it stays valid throughout the run.
const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace ph::synth
