#pragma once
// Authored fields: every component type registers its type name and the fields content may set,
// once, through TypeRegistry::Add<T>(name). Loaders then set fields by name with the kind checked.
//
//   void Foods::Describe(TypeBuilder<Foods>& t) {
//       t.Field("eatValue", &Foods::eatValue).Field("halfModel", &Foods::halfModel);
//   }
//   registry.Add<Foods>("Foods");           // calls Foods::Describe
//
// Supported field types: bool, int, float, std::string, Vec2, Vec3, Vec4, Quat (authored as Euler
// degrees), Ref<GameObject>, Ref<Transform>, Ref<AnyComponent>, TemplateRef, enums (as int),
// std::vector of any of these, and registered structs (RegisterStruct) and vectors of them.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/status.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ph {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    ObjectRef,
    TemplateRef,
    List,
    Struct
};

struct StructInfo;

// What a field slot is and how to reach it. Pointers are type-erased: `data` points at the field.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    std::string refTarget;  // ObjectRef: "GameObject", "Transform" or a class name
    std::function<bool(void* data, GameObject* target)> bindRef;  // ObjectRef: false if target lacks the type
    const StructInfo* structInfo = nullptr;                       // Struct
    std::shared_ptr<FieldType> element;                           // List
    std::function<size_t(const void* list)> listSize;             // List
    std::function<void(void* list, size_t n)> listResize;         // List
    std::function<void*(void* list, size_t i)> listAt;            // List
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(void* owner)> access;
};

struct StructInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* Find(const std::string& fieldName) const;
};

template <class T>
struct FieldTypeOf;

inline FieldType FieldOfKind(FieldKind kind, std::string refTarget = {}) {
    FieldType t;
    t.kind = kind;
    t.refTarget = std::move(refTarget);
    return t;
}

template <class T>
FieldType MakeFieldType() {
    return FieldTypeOf<T>::Make();
}

#define PH_SIMPLE_FIELD(Type, Kind)                                      \
    template <>                                                          \
    struct FieldTypeOf<Type> {                                           \
        static FieldType Make() { return FieldOfKind(FieldKind::Kind); } \
    };
PH_SIMPLE_FIELD(bool, Bool)
PH_SIMPLE_FIELD(int, Int)
PH_SIMPLE_FIELD(float, Float)
PH_SIMPLE_FIELD(std::string, String)
PH_SIMPLE_FIELD(Vec2, Vec2)
PH_SIMPLE_FIELD(Vec3, Vec3)
PH_SIMPLE_FIELD(Vec4, Vec4)
PH_SIMPLE_FIELD(Quat, Quat)
PH_SIMPLE_FIELD(TemplateRef, TemplateRef)
#undef PH_SIMPLE_FIELD

template <>
struct FieldTypeOf<Ref<GameObject>> {
    static FieldType Make() {
        FieldType t = FieldOfKind(FieldKind::ObjectRef, "GameObject");
        t.bindRef = [](void* data, GameObject* target) {
            *static_cast<Ref<GameObject>*>(data) = target ? target->ref() : Ref<GameObject>();
            return true;
        };
        return t;
    }
};

template <>
struct FieldTypeOf<Ref<Transform>> {
    static FieldType Make() {
        FieldType t = FieldOfKind(FieldKind::ObjectRef, "Transform");
        t.bindRef = [](void* data, GameObject* target) {
            *static_cast<Ref<Transform>*>(data) =
                target ? Ref<Transform>(&target->transform(), target->lifeToken()) : Ref<Transform>();
            return true;
        };
        return t;
    }
};

// Ref to a component class or interface: bound to the first such component on the target object.
template <class C>
concept ComponentRefTarget = !std::is_same_v<C, GameObject> && !std::is_same_v<C, Transform>;

template <ComponentRefTarget C>
struct FieldTypeOf<Ref<C>> {
    static FieldType Make() {
        FieldType t = FieldOfKind(FieldKind::ObjectRef, typeid(C).name());
        t.bindRef = [](void* data, GameObject* target) {
            auto* ref = static_cast<Ref<C>*>(data);
            if (!target) {
                *ref = Ref<C>();
                return true;
            }
            C* c = target->GetComponent<C>();
            if (!c) return false;
            *ref = Ref<C>(c, dynamic_cast<Component*>(c)->lifeToken());
            return true;
        };
        return t;
    }
};

