/*
 * Counts frames, samples the process's memory once per game hour and walks the whole scene tree
 * once per game second looking for NaN or infinite poses. The samples pile up in the monitor until
 * Report turns them into text, which changes nothing and so can be called at any point.
 */
#include "app/soak_monitor.h"

#include "app/process_stats.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ph {
namespace {

constexpr uint64_t kFramesPerCheck = 60;   // a game second at the headless rate
constexpr uint64_t kFramesPerHour = 3600;  // a game hour (60 s of play) at 60 frames a second

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Recurses up to the root first, so the names come out from the root down, joined by slashes.
std::string PathOf(const Transform& t) {
    return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name() : t.gameObject().name();
}

}  // namespace

void SoakMonitor::BeforeFrame() {
    // Taken before anything has run, so entry 0 is the baseline and entry h belongs to the end of
    // hour h.
    if (frames_ == 0) residentKbByHour_.push_back(ResidentKb());
    ++frames_;
    // The count includes the frame about to run: at 60 the check sees the poses that 59 finished
    // frames left.
    if (frames_ % kFramesPerCheck == 0) CheckPoses();
    if (frames_ % kFramesPerHour == 0) residentKbByHour_.push_back(ResidentKb());
}

// Depth first with an explicit stack. Local values are tested, so a bad parent isn't counted again
// for each child.
void SoakMonitor::CheckPoses() {
    std::vector<const Transform*> stack;
    for (const GameObject* root : scene_.roots()) stack.push_back(&root->transform());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        ++posesChecked_;
        if (!Finite(t->localPosition()) || !Finite(t->localRotation()) || !Finite(t->localScale())) {
            // Only the first bad pose keeps its path and time; later ones just raise the count.
            if (badPoses_++ == 0) {
                char at[64];
                std::snprintf(at, sizeof at, " at %.1f s", Time::preciseTime());
                firstBad_ = PathOf(*t) + at;
            }
        }
        for (const Transform* child : t->children()) stack.push_back(child);
    }
}

std::string SoakMonitor::Report() const {
    char buf[256];
    std::string out;
    // The joined string is a temporary that lives until this call ends, so its c_str() stays valid
    // here.
    std::snprintf(buf, sizeof buf, "soak: %llu frames, %llu poses checked, %llu not finite%s%s\n",
                  static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(posesChecked_),
                  static_cast<unsigned long long>(badPoses_), badPoses_ ? " (first: " : "",
                  badPoses_ ? (firstBad_ + ")").c_str() : "");
    out += buf;
    if (residentKbByHour_.empty()) return out;
    // Memory at the start, after the first game hour, at the end of each game day, and the spread
    // after the first hour (flat means no leak).
    out += "soak: resident MiB: start " + std::to_string(residentKbByHour_.front() / 1024);
    // The start sample is not an hour: 7200 frames leave 3 samples, so 2 hours.
    const size_t hours = residentKbByHour_.size() - 1;
    for (size_t h = 1; h <= hours; ++h)
        if (h == 1 || h % 24 == 0 || h == hours)
            out += ", hour " + std::to_string(h) + " " + std::to_string(residentKbByHour_[h] / 1024);
    out += "\n";
    // The first day warms up (night music, dusk sky and the like load when first needed).
    if (hours > 24) {
        // Entry 24 closes the first day; more than 24 hours means at least two samples to compare.
        const auto [lo, hi] = std::minmax_element(residentKbByHour_.begin() + 24, residentKbByHour_.end());
        std::snprintf(buf, sizeof buf,
                      "soak: after the first game day memory stays within %.1f MiB (%.1f to %.1f)\n",
                      static_cast<double>(*hi - *lo) / 1024.0, static_cast<double>(*lo) / 1024.0,
                      static_cast<double>(*hi) / 1024.0);
        out += buf;
    }
    if (hours >= 2) {
        const auto [lo, hi] = std::minmax_element(residentKbByHour_.begin() + 1, residentKbByHour_.end());
        std::snprintf(buf, sizeof buf,
                      "soak: after the first hour memory stays within %.1f MiB (%.1f to %.1f)\n",
                      static_cast<double>(*hi - *lo) / 1024.0, static_cast<double>(*lo) / 1024.0,
                      static_cast<double>(*hi) / 1024.0);
        out += buf;
    }
    return out;
}

}  // namespace ph
