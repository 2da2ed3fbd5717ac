#pragma once
// Simple particle effects: camera-facing round billboards that fly out of the object's position in a
// cone around its forward axis, fade from `color` to `endColor` and die after `lifetime` seconds.
//
// Simulation runs in the frame tick on scaled time, headless too, so isPlaying() means the same with
// or without a window. A non-looping system stops playing once its `duration` is over and its last
// particle has died. Each system draws from its own random sequence, never the game's.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <cstdint>
#include <vector>

namespace ph {

struct Particle {
    Vec3 position{0.f};  // world space (or local, without worldSpace)
    Vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleSystem : public Component {
public:
    // Authored.
    bool playOnAwake = true;  // plays whenever the component becomes live
    bool loop = true;
    float duration = 5.f;  // seconds of one emission cycle
    float rate = 10.f;     // particles per second while emitting
    int burst = 0;         // particles at the start of every cycle
    float lifetime = 1.f;  // seconds
    float speed = 1.f;     // metres per second at birth
    float spread = 25.f;   // half-angle of the emission cone about forward, degrees (180: all round)
    float size = 0.1f;     // metres across
    float gravity = 0.f;   // multiples of 9.81 m/s^2 pulling down
    Vec4 color{1.f};
    Vec4 endColor{1.f, 1.f, 1.f, 0.f};
    int maxParticles = 500;
    bool worldSpace = true;  // particles stay where they were born when the object moves

    static void Describe(TypeBuilder<ParticleSystem>& t);

    // Starts (or restarts) a cycle; particles already alive carry on.
    void Play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits count particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    // Advances the effect by dt seconds (the frame tick calls it with the frame delta).
    void Simulate(float dt);
    // The colour of a particle at its age.
    Vec4 ColorAt(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTick() override;

private:
    float NextRandom();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.f;
    float emitDebt_ = 0.f;
    uint32_t rng_ = 0;  // seeded on first emission
};

}  // namespace ph