template <class E>
concept AuthoredEnum = std::is_enum_v<E>;

template <AuthoredEnum E>
struct FieldTypeOf<E> {
    static_assert(sizeof(E) == sizeof(int), "authored enums are int-sized");
    static FieldType Make() { return FieldOfKind(FieldKind::Int); }
};

template <class E>
struct FieldTypeOf<std::vector<E>> {
    static FieldType Make() {
        FieldType t = FieldOfKind(FieldKind::List);
        t.element = std::make_shared<FieldType>(MakeFieldType<E>());
        t.listSize = [](const void* list) { return static_cast<const std::vector<E>*>(list)->size(); };
        t.listResize = [](void* list, size_t n) { static_cast<std::vector<E>*>(list)->resize(n); };
        t.listAt = [](void* list, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(list))[i]; };
        return t;
    }
};

// Plain structs authored as JSON objects (route entries and the like).
const StructInfo* FindStruct(std::type_index type);
void RegisterStructInfo(std::type_index type, std::unique_ptr<StructInfo> info);

template <class S>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo& info) : info_(info) {}
    template <class F>
    StructBuilder& Field(const std::string& name, F S::*member) {
        info_.fields.push_back(FieldInfo{name, MakeFieldType<F>(), [member](void* owner) -> void* {
                                             return &(static_cast<S*>(owner)->*member);
                                         }});
        return *this;
    }

private:
    StructInfo& info_;
};

template <class S>
void RegisterStruct(const std::string& name, const std::function<void(StructBuilder<S>&)>& describe) {
    auto info = std::make_unique<StructInfo>();
    info->name = name;
    StructBuilder<S> builder(*info);
    describe(builder);
    RegisterStructInfo(typeid(S), std::move(info));
}

template <class S>
concept AuthoredStruct = std::is_class_v<S>;

template <AuthoredStruct S>
struct FieldTypeOf<S> {
    static FieldType Make() {
        const StructInfo* info = FindStruct(typeid(S));
        if (!info) {
            // Structs describe themselves on first use through a static Describe(StructBuilder<S>&).
            RegisterStruct<S>(S::kStructName, [](StructBuilder<S>& b) { S::Describe(b); });
            info = FindStruct(typeid(S));
        }
        FieldType t = FieldOfKind(FieldKind::Struct);
        t.structInfo = info;
        return t;
    }
};

struct ComponentType {
    std::string name;
    StructInfo fields;
    std::function<Component*(GameObject&)> addTo;  // adds a default-constructed instance
    std::function<bool(const Component*)> isInstance;
    // Optional: checks what the authored fields refer to outside the document (an animator file, a
    // mesh, a texture, a sound), so a broken reference fails the load instead of leaving a gap.
    std::function<Status(const Component&)> check;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}
    // A type with FieldsChanged() hears of every field reached this way (to be written in place).
    template <class F>
    TypeBuilder& Field(const std::string& name, F C::*member) {
        type_.fields.fields.push_back(FieldInfo{name, MakeFieldType<F>(), [member](void* owner) -> void* {
                                                    C* c = static_cast<C*>(static_cast<Component*>(owner));
                                                    if constexpr (requires { c->FieldsChanged(); })
                                                        c->FieldsChanged();
                                                    return &(c->*member);
                                                }});
        return *this;
    }
    // The loader calls check once the component's fields are set.
    TypeBuilder& Check(std::function<Status(const C&)> check) {
        type_.check = [check = std::move(check)](const Component& c) {
            return check(static_cast<const C&>(c));
        };
        return *this;
    }

private:
    ComponentType& type_;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    // Registers C under name with the fields C::Describe(TypeBuilder<C>&) lists; again is a no-op.
    template <class C>
    void Add(const std::string& name) {
        if (types_.count(name)) return;
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->fields.name = name;
        type->addTo = [](GameObject& o) -> Component* { return o.AddComponent<C>(); };
        type->isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        TypeBuilder<C> builder(*type);
        if constexpr (requires { C::Describe(builder); }) C::Describe(builder);
        types_[name] = std::move(type);
    }
    const ComponentType* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> types_;
};

}  // namespace ph
