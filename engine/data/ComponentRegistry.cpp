/*
 * Keeps one process-wide map from type name to component type, which Add fills or overwrites in
 * place and Find and TypeNames read; nothing is removed.
 */
#include "engine/data/ComponentRegistry.h"

#include <map>

namespace engine {

namespace {
// Built on first use, so Add also works during static initialisation. The transparent std::less<>
// lets Find search by string_view.
std::map<std::string, ComponentType, std::less<>>& Types() {
    static std::map<std::string, ComponentType, std::less<>> types;
    return types;
}
}  // namespace

void ComponentRegistry::Add(ComponentType type) {
    auto& types = Types();
    auto it = types.find(type.name);
    if (it != types.end())
        it->second = std::move(type);  // in place: loaded prefabs keep a valid pointer
    else
        types.emplace(std::string(type.name), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> out;
    for (const auto& [name, t] : Types()) out.push_back(name);
    return out;
}

}  // namespace engine
