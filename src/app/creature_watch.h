#pragma once
// Looks over the house's mice and spiders during a headless run and sums up how they kept: spiders
// holding their surfaces, mice walking their rooms, nothing falling through the house or turning
// into NaN. Reads only; samples twice a second.

#include "platform/scene/scene.h"

#include <map>
#include <string>

namespace ph {

class CreatureWatch {
public:
    explicit CreatureWatch(Scene& scene) : scene_(scene) {}
    // Once per frame, before it.
    void Step();
    // Report lines, one per creature that lived during the run, then the totals; nothing in a scene
    // without creatures.
    std::string Report() const;

private:
    struct Record {
        std::string kind;
        int samples = 0;
        int holding = 0;         // spider: touching a surface with gravity off, or hunting
        int loose = 0;           // spider: resting yet not touching anything
        float maxRestDrift = 0;  // spider: metres moved while resting since it last settled
        bool hasRest = false;
        Vec3 rest{0.f};
        float walked = 0.f;  // mouse: metres covered between samples
        Vec3 last{0.f};
        bool hasLast = false;
        float minY = 1e9f, maxY = -1e9f;
        int badPoses = 0;   // NaN or outside the house
        int areasSeen = 0;  // mouse: bit per room area seen
        int hunts = 0, bites = 0, flees = 0;
        bool died = false;
        int firstSeen = 0;  // order of first sighting: breaks ties between creatures of one name
    };
    void Sample();

    Scene& scene_;
    int frame_ = 0;
    int seen_ = 0;
    std::map<const void*, Record> records_;
    std::map<const void*, std::string> names_;
};

}  // namespace ph
