/*
 * Flattens the running game into a list of named ints and floats, stores it in the preferences,
 * and puts it back into a running scene. Going out, Capture reads the live objects, and Write
 * checks and commits the list. Coming in, GameLoad wraps the store in a Reader that turns a
 * missing or out-of-range value into an empty optional, and the Load helpers apply what is left.
 * Both directions reach the game through GameManager::instance and PlayerManager::instance, so the
 * scene has to be up first. Key names are spelled out separately in the key tables, in Capture and
 * in the loaders, and have to agree in all three.
 */
#include "core/save_game.h"

#include "core/game_load.h"
#include "core/game_manager.h"
#include "humans/human_character.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "player/player_controller.h"
#include "player/player_manager.h"

#include <cmath>
#include <map>
#include <optional>

namespace ph {
namespace {

// HasGameSave tests for equality with this number, so an absent marker, 0 and any other number
// alike mean that there is no save.
constexpr int kMarkerSaved = 1;

// Beyond these a number cannot come from a real game: a tampered or damaged store.
constexpr float kMaxCoordinate = 1000.f;  // metres from the origin
// Also the upper limit for the player's attack and for the humans' hit points.
constexpr int kMaxHp = 1'000'000;
constexpr int kMaxDay = 1'000'000;
constexpr int kMaxBlood = 1'000'000;
constexpr float kMaxScale = 100.f;
constexpr float kMaxSpeed = 1000.f;
// A position is inside the house when there is a floor below and a ceiling above it within this.
constexpr float kHouseProbe = 10.f;
// The probe for solid geometry sits this far off the surface the creature stands on (along its up),
// so that standing on a floor or a wall is not mistaken for being inside one.
constexpr float kSolidProbeLift = 0.01f;
// Smaller than the lift: with the position on a surface, the probe sphere ends 0.01 - 0.001 =
// 0.009 above it and does not touch it.
constexpr float kSolidProbeRadius = 0.001f;

// Every key of a save, in the order written; F a float, I an int (bools as 0/1).
constexpr bool F = false, I = true;
// The order mirrors the order in which Capture appends its entries. A key added there needs its
// row here at the same place, with the matching type flag.
const std::vector<SaveGame::KeySpec> kMode1Keys = {
    {"PlayerAxisX", F},   {"PlayerAxisY", F},    {"PlayerAxisZ", F},   {"PlayerRotateX", F},
    {"PlayerRotateY", F}, {"PlayerRotateZ", F},  {"PlayerRotateW", F}, {"PlayerScaleX", F},
    {"PlayerScaleY", F},  {"PlayerScaleZ", F},   {"PlayerMaxHp", I},   {"PlayerHp", I},
    {"PlayerAttack", I},  {"PlayerBodySize", F}, {"Day", I},           {"Hour", I},
    {"Minute", F},        {"ManAxisX", F},       {"ManAxisY", F},      {"ManAxisZ", F},
    {"WomanAxisX", F},    {"WomanAxisY", F},     {"WomanAxisZ", F},    {"GirlAxisX", F},
    {"GirlAxisY", F},     {"GirlAxisZ", F},      {"ManSleep", I},      {"WomanSleep", I},
    {"GirlSleep", I},     {"ManHp", I},          {"WomanHp", I},       {"GirlHp", I},
};
// Against mode 1 this adds the speed, smoking and level values and the expert's position, and has
// no PlayerBodySize and no human hit points. The scale keys are written in both modes, but
// LoadPlayer reads them in mode 1 only.
const std::vector<SaveGame::KeySpec> kMode2Keys = {
    {"PlayerAxisX", F},
    {"PlayerAxisY", F},
    {"PlayerAxisZ", F},
    {"PlayerRotateX", F},
    {"PlayerRotateY", F},
    {"PlayerRotateZ", F},
    {"PlayerRotateW", F},
    {"PlayerScaleX", F},
    {"PlayerScaleY", F},
    {"PlayerScaleZ", F},
    {"PlayerMaxHp", I},
    {"PlayerHp", I},
    {"PlayerAttack", I},
    {"PlayerForwardSpeed", F},
    {"PlayerSmokingTime", F},
    {"PlayerLevel", I},
    {"PlayerSmokingGirl", I},
    {"PlayerSmokingMan", I},
    {"PlayerSmokingWoman", I},
    {"PlayerSmokingExpert", I},
    {"Day", I},
    {"Hour", I},
    {"Minute", F},
    {"ManAxisX", F},
    {"ManAxisY", F},
    {"ManAxisZ", F},
    {"WomanAxisX", F},
    {"WomanAxisY", F},
    {"WomanAxisZ", F},
    {"GirlAxisX", F},
    {"GirlAxisY", F},
    {"GirlAxisZ", F},
    {"ExpertAxisX", F},
    {"ExpertAxisY", F},
    {"ExpertAxisZ", F},
    {"ManSleep", I},
    {"WomanSleep", I},
    {"GirlSleep", I},
};
// Keys returns a reference, so an unknown mode needs an empty list that outlives the call.
const std::vector<SaveGame::KeySpec> kNoKeys;

// Callers end their text with a comma so the line reads on: "PlayerHp: missing," becomes "saved
// game: PlayerHp: missing, refused".
void Refuse(std::string_view what) { Debug::Log("saved game: " + std::string(what) + " refused"); }

// Prefers the game manager's player and falls back to the object PlayerManager sits on; null when
// there is neither, which callers must test.
GameObject* PlayerObject() {
    if (GameManager::instance && GameManager::instance->player) return GameManager::instance->player.get();
    return PlayerManager::instance ? &PlayerManager::instance->gameObject() : nullptr;
}

// The player's controller: the instance once it has started, else the one on the player (a first game
// holds the controller switched off until the opening tips are read, so it may not have started yet).
PlayerController* Controller() {
    if (PlayerController::instance) return PlayerController::instance;
    GameObject* player = PlayerObject();
    return player ? player->GetComponent<PlayerController>() : nullptr;
}

// Null for an empty slot as well as for an object without a HumanCharacter, so callers have one
// pointer to test.
HumanCharacter* HumanOf(const Ref<GameObject>& object) {
    return object ? object->GetComponent<HumanCharacter>() : nullptr;
}

// Reads one save's keys; every read is checked against its range by the caller.
class Reader {
public:
    // Keeps a reference to the store, not a copy, so a Reader must not outlive the store it reads.
    Reader(const Preferences& prefs, int mode) : prefs_(prefs), mode_(mode) {}

