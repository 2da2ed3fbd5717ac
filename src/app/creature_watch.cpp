/*
 * Samples every tagged mouse and spider at a fixed frame interval and condenses what it sees into
 * one record per creature. Step counts frames and calls Sample, which updates the records; Report
 * only reads them and can be called at any point. Records and names are keyed by object address,
 * used purely for lookup and never followed, so a creature whose object is gone still appears in
 * the report.
 */
#include "app/creature_watch.h"

#include "creatures/mouse.h"
#include "creatures/spider.h"
#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

namespace ph {

namespace {

// At a fixed step of 1/60 s, 30 frames are half a second.
constexpr int kSampleFrames = 30;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The house's floor is at 0 and its ceiling at 2.6; the garden lies a step lower.
bool InsideHouseBounds(const Vec3& p) {
    return p.y > -0.2f && p.y < 2.7f && std::abs(p.x) < 8.f && std::abs(p.z) < 8.f;
}

}  // namespace

// The counter rises before the test, so frames 30, 60, 90 and so on are sampled.
void CreatureWatch::Step() {
    // The first sample comes after the first physics step has told the spiders what they touch.
    if (++frame_ % kSampleFrames == 0) Sample();
}

void CreatureWatch::Sample() {
    for (GameObject* o : scene_.FindAllWithTag("Biology")) {
        Mouse* mouse = o->GetComponent<Mouse>();
        Spider* spider = o->GetComponent<Spider>();
        if (!mouse && !spider) continue;
        // try_emplace leaves an existing record alone; only a new one gets a sighting number.
        auto [it, added] = records_.try_emplace(o);
        Record& r = it->second;
        if (added) r.firstSeen = seen_++;
        names_[o] = o->name();
        r.kind = mouse ? "mouse" : "spider";
        ++r.samples;
        const Vec3 p = o->transform().position();
        if (!Finite(p) || !InsideHouseBounds(p)) {
            // The sample counts but its position goes no further: one NaN would spoil the distance
            // sums for good. A mouse's next good sample is measured from its last good one.
            ++r.badPoses;
            continue;
        }
        r.minY = std::min(r.minY, p.y);
        r.maxY = std::max(r.maxY, p.y);
        if (mouse) {
            // Straight lines between samples, so a winding path comes out shorter than it was.
            if (r.hasLast) r.walked += glm::distance(p, r.last);
            r.last = p;
            r.hasLast = true;
            // Area 2 sets bit value 4, which Report prints as the child's room; area 0 sets 1,
            // printed as other.
            r.areasSeen |= 1 << mouse->GetCurrentArea();
            // The creature keeps running totals, so these are assigned, not added.
            r.hunts = mouse->huntCount();
            r.bites = mouse->biteCount();
            r.flees = mouse->fleeCount();
            r.died = mouse->state == Mouse::State::Dead;
            continue;
        }
        r.hunts = spider->huntCount();
        r.bites = spider->biteCount();
        r.died = spider->state == Spider::State::Dead;
        const RigidBody* body = o->GetComponent<RigidBody>();
        const bool hunting = spider->findPlayer || spider->inMove;
        if (r.died) continue;
        if (hunting) {
            ++r.holding;
            // Forgets the resting place, so the next calm sample sets a new one and the hunt
            // itself is not taken for drift.
            r.hasRest = false;
            continue;
        }
        // All three must hold; a spider without a body counts as loose.
        if (spider->inGround && body && !body->useGravity) {
            ++r.holding;
        } else {
            ++r.loose;
        }
        if (!r.hasRest) {
            r.rest = p;
            r.hasRest = true;
        }
        // Measured from the resting place, not from the previous sample, so slow creep adds up: 1
        // cm a sample shows as 3 cm after three more samples.
        r.maxRestDrift = std::max(r.maxRestDrift, glm::distance(p, r.rest));
    }
}

std::string CreatureWatch::Report() const {
    if (records_.empty()) return "";
    std::string out = "creatures:\n";
    int spidersLoose = 0, bad = 0, hunts = 0, bites = 0;
    // By name and first sighting, not by address, so two runs of the same seed print the same report.
    std::vector<std::tuple<std::string, int, const void*>> order;
    // Sighting numbers are unique, so the sort never gets as far as comparing addresses.
    for (const auto& [key, r] : records_) order.emplace_back(names_.at(key), r.firstSeen, key);
    std::sort(order.begin(), order.end());
    for (const auto& [name, firstSeen, key] : order) {
        const Record& r = records_.at(key);
        char line[320];
        if (r.kind == "mouse") {
            std::snprintf(line, sizeof line,
                          "  mouse %s: %d samples, walked %.1f m, rooms seen %s%s%s%s, hunts %d, bites %d, "
                          "run-aways %d, height %.3f..%.3f, bad poses %d%s\n",
                          names_.at(key).c_str(), r.samples, r.walked, r.areasSeen & 2 ? "bedroom " : "",
                          r.areasSeen & 4 ? "child's-room " : "", r.areasSeen & 8 ? "kitchen " : "",
                          r.areasSeen & 1 ? "other" : "", r.hunts, r.bites, r.flees, r.minY, r.maxY,
                          r.badPoses, r.died ? ", died" : "");
        } else {
            std::snprintf(line, sizeof line,
                          "  spider %s: %d samples, holding %d, loose %d, drift at rest %.4f m, height "
                          "%.3f..%.3f, hunts %d, bites %d, bad poses %d%s\n",
                          names_.at(key).c_str(), r.samples, r.holding, r.loose, r.maxRestDrift, r.minY,
                          r.maxY, r.hunts, r.bites, r.badPoses, r.died ? ", died" : "");
            spidersLoose += r.loose;
        }
        bad += r.badPoses;
        hunts += r.hunts;
        bites += r.bites;
        out += line;
    }
    char total[200];
    std::snprintf(total, sizeof total,
                  "  totals: %zu creatures, hunts %d, bites %d, loose spider samples %d, bad poses %d\n",
                  records_.size(), hunts, bites, spidersLoose, bad);
    return out + total;
}

}  // namespace ph
