/*
 * Stores and looks up the descriptions by which authored fields are set: struct layouts by C++
 * type, behind a mutex, and component types by name. Both maps hold their entries through
 * unique_ptr, so a pointer handed out by a lookup stays valid while more entries are added.
 */
#include "platform/scene/reflection.h"

#include <algorithm>
#include <mutex>

namespace ph {
namespace {
std::mutex g_structMutex;
std::unordered_map<std::type_index, std::unique_ptr<StructInfo>>& Structs() {
    static std::unordered_map<std::type_index, std::unique_ptr<StructInfo>> structs;
    return structs;
}
}  // namespace

const FieldInfo* StructInfo::Find(const std::string& fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const StructInfo* FindStruct(std::type_index type) {
    std::lock_guard lock(g_structMutex);
    auto it = Structs().find(type);
    return it == Structs().end() ? nullptr : it->second.get();
}

void RegisterStructInfo(std::type_index type, std::unique_ptr<StructInfo> info) {
    std::lock_guard lock(g_structMutex);
    // The first registration wins, so StructInfo pointers already held in field types stay valid.
    Structs().try_emplace(type, std::move(info));
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (auto& [name, type] : types_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ph
