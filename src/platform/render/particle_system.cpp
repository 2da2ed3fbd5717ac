/*
 * Emits, moves and retires particles, and registers each live system with the scene's
 * RenderRegistry. OnEnable registers it and may call Play; each tick then runs Simulate, which
 * ages and moves particles, drops dead ones and emits new ones through Emit. OnDisable clears the
 * particles and unregisters.
 */
#include "platform/render/particle_system.h"

#include "platform/render/render_registry.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ph {
namespace {
std::atomic<uint32_t> g_seed{0x9E3779B9u};
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("rate", &ParticleSystem::rate)
        .Field("burst", &ParticleSystem::burst)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("speed", &ParticleSystem::speed)
        .Field("spread", &ParticleSystem::spread)
        .Field("size", &ParticleSystem::size)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("color", &ParticleSystem::color)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace);
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and private to this system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    playing_ = emitting_ = true;
    cycleTime_ = 0.f;
    emitDebt_ = 0.f;
    Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Zero means unseeded, and xorshift would stay at 0 for good, so the low bit is forced on.
    if (rng_ == 0) rng_ = g_seed.fetch_add(0x6D2B79F5u) | 1u;
    const Vec3 origin = worldSpace ? transform().position() : Vec3(0.f);
    const Quat frame = worldSpace ? transform().rotation() : IdentityQuat();
    const float cosMax = std::cos(std::clamp(spread, 0.f, 180.f) * kDeg2Rad);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform direction within the cone about +z.
        const float cosT = 1.f - NextRandom() * (1.f - cosMax);
        const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
        const float phi = 2.f * kPi * NextRandom();
        const Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        particles_.push_back({origin, frame * dir * speed, 0.f, std::max(lifetime, 1e-3f)});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    const Vec3 pull(0.f, -9.81f * gravity, 0.f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += pull * dt;
        p.position += p.velocity * dt;
    }
    // Dead particles go before emission, making room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        cycleTime_ += dt;
        float emitTime = dt;
        if (cycleTime_ >= duration) {
            if (loop && duration > 0.f) {
                // Keeps the overshoot: 5.25 s into a 5 s cycle becomes 0.25. A step spanning
                // several cycles still gives one burst.
                cycleTime_ = std::fmod(cycleTime_, duration);
                Emit(burst);
            } else {
                // Counts only the time before the end: a 0.5 s step that overshoots by 0.25 s
                // emits for 0.25 s.
                emitTime -= cycleTime_ - duration;
                emitting_ = false;
            }
        }
        emitDebt_ += rate * std::max(emitTime, 0.f);
        // Carries the fraction over: a debt of 2.5 emits 2 and keeps 0.5, so low rates work at any
        // frame rate.
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vec4 ParticleSystem::ColorAt(const Particle& p) const {
    return glm::mix(color, endColor, std::clamp(p.age / p.lifetime, 0.f, 1.f));
}

void ParticleSystem::OnEnable() {
    auto& r = RenderRegistry::Of(*scene());
    r.Add(r.particleSystems, this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
    // The registry holds a plain pointer to this component, so it must be removed here; without a
    // registry there is nothing to undo.
    if (auto* r = scene()->GetSystem<RenderRegistry>()) r->Remove(r->particleSystems, this);
}

void ParticleSystem::OnTick() { Simulate(Time::deltaTime()); }

}  // namespace ph
