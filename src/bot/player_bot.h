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
// Fed, the cockroach hunts the household (household_hunt.cpp): it climbs to the ceiling above a bed,
// waits there out of reach until the whole house sleeps, drops onto the sleeper and bites it until
// it is knocked out, then climbs back up for the next one: the girl, the woman, the man.
// The mosquito (mode 2) flies a round of the house's rooms, then flies into the nearest human's bare
// head, attaches and sucks until a unit of blood comes (or gives up after a few tries); a run given
// a time roams after the round instead.
//
//   PlayerBot bot(scene);
//   each frame: Input::BeginFrame(); bot.BeforeFrame(); scene.Frame(dt);

#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "world/foods.h"

#include <array>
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
    bool finished() const { return phase_ == Phase::Done && !keepPlaying_; }
    // Soak runs: once the goal is reached (or given up) the bot keeps playing -- it explores, eats
    // what its head touches and flees from humans nearby -- instead of finishing.
    void KeepPlaying(bool on) { keepPlaying_ = on; }
    // Short runs: the mosquito is done at its first unit of blood instead of playing to the win.
    void FirstBloodOnly(bool on) { firstBloodOnly_ = on; }

    // Joystick axes (x = "Horizontal", y = "Vertical") that walk a creature on any surface towards a
    // world direction: turn towards it within the plane it stands on, walk once roughly facing it
    // (for a creature that steers by its own heading).
    static Vec2 SteerAxes(const Transform& creature, const Vec3& direction);
    // What the creature stands on, judged by its up axis and height: "floor", "wall", "ceiling" or
    // "top of furniture".
    static std::string SurfaceName(const Transform& creature);

    // One frame of flight towards a point `gap` away that itself moves at goalVelocity: the
    // camera-relative stick (x right, y away from the camera) and the fly key to hold (+1 up, -1
    // down, 0 none). It wants the speed it can still brake away before the point and pushes the
    // difference from its own speed; fly is the climb input the keys have built up so far, topSpeed
    // and topClimb the speeds full input settles at.
    struct FlightCommand {
        Vec2 axes{0.f};
        int climb = 0;
    };
    static FlightCommand FlightControl(const Vec3& gap, const Vec3& velocity, const Vec3& goalVelocity,
                                       float fly, float topSpeed, float topClimb, const Vec3& viewForward,
                                       const Vec3& viewRight);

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
        Hunt,
        OffFurniture,
        ToPrey,
        OnPrey,
        Fly,
        Hunted,
        ToSkin,
        Suck,
        Escape,
        Evolve,
        DriveOut,
        Done,
        Roam
    };

    void Cockroach(float now);
    void Roam(float now);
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
    // The hunt's phases (household_hunt.cpp).
    Vec2 Hunt(float now);
    Vec2 OffFurniture(float now);
    Vec2 ToPrey(float now);
    Vec2 OnPrey(float now);
    // What the hunt reads off a tip: a knock-out of the prey it is biting.
    void NoteTip(const std::string& tip, float now);
    // The bed marker of the prey, null once the household is out.
    const Transform* PreyBed() const;
    // Replaces a one-leg route to a wall's foot by one along the floor, from beside the furniture the
    // creature stands on.
    void FloorRoute(const Vec3& from);
    bool PreyAsleep() const;
    // A mouse or spider coming at the cockroach (player_bot_hunters.cpp): noticed within a few tens
    // of centimetres, it interrupts the errand; the bot bites it while its head touches it, or runs
    // from it when too weak, then goes back to what it was doing.
    bool SpotHunter(float now);
    Vec2 FaceHunter(float now);
    void EndEncounter(float now);
    std::string HuntersReport() const;
    // Where the mosquito's time went and what held it up (mosquito_flight.cpp).
    std::string FlightReport() const;
    // Joystick towards a world direction, the way this creature steers: by the view (the stick pushed
    // the way the direction looks on the screen) or by its own heading.
    Vec2 Towards(const Vec3& direction) const;
    void Mosquito(float now);
    // The mosquito's feeding (mosquito_feeding.cpp): flies into the nearest human's bare head,
    // attaches, and sucks until a unit of blood comes or the human shakes it off.
    void ToSkin(float now);
    void Suck(float now);
    // Evolution (mosquito_evolution.cpp): lets go and flies off when struck or pursued; spends the
    // blood through the evolution panel's buttons and buys each level as it comes on offer; at level 3
    // flies close to each human in turn until the household has left, and reports the win.
    void Escape(float now);
    void Evolve(float now);
    void DriveOut(float now);
    // The blood still wanted of each ordinary human ([0] girl, [1] woman, [2] man) to complete the
    // tracks, and whether the panel has a level on offer for what is held.
    int BloodWanted(int item) const;
    bool LevelAffordable() const;
    // Whether the blood of one human is already enough for its share of the next level.
    bool LevelAffordableWith(int item) const;
    // A tap on a UI control: finger down this frame, up on the next.
    bool Tap(const Component& control);
    static int HudCounter(int item);
    int Held(int item) const;
    static int HudHealth();
    // Steers the flight towards a point (mosquito_flight.cpp): FlightControl on the creature's own
    // speed and climb input, through the joystick and the fly keys.
    void FlyTowards(const Vec3& gap, const Vec3& goalVelocity = Vec3(0.f));
    // Flies towards a goal along the floor's path raised to flight height (through the doors, not
    // into the walls between rooms); true once the path is flown and the last stretch is straight.
    // Waits before a closed door; stuck against something, backs off, climbs and plans again.
    bool FlyVia(const Vec3& goal, float now);
    bool PlanFlight(const Vec3& from, const Vec3& goal);
    bool PlanRoute(const Vec3& from, const Vec3& goal, std::vector<Vec3>* route) const;
    // Whether a closed door stands across the route (the straight legs from `from` on).
    bool ClosedDoorOn(const Vec3& from, const std::vector<Vec3>& route) const;
    // Whether the way from `from` to a human's point `at` runs through a closed door (looked at
    // again each second).
    bool BehindClosedDoor(GameObject& human, const Vec3& from, const Vec3& at);
    // What the HUD shows: the attach button's detach face, the sucking slider, the blood counters.
    static bool HudShowsAttached();
    static bool HudShowsSucking();
    // How full the sucking slider is, 0..1; -1 while it is hidden.
    static float HudSuckingFill();
    static int HudBloodUnits();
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
    bool fresh_ = false;  // the phase was entered and has not run yet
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
    int landings_ = 0;     // attempts to attach
    int unitsBefore_ = 0;  // blood units the HUD showed when sucking began
    float pressedAt_ = -10.f;
    // Evolution.
    int spent_[3] = {0, 0, 0};  // units spent per ordinary blood type, as the item buttons
    int levelBought_ = 0;
    int expertUnits_ = 0;
    bool specialOffered_ = false;
    bool waiting_ = false;
    int tally_[3] = {0, 0, 0};  // units held of each ordinary blood, as counted (the panel corrects it)
    int feedItem_ = -1;         // the blood of the skin it clings to
    int expertTipsOwed_ = 0;    // expert units counted whose tip has not shown yet
    float lastFill_ = -1.f;     // the sucking slider as last seen
    float noSkinAt_ = -1.f;     // when the HUD last said there is no skin where it clings
    int panelStock_[3] = {-1, -1, -1};  // the panel's stock texts as last read
    bool tapGap_ = false;
    float evolveAgainAt_ = -1.f;  // the expert's blood held, as its tips told
    int lastHp_ = 0;
    bool wasPursued_ = false;
    bool fingerDown_ = false;
    Vec2 fingerAt_{0.f};
    float panelOpened_ = -1.f;
    int units_ = 0;  // blood units sucked in all
    std::string feedOwner_;
    Vec3 routeGoal_{0.f};
    float routePlanned_ = -100.f;
    float progressAt_ = 0.f, progressBest_ = 1e9f;  // when it last got closer to the next corner
    float backOffUntil_ = -1.f;
    Vec3 backOffAim_{0.f};
    int stuck_ = 0;                    // times it got stuck on the way
    float doorWaited_ = 0.f;           // s spent before closed doors
    float idle_ = 0.f;                 // s with no blood wanted
    std::array<float, 32> spentIn_{};  // s spent in each phase
    bool doorClosed_ = false;          // waiting before a closed door this frame
    struct DoorCheck {
        Ref<GameObject> human;
        float at = 0.f;
        bool closed = false;
    };
    std::vector<DoorCheck> doorChecks_;
    float skipUntil_[4] = {-1.f, -1.f, -1.f, -1.f};        // heads left alone until then, by blood type
    float outOfTouchUntil_[4] = {-1.f, -1.f, -1.f, -1.f};  // a head it hovered at without touching
    Vec3 outOfTouchAt_[4] = {Vec3(0.f), Vec3(0.f), Vec3(0.f), Vec3(0.f)};
    float nearSince_ = -1.f;  // at a head without touching it since
    float attachPressedAt_ = -10.f;
    float unitAt_ = -10.f;  // when the last unit came
    int notLanded_ = 0, unreached_ = 0, shaken_ = 0;
    std::string headOwner_;  // the head flown to, where it was last frame and its speed
    Vec3 headLast_{0.f}, headVelocity_{0.f};
    Ref<GameObject> driveTarget_;
    std::vector<std::pair<Ref<GameObject>, float>> visited_;
    // The hunt.
    bool hunting_ = false;
    Vec3 aim_{0.f};  // where the climb is headed: above the food, or above the prey's bed
    int prey_ = 0;   // 0 the girl, 1 the woman, 2 the man, 3 all knocked out
    float lastBite_ = -10.f;
    int bites_ = 0;
    int huntRetries_ = 0;
    bool keepPlaying_ = false;
    bool firstBloodOnly_ = false;
    // Roaming: the current heading, when it was chosen, whether fleeing, the bot's own random state
    // (so the game's random source sees the same draws as without the bot).
    Vec3 roamHeading_{0.f, 0.f, 1.f};
    float roamChosen_ = -100.f;
    bool fleeing_ = false;
    uint32_t roamRandom_ = 0x9e3779b9u;
    int roamFrames_ = 0;
    int flights_ = 0;
    Ref<GameObject> hunter_;  // the creature it is dealing with
    Phase resume_ = Phase::Start;
    float resumeElapsed_ = 0.f;
    bool runningFromHunter_ = false;
    int still_ = 0;  // frames stood still with the hunter under its head
    int biteBefore_ = 0;
    int encounters_ = 0, kills_ = 0, escapes_ = 0, bitesGiven_ = 0;
};

}  // namespace ph