    // Both limits are inclusive: with 0 to 23 an hour of 23 passes and 24 is refused. The key's
    // presence is tested first, because GetInt's default of 0 would otherwise pass as a saved
    // value.
    std::optional<int> Int(const char* name, int lo, int hi) const {
        const std::string key = SaveGame::Key(mode_, name);
        if (!prefs_.HasKey(key)) return Missing(name);
        const int v = prefs_.GetInt(key, 0);
        if (v < lo || v > hi) return Bad(name, std::to_string(v));
        return v;
    }
    std::optional<float> Float(const char* name, float lo, float hi) const {
        const std::string key = SaveGame::Key(mode_, name);
        if (!prefs_.HasKey(key)) return Missing(name);
        const float v = prefs_.GetFloat(key, 0.f);
        // The finite test is needed besides the limits: NaN compares false with both of them and
        // would slip through.
        if (!std::isfinite(v) || v < lo || v > hi) return Bad(name, std::to_string(v));
        return v;
    }
    // All three axes are read before the test, so each bad one gets its own log line. One bad axis
    // drops the whole position, which keeps saved and scene coordinates from being mixed.
    std::optional<Vec3> Position(const std::string& prefix) const {
        const auto x = Float((prefix + "AxisX").c_str(), -kMaxCoordinate, kMaxCoordinate);
        const auto y = Float((prefix + "AxisY").c_str(), -kMaxCoordinate, kMaxCoordinate);
        const auto z = Float((prefix + "AxisZ").c_str(), -kMaxCoordinate, kMaxCoordinate);
        if (!x || !y || !z) return std::nullopt;
        return Vec3(*x, *y, *z);
    }
    std::optional<Quat> Rotation() const {
        // Components of a unit quaternion lie within -1 to 1. The wider limits tolerate some
        // drift, which the normalize at the end takes out.
        const auto x = Float("PlayerRotateX", -2.f, 2.f), y = Float("PlayerRotateY", -2.f, 2.f);
        const auto z = Float("PlayerRotateZ", -2.f, 2.f), w = Float("PlayerRotateW", -2.f, 2.f);
        if (!x || !y || !z || !w) return std::nullopt;
        const Quat q(*w, *x, *y, *z);  // glm is w first
        // Four zeros pass the component limits one by one but describe no rotation, so the length
        // is tested before normalizing.
        if (glm::length(q) < 0.5f) {
            Bad("PlayerRotate", "a zero rotation");
            return std::nullopt;
        }
        return glm::normalize(q);
    }

private:
    // Returning nullopt_t lets Int and Float, with their different optional types, log and leave
    // in one statement.
    std::nullopt_t Missing(const char* name) const {
        Refuse(std::string(name) + ": missing,");
        return std::nullopt;
    }
    std::nullopt_t Bad(std::string_view name, const std::string& value) const {
        Refuse(std::string(name) + " = " + value + ": out of range,");
        return std::nullopt;
    }

