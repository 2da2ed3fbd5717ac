#pragma once
// A headless player for tests and `--bot` runs: it scripts the joystick axes and presses the
// creature's buttons through the desktop keys, reads the tips off the HUD (or, in a scene without
// one, takes them off the queue at the HUD's pace), and records what the creature did.
//
// The cockroach (mode 1) walks to the wall nearest to the nearest food, walks square into it and
// climbs straight up over the corner onto the ceiling, crosses the ceiling to above the food, lets go
// (restore: upright, its grip pushes it off the ceiling), and eats the food where it lands. It steers
// as a person does: the joystick means directions on the screen, whatever the camera shows.
//
// Each phase is one function that reads the creature and returns the joystick for this frame; a
// phase moves on with Enter(). A new phase is a new enumerator, a function and a row in Step().
// The mosquito (mode 2) flies a round of the house's rooms.
//
//   PlayerBot bot(scene);
//   each frame: Input::BeginFrame(); bot.BeforeFrame(); scene.Frame(dt);

#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "world/foods.h"

#include <string>
#include <vector>

namespace ph {

class PlayerBot {
public:
    explicit PlayerBot(Scene& scene);
    ~PlayerBot();

    void BeforeFrame();

    // What happened, one event per line.
    std::string Report() const;
    const std::vector<std::string>& events() const { return events_; }
    // The surfaces the creature held on to, in order ("floor", "wall", "ceiling", ...), without repeats.
    const std::vector<std::string>& surfaces() const { return surfaces_; }
    int meals() const { return meals_; }
    bool finished() const { return phase_ == Phase::Done; }

    // Joystick axes (x = "Horizontal", y = "Vertical") that walk a creature on any surface towards a
    // world direction: turn towards it within the plane it stands on, walk once roughly facing it
    // (for a creature that steers by its own heading).
    static Vec2 SteerAxes(const Transform& creature, const Vec3& direction);
    // What the creature stands on, judged by its up axis and height: "floor", "wall", "ceiling" or
    // "top of furniture".
    static std::string SurfaceName(const Transform& creature);

private:
    enum class Phase {
        Start,
        ToWall,
        IntoWall,
        UpWall,
        AcrossCeiling,
        Drop,
        Upright,
        ToFood,
        Eat,
        Fly,
        Done
    };

    void Cockroach(float now);
    // The cockroach's phases: each returns this frame's joystick.
    Vec2 Step(float now);
    const char* PhaseName() const;
    Vec2 PickTarget(float now);
    Vec2 WalkToWall(float now);
    Vec2 IntoWall(float now);
    Vec2 UpWall(float now);
    Vec2 AcrossCeiling(float now);
    Vec2 Drop(float now);
    Vec2 Upright(float now);
    Vec2 ToFood(float now);
    Vec2 Eat(float now);
    // Joystick towards a world direction, the way this creature steers: by the view (the stick pushed
    // the way the direction looks on the screen) or by its own heading.
    Vec2 Towards(const Vec3& direction) const;
    void Mosquito(float now);
    void Enter(Phase phase, float now);
    void Log(const std::string& line);
    void TakeTips(float now);
    void TrackSurface();
    bool FindWall();
    bool FindFood();
    void Press(int key);

    Scene& scene_;
    Phase phase_ = Phase::Start;
    float phaseStart_ = 0.f;
    float lastTip_ = -10.f;
    bool hudTipShown_ = false;
    Vec3 wallPoint_{0.f}, wallNormal_{0.f};
    Ref<GameObject> food_;  // the model of the food it is after
    Ref<Foods> meal_;       // the food it is eating
    std::vector<Vec3> route_;
    size_t routeIndex_ = 0;
    float flown_ = 0.f;
    Vec3 lastPos_{0.f};
    int settled_ = 0;
    int pressed_ = 0;  // a key held down for one frame, then released
    int held_ = 0;     // a key held down until changed
    int hpBefore_ = 0, maxHpBefore_ = 0;
    float sizeBefore_ = 0.f;
    int meals_ = 0;
    int attempts_ = 0;
    int frames_ = 0;
    std::vector<std::string> events_;
    std::vector<std::string> surfaces_;
    std::string candidate_;
    int candidateFrames_ = 0;
};

}  // namespace ph
