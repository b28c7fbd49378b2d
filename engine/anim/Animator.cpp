/*
 * Keeps typed animation parameters in a map keyed by a 32-bit hash of their name. The string
 * overloads hash the name and then take the same route as the id overloads. Writes go through
 * Prepare, which creates a missing parameter or rejects a type mismatch, while reads go through
 * Find and create nothing. An accepted set, reset or consume moves revision_, even when the value
 * written equals the old one. The table of readable names is shared by all animators and filled as
 * names are hashed.
 */
#include "engine/anim/Animator.h"

#include <unordered_map>

#include "engine/core/Debug.h"

namespace engine {

namespace {
const char* TypeWord(Animator::ParameterType t) {
    switch (t) {
        case Animator::ParameterType::Float:
            return "Float";
        case Animator::ParameterType::Int:
            return "Int";
        case Animator::ParameterType::Bool:
            return "Bool";
        case Animator::ParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

// Names behind ids, so that a parameter first set by id still has a readable name.
std::unordered_map<int, std::string>& HashNames() {
    // Built on first use, so names can be hashed even while other static objects are still being
    // constructed.
    static std::unordered_map<int, std::string> names;
    return names;
}
}  // namespace

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;  // FNV-1a: stable across runs and platforms
    // Bytes are taken as unsigned so that non-ASCII names hash alike whether plain char is signed
    // or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Hashes from 2^31 upwards turn into negative ids ("a" gives 0xE40C292C); an id is only a key,
    // so its sign means nothing.
    const int id = static_cast<int>(h);
    auto& names = HashNames();
    // Looking up first avoids building a string on repeated calls; the first name stored for an id
    // stays.
    if (names.find(id) == names.end()) names.emplace(id, std::string(name));
    return id;
}

Animator::Param* Animator::Find(int id) {
    auto it = params_.find(id);
    return it == params_.end() ? nullptr : &it->second;
}

const Animator::Param* Animator::Find(int id) const {
    auto it = params_.find(id);
    return it == params_.end() ? nullptr : &it->second;
}

// Returns null, after a warning, when the id already exists with another type, so callers must
// test the result before writing. A new parameter starts with zero values.
Animator::Param* Animator::Prepare(int id, ParameterType type) {
    if (Param* p = Find(id)) {
        if (p->type == type) return p;
        Debug::LogWarning("Animator: parameter '" + p->name + "' is a " + TypeWord(p->type) +
                          ", not a " + TypeWord(type));
        return nullptr;
    }
    Param p;
    auto n = HashNames().find(id);
    // An id that never came from StringToHash is named by its number, for example "#42".
    p.name = n != HashNames().end() ? n->second : "#" + std::to_string(id);
    p.type = type;
    // The pointer stays valid when later parameters are added, because unordered_map does not move
    // its elements on a rehash.
    return &params_.emplace(id, std::move(p)).first->second;
}

void Animator::SetTrigger(std::string_view name) {
    SetTrigger(StringToHash(name));
}
void Animator::SetTrigger(int id) {
    if (Param* p = Prepare(id, ParameterType::Trigger)) {
        p->b = true;
        // Counted apart from the flag: two sets followed by one consume leave the flag false and
        // the count at 2.
        ++p->triggers;
        ++revision_;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    ResetTrigger(StringToHash(name));
}
// Clears the flag but keeps the count. Resetting an unknown trigger creates it unset.
void Animator::ResetTrigger(int id) {
    if (Param* p = Prepare(id, ParameterType::Trigger)) {
        p->b = false;
        ++revision_;
    }
}
bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = Find(StringToHash(name));
    return p && p->type == ParameterType::Trigger && p->b;
}
// Uses Find, so consuming an unknown trigger neither creates it nor warns, and revision_ moves
// only if the trigger was set.
bool Animator::ConsumeTrigger(std::string_view name) {
    Param* p = Find(StringToHash(name));
    if (!p || p->type != ParameterType::Trigger || !p->b) return false;
    p->b = false;
    ++revision_;
    return true;
}
int Animator::TriggerCount(std::string_view name) const {
    const Param* p = Find(StringToHash(name));
    return p && p->type == ParameterType::Trigger ? p->triggers : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    SetBool(StringToHash(name), value);
}
void Animator::SetBool(int id, bool value) {
    if (Param* p = Prepare(id, ParameterType::Bool)) {
        p->b = value;
        ++revision_;
    }
}
bool Animator::GetBool(std::string_view name) const {
    return GetBool(StringToHash(name));
}
bool Animator::GetBool(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParameterType::Bool && p->b;
}

void Animator::SetInteger(std::string_view name, int value) {
    SetInteger(StringToHash(name), value);
}
void Animator::SetInteger(int id, int value) {
    if (Param* p = Prepare(id, ParameterType::Int)) {
        p->i = value;
        ++revision_;
    }
}
int Animator::GetInteger(std::string_view name) const {
    return GetInteger(StringToHash(name));
}
// A parameter of another type reads as 0 without a warning; nothing is converted.
int Animator::GetInteger(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParameterType::Int ? p->i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    SetFloat(StringToHash(name), value);
}
void Animator::SetFloat(int id, float value) {
    if (Param* p = Prepare(id, ParameterType::Float)) {
        p->f = value;
        ++revision_;
    }
}
float Animator::GetFloat(std::string_view name) const {
    return GetFloat(StringToHash(name));
}
float Animator::GetFloat(int id) const {
    const Param* p = Find(id);
    return p && p->type == ParameterType::Float ? p->f : 0.f;
}

// Declaring an existing parameter of the same type again overwrites its value with the default.
void Animator::AddParameter(std::string_view name, ParameterType type, float defaultValue) {
    Param* p = Prepare(StringToHash(name), type);
    if (!p) return;
    switch (type) {
        case ParameterType::Float:
            p->f = defaultValue;
            break;
        case ParameterType::Int:
            // Truncates toward zero: 2.9 becomes 2.
            p->i = static_cast<int>(defaultValue);
            break;
        case ParameterType::Bool:
            p->b = defaultValue != 0.f;
            break;
        case ParameterType::Trigger:
            // A trigger takes no default; one that already exists keeps its state.
            break;
    }
}

bool Animator::HasParameter(std::string_view name) const {
    return Find(StringToHash(name)) != nullptr;
}

std::optional<Animator::ParameterType> Animator::GetParameterType(std::string_view name) const {
    const Param* p = Find(StringToHash(name));
    if (!p) return std::nullopt;
    return p->type;
}

void Animator::Play(std::string_view stateName) {
    state_ = std::string(stateName);
    // Counts repeats too, so playing the current state again can be noticed.
    ++playCount_;
    ++revision_;
}

}  // namespace engine
