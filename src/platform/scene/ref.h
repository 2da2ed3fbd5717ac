#pragma once
// Weak references between scene objects and components. A Ref reads empty once its target has
// been destroyed (at the end of the frame that destroyed it), so no dangling pointer survives.

#include "platform/scene/assert.h"

#include <memory>
#include <type_traits>

namespace ph {

// Shared between an object (or component) and every Ref to it; cleared when the target dies.
struct LifeToken {
    bool alive = true;
};
using LifeTokenPtr = std::shared_ptr<LifeToken>;

// U* converts to T*: a Ref to a derived class is a Ref to its base.
template <class U, class T>
concept PointsInto = std::is_convertible_v<U*, T*>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, LifeTokenPtr token) : target_(target), token_(std::move(token)) {
        if (!target_) token_.reset();
    }
    template <PointsInto<T> U>
    Ref(const Ref<U>& other) : target_(other.getUnchecked()), token_(other.token()) {}

    T* get() const { return token_ && token_->alive ? target_ : nullptr; }
    // Only on a live target: test the Ref first (a gone target reads empty, never dangling).
    T* operator->() const {
        T* target = get();
        PH_ASSERT_MSG(target, "Ref used after its target was destroyed (or while empty)");
        return target;
    }
    T& operator*() const {
        T* target = get();
        PH_ASSERT_MSG(target, "Ref dereferenced after its target was destroyed (or while empty)");
        return *target;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { *this = Ref(); }

    const LifeTokenPtr& token() const { return token_; }
    T* getUnchecked() const { return target_; }

private:
    T* target_ = nullptr;
    LifeTokenPtr token_;
};

}  // namespace ph
