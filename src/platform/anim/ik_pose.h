#pragma once
// Bookkeeping shared by the IK solvers. A solver writes a bone after the animator has posed it;
// when no clip animates that bone, next frame the solver would find its own result and build on
// it. These remember what the solver started from and what it wrote, so each frame starts from
// the pose the animation (or the authored rest pose) gives.

#include "platform/scene/math.h"
#include "platform/scene/transform.h"

#include <string>

namespace ph {

class SolvedRotation {
public:
    Quat Base(const Transform& bone) {
        const Quat now = bone.localRotation();
        if (!(active_ && now == written_)) base_ = now;
        return base_;
    }
    void Write(Transform& bone, const Quat& local) {
        bone.SetLocalRotation(local);
        written_ = bone.localRotation();
        active_ = true;
    }
    // Puts the starting pose back if nothing has overwritten the solver's result.
    void Release(Transform& bone) {
        if (active_ && bone.localRotation() == written_) bone.SetLocalRotation(base_);
        active_ = false;
    }

private:
    bool active_ = false;
    Quat base_ = IdentityQuat(), written_ = IdentityQuat();
};

class SolvedPosition {
public:
    Vec3 Base(const Transform& bone) {
        const Vec3 now = bone.localPosition();
        if (!(active_ && now == written_)) base_ = now;
        return base_;
    }
    void WriteWorld(Transform& bone, const Vec3& world) {
        bone.SetPosition(world);
        written_ = bone.localPosition();
        active_ = true;
    }
    void Release(Transform& bone) {
        if (active_ && bone.localPosition() == written_) bone.SetLocalPosition(base_);
        active_ = false;
    }

private:
    bool active_ = false;
    Vec3 base_{0.f}, written_{0.f};
};

// "" is the solver's own object; otherwise a path below it ("Body/Head").
inline Transform* FindBone(Transform& self, const std::string& path) {
    return path.empty() ? &self : self.Find(path);
}

}  // namespace ph