    const Preferences& prefs_;
    int mode_;
};

// An empty optional leaves the field as it was, which is how a refused value keeps what the scene
// set. T is deduced from both arguments, so the field's type must match the Reader call exactly.
template <class T>
void Assign(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}

// Inside the house and not inside a wall, a floor or furniture: else the player would be stuck or
// fall out of the world.
bool PlayerFits(GameObject& player, const Vec3& at, const Quat& rotation) {
    PhysicsWorld* world = player.scene().GetSystem<PhysicsWorld>();
    if (!world) return true;  // nothing to collide with
    // The rays run along the world's vertical whatever way the creature is turned, since it may be
    // standing on a wall. Both must hit something within kHouseProbe.
    if (!world->Raycast(at, Vec3(0, -1, 0), kHouseProbe) || !world->Raycast(at, Vec3(0, 1, 0), kHouseProbe))
        return false;
    // The lift follows the creature's own up. On a wall whose up is world +x, a position at x = 2
    // is probed at x = 2.01.
    const Vec3 probe = at + rotation * Vec3(0, kSolidProbeLift, 0);
    for (Collider* c : world->OverlapSphere(probe, kSolidProbeRadius, kAllLayers, false)) {
        // The player's own colliders may cover the spot and are recognised by their shared root
        // object; the first foreign one rejects the position.
        if (&c->gameObject().root() == &player.root()) continue;
        return false;
    }
    return true;
}

void PlaceHuman(GameObject& human, const Vec3& at, const char* who) {
    if (NavMeshAgent* agent = human.GetComponent<NavMeshAgent>(); agent && agent->enabled()) {
        // A walking human must stand on the navmesh; a spot far off it is no place to put one.
        if (!agent->Warp(at)) Refuse(std::string(who) + " position: off the navmesh,");
        // Returns even after a failed warp, so the refused position is not written to the
        // transform underneath an active agent. The direct write below is for humans whose agent
        // is missing or switched off.
        return;
    }
    human.transform().SetPosition(at);
}

void LoadPlayer(const Reader& r, int mode) {
    GameObject* player = PlayerObject();
    PlayerManager* pm = PlayerManager::instance;
    if (!player || !pm) return;
    const auto at = r.Position("Player");
    const auto rotation = r.Rotation();
    // Position and rotation are applied together or not at all, because the fit test depends on
    // both. When one could not be read the Reader has already logged it, so the branch below
    // speaks only for a failed fit.
    if (at && rotation && PlayerFits(*player, *at, *rotation)) {
        player->transform().SetPositionAndRotation(*at, *rotation);
        // Motion the body picked up at the start point must not carry over to the restored one.
        if (RigidBody* body = player->GetComponent<RigidBody>()) body->SetVelocity(Vec3(0.f));
    } else if (at && rotation) {
        Refuse("player position: outside the house or inside solid geometry; kept the start point,");
    }
    if (mode == 1) {
        // The lower limit is above zero, so a saved scale can neither flatten nor mirror the
        // player. As with the position, one bad axis drops all three.
        const auto sx = r.Float("PlayerScaleX", 1e-4f, kMaxScale),
                   sy = r.Float("PlayerScaleY", 1e-4f, kMaxScale);
        const auto sz = r.Float("PlayerScaleZ", 1e-4f, kMaxScale);
        if (sx && sy && sz) player->transform().SetLocalScale(Vec3(*sx, *sy, *sz));
    }
    // Has to be assigned before PlayerHp is read, since that read takes pm->maxHp as its upper
    // limit. With a scene maximum of 100, a saved maximum of 150 and saved hit points of 120, the
    // reverse order would refuse the 120.
    const auto maxHp = r.Int("PlayerMaxHp", 1, kMaxHp);
    Assign(pm->maxHp, maxHp);
    // Hit points between 1 and the (restored) maximum: a save is never of a dead player.
    if (const auto hp = r.Int("PlayerHp", 1, pm->maxHp)) pm->SetHp(*hp);
    Assign(pm->attack, r.Int("PlayerAttack", 0, kMaxHp));
    if (mode == 1) Assign(pm->bodySize, r.Float("PlayerBodySize", 1e-3f, kMaxScale));
}

void LoadMosquito(const Reader& r) {
    PlayerManager* pm = PlayerManager::instance;
    if (!pm) return;
    // Without a controller the saved speed is not read at all; the values below are still
    // restored.
    if (PlayerController* controller = Controller())
        Assign(controller->forwardSpeed, r.Float("PlayerForwardSpeed", 0.f, kMaxSpeed));
    Assign(pm->smokingTime, r.Float("PlayerSmokingTime", 1e-3f, 1e6f));
    // Goes through ChangeFBX where the neighbouring values are plain assignments; a refused level
    // means no call.
    if (const auto level = r.Int("PlayerLevel", 0, 64)) pm->ChangeFBX(*level);
    Assign(pm->smokingGirlCount, r.Int("PlayerSmokingGirl", 0, kMaxBlood));
    Assign(pm->smokingManCount, r.Int("PlayerSmokingMan", 0, kMaxBlood));
    Assign(pm->smokingWomanCount, r.Int("PlayerSmokingWoman", 0, kMaxBlood));
    Assign(pm->smokingExpertCount, r.Int("PlayerSmokingExpert", 0, kMaxBlood));
}

void LoadClock(const Reader& r) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    Assign(gm->day, r.Int("Day", 1, kMaxDay));
    // Limits are inclusive, so a minute of exactly 60 passes the read below and is then set to 0
    // with the hour unchanged; 59.5 stays 59.5.
    Assign(gm->hour, r.Int("Hour", 0, 23));
    // The clock turns the hour at 60, so a saved minute is below it.
    if (const auto minute = r.Float("Minute", 0.f, 60.f)) gm->minute = *minute < 60.f ? *minute : 0.f;
    // Comes after day, hour and minute are in place, so that it works from the loaded time.
    gm->SetCurrentTimeSkyBox();
}

// Pairs a key prefix with a pointer to the GameManager member holding that human, so one loop can
// serve them all through gm->*object.
struct HumanSlot {
    const char* name;
    Ref<GameObject> GameManager::*object;
};
// The order carries meaning: loops over the first three slots handle sleep and hit points, and the
// expert must stay last because only mode 2 goes on to the fourth. It is also the order of the
// keys in a save.
constexpr HumanSlot kHumans[] = {{"Man", &GameManager::man},
                                 {"Woman", &GameManager::woman},
                                 {"Girl", &GameManager::girl},
                                 {"Expert", &GameManager::expert}};

void LoadHumans(const Reader& r, int mode) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const int placed = mode == 2 ? 4 : 3;
    for (int i = 0; i < placed; ++i) {
        const Ref<GameObject>& human = gm->*kHumans[i].object;
        if (!human) continue;
        if (const auto at = r.Position(kHumans[i].name)) PlaceHuman(*human, *at, kHumans[i].name);
    }
    for (int i = 0; i < 3; ++i) {
        HumanCharacter* human = HumanOf(gm->*kHumans[i].object);
        const auto asleep = r.Int((std::string(kHumans[i].name) + "Sleep").c_str(), 0, 1);
        // Only a saved 1 acts. A 0 and a refused value both leave the human as the scene has it,
        // so loading wakes nobody.
        if (human && asleep == 1) human->human().ChangeToSleepFBX();
    }
    if (mode != 1) return;
    for (int i = 0; i < 3; ++i) {
        HumanCharacter* human = HumanOf(gm->*kHumans[i].object);
        // Zero is accepted here, whereas the player's hit points start at 1. The upper limit is
        // the fixed kMaxHp, not the human's own maximum.
        const auto hp = r.Int((std::string(kHumans[i].name) + "Hp").c_str(), 0, kMaxHp);
        if (human && hp) human->SetHp(*hp);
    }
}

