#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include "platform/scene/math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ph {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void Translate(const Vec3& delta, bool worldSpace = false);

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    glm::mat4 localToWorldMatrix() const;

    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents; keepWorldPose keeps the world position, rotation and (approximately) scale.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    void DetachChildren();
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(const std::string& childName) const;  // direct children only; "a/b" walks down
    bool IsChildOf(const Transform& ancestor) const;
    size_t GetSiblingIndex() const;

    // Depth-first walk in hierarchy order over this transform and its descendants that are active
    // in the hierarchy (inactive subtrees are skipped, like the hierarchy's own notion of active).
    void WalkActive(const std::function<void(Transform&)>& visit);

    // Bumped on every change of this pose or any ancestor's; caches compare it.
    uint64_t version() const;
    // Bumped when this transform or an ancestor changes parent: what the chain above it is made of.
    uint64_t lineageVersion() const;

    // A flag this transform sets to true when its world pose may have changed (it or an ancestor
    // moved or changed parent) since the pose was last read; the watcher clears it and reads the
    // pose. Lets a service skip transforms that did not move without reading each one. One
    // watcher per transform; null stops.
    void SetMoveFlag(bool* flag) { moveFlag_ = flag; }
    // A second flag set with the move flag, which many transforms may share: the watcher learns
    // whether any of them moved without looking at each (null stops).
    void SetMoveGroupFlag(bool* flag) { moveGroupFlag_ = flag; }

private:
    friend class Scene;
    void Touch();
    void NewLineage();
    void MarkWorldDirty();
    void UpdateWorld() const;

    GameObject& owner_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 1;
    // The world pose, computed on demand from the parent's and kept until this or an ancestor moves.
    mutable Vec3 worldPosition_{0.f};
    mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vec3 worldScale_{1.f};
    mutable uint64_t worldVersion_ = 1;  // the largest version_ up the chain
    mutable uint64_t worldLineage_ = 0;  // the largest lineage_ up the chain
    mutable bool worldDirty_ = true;
    uint64_t lineage_ = 0;  // set when re-parented
    bool* moveFlag_ = nullptr;
    bool* moveGroupFlag_ = nullptr;
};

}  // namespace ph
