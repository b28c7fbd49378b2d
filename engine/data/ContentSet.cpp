/*
 * Runs the registered loaders in registration order and checks the names that tables use of one
 * another only after the last loader has returned. Problems gather in the caller's DataErrors, and
 * lookups go through FindEntry or the throwing Require.
 */
#include "engine/data/ContentSet.h"

#include "engine/core/StaticReset.h"

namespace engine {

namespace {
ContentSet g_process;
// Shared by all sets, so no two loads get the same number.
uint64_t g_loads = 0;
StaticReset::Entry g_reset{"ContentSet", [] { g_process.Clear(); }};
}  // namespace

ContentSet& ContentSet::Process() {
    return g_process;
}

void ContentSet::Clear() {
    entries_.clear();
    refused_.clear();
    loadNumber_ = 0;
}

const ContentSet::Entry* ContentSet::FindEntry(const std::string& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const ContentSet::Entry& ContentSet::Require(const std::string& name,
                                             std::type_index type) const {
    const Entry* e = FindEntry(name);
    if (!e) throw std::logic_error("content table \"" + name + "\" is not registered");
    if (e->type != type)
        throw std::logic_error("content table \"" + name + "\" holds another type");
    if (!e->table) throw std::logic_error("content table \"" + name + "\" is not loaded yet");
    return *e;
}

bool ContentSet::Load(const std::string& dataDir, DataErrors& errors) {
    const size_t before = errors.errorCount();
    loadNumber_ = ++g_loads;
    // Refusals stay listed until Clear, so each Load reports them again.
    for (const Entry& r : refused_)
        errors.Error(r.files.empty() ? dataDir : dataDir + "/" + r.files.front(), "",
                     "content table \"" + r.name + "\" is registered twice");
    NameReferences names;
    for (Entry& e : entries_) {
        ContentLoad load(dataDir, e.files, errors, names);
        e.table.reset();
        // Uses of names from a failed loader's tables are exempted, so one broken file does not
        // cause an error per reference.
        if (!e.load(load, e.table))
            for (const std::string& t : e.provides) names.Unavailable(t);
    }
    names.Check(errors);
    // The caller's list may already hold errors, so only new ones count.
    return errors.errorCount() == before;
}

bool ContentSet::LoadLogged(const std::string& dataDir) {
    DataErrors errors;
    const bool ok = Load(dataDir, errors);
    if (!errors.empty()) errors.Log();
    return ok;
}

}  // namespace engine
