#pragma once
// Tuned notes, drums and a little sequencer on top of the building blocks in dsp.h.

#include "dsp.h"

#include <initializer_list>

namespace ph::synth {

enum class Voice {
    Pluck,  // bright, decaying: melodies
    Bell,   // inharmonic partials, long ring: chimes and arpeggios
    Pad,    // soft detuned saws: held chords
    Bass,   // triangle: bass lines
    Lead,   // square with vibrato: alarms
    Brass,  // saw with an opening filter: fanfares
};

// One note from `start` (seconds) held for `hold` seconds; its release rings on after that.
void Note(Buffer& b, double start, double hold, double midi, double amp, Voice voice);
void Chord(Buffer& b, double start, double hold, std::initializer_list<double> midis, double amp,
           Voice voice);

void Kick(Buffer& b, double start, double amp);
void Hat(Buffer& b, double start, double amp, Noise& noise);
void Snare(Buffer& b, double start, double amp, Noise& noise);

// A melody line: midi note (negative = rest) and its length in beats.
struct Step {
    double midi;
    double beats;
};
// Plays the steps one after another from startBeat; returns the beat after the last step.
double Sequence(Buffer& b, double bpm, double startBeat, std::initializer_list<Step> steps, double amp,
                Voice voice, double legato = 0.85);

// Wraps everything past `loopSeconds` back onto the start, so release tails ring into the next
// repetition and the loop point is seamless.
Buffer FoldLoop(const Buffer& rendered, double loopSeconds);

}  // namespace ph::synth
