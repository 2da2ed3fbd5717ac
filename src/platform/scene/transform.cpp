/*
 * Keeps each transform's local pose as the source of truth and derives the world pose lazily.
 * Setters stamp a new version and mark the subtree dirty; the next world read recomputes up the
 * parent chain to the first clean ancestor and caches the result. World-space setters convert
 * their input into the parent's space and go through the local setters, so every change takes the
 * same route. Re-parenting is handed to the owning scene.
 */
#include "platform/scene/transform.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace ph {
namespace {
// Atomic: scenes are built on the loader thread while the main thread runs.
std::atomic<uint64_t> g_poseCounter{1};

// An axis with a scale of nearly zero yields 0 instead of infinity or NaN.
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
    auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? 0.f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

void Transform::Touch() {
    // Stamps come from one counter shared by all transforms, so a new one exceeds every earlier
    // stamp and is sure to raise the maximum taken in UpdateWorld.
    version_ = ++g_poseCounter;
    MarkWorldDirty();
}

void Transform::NewLineage() {
    lineage_ = ++g_poseCounter;
    MarkWorldDirty();
}

// A dirty transform's descendants are all dirty (a clean one was computed from clean ancestors), so
// the walk stops at the first dirty one it meets.
void Transform::MarkWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    // Set on every change from a clean pose: a pose still dirty has set it since it was last read.
    if (moveFlag_) *moveFlag_ = true;
    if (moveGroupFlag_) *moveGroupFlag_ = true;
    for (Transform* c : children_) c->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldVersion_ = version_;
        worldLineage_ = lineage_;
    } else {
        // The parent must be current before its cached world fields are read below.
        parent_->UpdateWorld();
        // With own version 5 and parent version 9 this gives 9; moving this transform then stamps,
        // say, 10, and the result becomes 10.
        worldVersion_ = std::max(version_, parent_->worldVersion_);
        worldLineage_ = std::max(lineage_, parent_->worldLineage_);
        // Scale, then rotate, then offset: an unrotated parent at x = 10 with scale 2 puts local x
        // = 1 at 12.
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    }
    worldDirty_ = false;
}

uint64_t Transform::version() const {
    UpdateWorld();
    return worldVersion_;
}

uint64_t Transform::lineageVersion() const {
    UpdateWorld();
    return worldLineage_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Undoes TransformPoint in reverse order. Unrotated at x = 1 with scale 2, world x = 5 gives
    // (5 - 1) / 2 = 2.
    return SafeDivide(glm::inverse(rotation()) * (world - position()), lossyScale());
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::mat4_cast(rotation());
    const Vec3 s = lossyScale();
    // Scaling the rotation's columns applies scale before rotation, matching TransformPoint.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(position(), 1.f);
    return m;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 dir = worldPoint - position();
    // A target at practically the same point gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
    const Quat delta = QuatFromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the transform's own
    // axes.
    if (worldSpace)
        SetRotation(delta * rotation());
    else
        SetLocalRotation(localRotation_ * delta);
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::GetSiblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i] == this) return i;
        return 0;
    }
    const auto& roots = owner_.scene().roots();
    for (size_t i = 0; i < roots.size(); ++i)
        if (&roots[i]->transform() == this) return i;
    return 0;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // IsChildOf starts at the transform itself, so this also rejects parenting to itself.
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Read the world pose before Reparent, while it still reflects the old parent chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    owner_.scene().Reparent(owner_, newParent);
    if (keepWorldPose) {
        // Per-axis division: world scale 6 under a parent of scale 2 becomes local 3. The direct
        // write needs no Touch of its own, as the setters below do it.
        localScale_ = newParent ? SafeDivide(worldScale, newParent->lossyScale()) : worldScale;
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Needed when the local pose is kept: the same local values can mean a different world pose
    // under the new parent.
    Touch();
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Resolves one path segment per pass. The first child with a matching name wins and there is no
// backtracking: if two children are named "a" and only the second has "b", "a/b" returns null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

void Transform::WalkActive(const std::function<void(Transform&)>& visit) {
    // With the start active in the hierarchy, checking activeSelf on the way down is enough.
    if (!owner_.activeInHierarchy()) return;
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        visit(*t);
        // Pushed in reverse so the first child is popped first: for children A and B, A's whole
        // subtree is visited before B.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it)
            if ((*it)->gameObject().activeSelf()) stack.push_back(*it);
    }
}

}  // namespace ph
