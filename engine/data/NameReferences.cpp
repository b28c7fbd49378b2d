/*
 * Records which names each table defines and where names are used, and compares the two in Check.
 * Use looks nothing up, so a use may come before its definition, provided Check runs after the
 * last table has been read.
 */
#include "engine/data/NameReferences.h"

namespace engine {

void NameReferences::Define(const std::string& table, const std::string& name) {
    defined_[table].insert(name);
}

bool NameReferences::IsDefined(const std::string& table, const std::string& name) const {
    auto it = defined_.find(table);
    return it != defined_.end() && it->second.count(name) > 0;
}

void NameReferences::Use(const std::string& table, const std::string& name, std::string file,
                         std::string pointer, std::string message) {
    uses_.push_back({table, name, std::move(file), std::move(pointer), std::move(message)});
}

void NameReferences::Unavailable(const std::string& table) {
    unavailable_.insert(table);
}

// A table that was neither defined nor marked unavailable makes each of its uses dangle.
void NameReferences::Check(DataErrors& errors) const {
    for (const auto& u : uses_)
        if (!unavailable_.count(u.table) && !IsDefined(u.table, u.name))
            errors.Error(u.file, u.pointer,
                         !u.message.empty() ? u.message
                                            : "dangling reference: no " + u.table +
                                                  " entry named \"" + u.name + "\"");
}

}  // namespace engine
