#pragma once
// What the player's head is touching: while colliders overlap the head's trigger volume, those whose
// tag is accepted are collected; every checkTime seconds (and whenever a caller asks) the nearest of
// them becomes lookObject. Sits on the head object, next to its trigger collider.

#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <optional>
#include <string>
#include <vector>

namespace ph {

class ContactTargetByTarget : public Component {
public:
    // The object of the nearest collider collected before the last check; empty when that check
    // found none. Kept between checks even if the object has moved away since.
    Ref<GameObject> lookObject;
    // Authored.
    float checkTime = 1.f;  // seconds of game time between automatic checks
    // Tags whose colliders are collected (exact, case-sensitive). Absent (never authored) collects
    // every collider; an empty list collects nothing.
    std::optional<std::vector<std::string>> checkTag;

    static void Describe(TypeBuilder<ContactTargetByTarget>& t);

    // Chooses lookObject from what was collected since the last check (destroyed colliders are
    // skipped; on equal distances the one collected first wins), logs its tag and empties the list.
    // Distances are between this object's pivot and the collider object's pivot.
    void Check();
    // Empties the collected list without choosing; lookObject is left as it is.
    void CleanTemp();

    void OnStart() override;
    void OnFixedTick() override;
    void OnTriggerStay(Collider& other) override;

private:
    float staCheckTime = 0.f;
    // Once per physics step of overlap, duplicates included; the check counts each once anyway.
    std::vector<Ref<Collider>> colliderList;
};

}  // namespace ph