// Uses the suffixes Reader::Position looks for, so "Man" gives ManAxisX, ManAxisY and ManAxisZ.
void AddVec(std::vector<SaveGame::Entry>& out, const std::string& prefix, const Vec3& v) {
    out.emplace_back(prefix + "AxisX", v.x);
    out.emplace_back(prefix + "AxisY", v.y);
    out.emplace_back(prefix + "AxisZ", v.z);
}

// An int entry yields a null pointer here and counts as finite.
bool Finite(const SaveGame::Value& v) {
    const float* f = std::get_if<float>(&v);
    return !f || std::isfinite(*f);
}

}  // namespace

// Key(2, "Day") gives "_Save_2Day", and with no name "_Save_2", the marker. saveName is read on
// each call, so changing it addresses a different set of saves.
std::string SaveGame::Key(int mode, std::string_view keyName) {
    return saveName + std::to_string(mode) + std::string(keyName);
}

const std::vector<SaveGame::KeySpec>& SaveGame::Keys(int mode) {
    return mode == 1 ? kMode1Keys : mode == 2 ? kMode2Keys : kNoKeys;
}

// An empty list is the signal for "nothing to save" that GameSave tests. Otherwise each key of the
// mode is appended, with a stand-by value where an object is absent, so the list matches
// Keys(mode) in length and order.
std::vector<SaveGame::Entry> SaveGame::Capture(int mode) {
    std::vector<Entry> out;
    GameObject* player = PlayerObject();
    PlayerManager* pm = PlayerManager::instance;
    GameManager* gm = GameManager::instance;
    if ((mode != 1 && mode != 2) || !player || !pm || !gm) return out;
    const Transform& t = player->transform();
    AddVec(out, "Player", t.position());
    const Quat q = t.rotation();
    out.emplace_back("PlayerRotateX", q.x);
    out.emplace_back("PlayerRotateY", q.y);
    out.emplace_back("PlayerRotateZ", q.z);
    out.emplace_back("PlayerRotateW", q.w);
    const Vec3 s = t.localScale();
    out.emplace_back("PlayerScaleX", s.x);
    out.emplace_back("PlayerScaleY", s.y);
    out.emplace_back("PlayerScaleZ", s.z);
    // The C++ type of the value picks int or float in the variant, and with it how Write stores
    // it. Changing a field's type therefore also touches the key table and the Reader call.
    out.emplace_back("PlayerMaxHp", pm->maxHp);
    out.emplace_back("PlayerHp", pm->hp());
    out.emplace_back("PlayerAttack", pm->attack);
    if (mode == 1) {
        out.emplace_back("PlayerBodySize", pm->bodySize);
    } else {
        const PlayerController* controller = Controller();
        const float speed = controller ? controller->forwardSpeed : 0.f;
        out.emplace_back("PlayerForwardSpeed", speed);
        out.emplace_back("PlayerSmokingTime", pm->smokingTime);
        out.emplace_back("PlayerLevel", pm->level);
        out.emplace_back("PlayerSmokingGirl", pm->smokingGirlCount);
        out.emplace_back("PlayerSmokingMan", pm->smokingManCount);
        out.emplace_back("PlayerSmokingWoman", pm->smokingWomanCount);
        out.emplace_back("PlayerSmokingExpert", pm->smokingExpertCount);
    }
    out.emplace_back("Day", gm->day);
    out.emplace_back("Hour", gm->hour);
    out.emplace_back("Minute", static_cast<float>(gm->minute));
    const int placed = mode == 2 ? 4 : 3;
    for (int i = 0; i < placed; ++i) {
        const Ref<GameObject>& human = gm->*kHumans[i].object;
        // An absent human is written at the origin to keep the key list complete; LoadHumans skips
        // the position when the slot is empty.
        AddVec(out, kHumans[i].name, human ? human->transform().position() : Vec3(0.f));
    }
    for (int i = 0; i < 3; ++i) {
        HumanCharacter* human = HumanOf(gm->*kHumans[i].object);
        // The && binds before the ?:, so an absent human is written as 0, awake.
        out.emplace_back(std::string(kHumans[i].name) + "Sleep", human && human->human().sleep ? 1 : 0);
    }
    if (mode == 1) {
        for (int i = 0; i < 3; ++i) {
            HumanCharacter* human = HumanOf(gm->*kHumans[i].object);
            out.emplace_back(std::string(kHumans[i].name) + "Hp", human ? human->hp() : 0);
        }
    }
    return out;
}

bool SaveGame::Write(Preferences& prefs, int mode, const std::vector<Entry>& entries) {
    // Runs over the whole list before the first Set call, so one bad number leaves the preferences
    // untouched.
    for (const Entry& e : entries) {
        if (Finite(e.second)) continue;
        Debug::LogWarning("saved game not written: " + e.first + " is not a number");
        return false;
    }
    prefs.SetInt(Key(mode), kMarkerSaved);
    for (const auto& [name, value] : entries) {
        if (const int* i = std::get_if<int>(&value))
            prefs.SetInt(Key(mode, name), *i);
        else
            prefs.SetFloat(Key(mode, name), std::get<float>(value));
    }
    // One transaction: marker and data reach the disk together or not at all.
    const auto saved = prefs.Save();
    if (!saved.ok()) {
        Debug::LogWarning("saved game not written: " + saved.message());
        return false;
    }
    return true;
}

bool SaveGame::GameSave(int mode) {
    // Tested ahead of Capture, which returns an empty list for a wrong mode too; the log line
    // below can then speak of a missing game alone.
    if (mode != 1 && mode != 2) return false;
    const std::vector<Entry> entries = Capture(mode);
    if (entries.empty()) {
        Debug::LogWarning("saved game not written: no game is running");
        return false;
    }
    return Write(Preferences::Global(), mode, entries);
}

void SaveGame::GameLoad(int mode) {
    if (!HasGameSave(mode)) {
        Debug::Log("不存在该存档");
        return;
    }
    if (mode != 1 && mode != 2) return;
    const Reader r(Preferences::Global(), mode);
    // Each loader returns by itself when the singleton it needs is absent, so the remaining ones
    // still restore their part.
    LoadPlayer(r, mode);
    if (mode == 2) LoadMosquito(r);
    LoadClock(r);
    LoadHumans(r, mode);
}

bool SaveGame::HasGameSave(int mode) { return Preferences::Global().GetInt(Key(mode), 0) == kMarkerSaved; }

void SaveGame::DeleteGameSave(int mode) { Preferences::Global().SetInt(Key(mode), 0); }

// Must have run before a pending load is performed, as the hook is what leads from GameLoad to
// this class.
void SaveGame::Install() {
    GameLoad::perform = [](int mode) { SaveGame::GameLoad(mode); };
}

}  // namespace ph
