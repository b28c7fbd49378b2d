#pragma once
// The authored tables of every module, loaded and checked together. A module registers each
// table it owns: a name, the file(s) it is read from (relative to the data folder) and a loader
// that parses and validates them into a typed table. Load then reads every table from one data
// folder in one pass, in registration order, and reports every problem at once (file and JSON
// pointer): each file's own problems, and names one table uses that another does not define.
//
//   set.Register<LevelTable>("race.levels", {"levels.json"},
//       [](ContentLoad& load, LevelTable& out) {
//           ... load.errors(), load.Path(0) ...
//           load.names().Use("Vehicles", name, file, pointer);   // checked after every load
//           return true;
//       });
//   set.Load("data", errors);
//   const LevelTable& levels = set.Get<LevelTable>("race.levels");
//
// Cross-table names go through NameReferences: a loader defines the names its table holds and
// records each use of another table's name; Load checks the uses once every loader has run. A
// loader that fails names the reference tables it would have defined ("provides"); their uses
// are not checked then, so a broken file is reported once, not once per reference to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/data/DataErrors.h"
#include "engine/data/NameReferences.h"

namespace engine {

// What one loader is given.
class ContentLoad {
public:
    ContentLoad(std::string dataDir, const std::vector<std::string>& files, DataErrors& errors,
                NameReferences& names)
        : dataDir_(std::move(dataDir)), files_(files), errors_(errors), names_(names) {}

    const std::string& dataDir() const { return dataDir_; }
    // The data folder joined with a relative path; also the file name in messages.
    std::string Path(const std::string& relative) const { return dataDir_ + "/" + relative; }
    // The i-th file of the registration, as a path.
    std::string File(size_t i) const { return Path(files_.at(i)); }
    const std::vector<std::string>& files() const { return files_; }
    DataErrors& errors() const { return errors_; }
    NameReferences& names() const { return names_; }

private:
    std::string dataDir_;
    const std::vector<std::string>& files_;
    DataErrors& errors_;
    NameReferences& names_;
};

class ContentSet {
public:
    // Parses and validates into `out`; problems go to load.errors(). False when the table could
    // not be read (what was read may still be kept in `out`).
    template <class T>
    using Loader = std::function<bool(ContentLoad& load, T& out)>;

    // A second table of the same name is refused and reported as an error by the next Load
    // (two modules claiming one table is a wiring fault the program must not start with).
    template <class T>
    bool Register(std::string name, std::vector<std::string> files, Loader<T> loader,
                  std::vector<std::string> provides = {});

    // Loads every registered table from `dataDir`, replacing what an earlier Load read, and
    // adds every problem to `errors`. True when there was no error.
    bool Load(const std::string& dataDir, DataErrors& errors);
    // Load with every problem written to the log; what the program does at start-up.
    bool LoadLogged(const std::string& dataDir);

    // Unique across sets and loads (0 before the first Load): tells a copy taken from a table
    // whether the table was loaded anew since.
    uint64_t loadNumber() const { return loadNumber_; }

    bool Has(const std::string& name) const { return FindEntry(name) != nullptr; }
    // The table after a Load; null when absent, not loaded yet or of another type.
    template <class T>
    const T* Find(const std::string& name) const;
    // As Find, but a missing table is a programming fault: std::logic_error names it.
    template <class T>
    const T& Get(const std::string& name) const;

    // The program's set, filled by the modules at start-up. Cleared by StaticReset.
    static ContentSet& Process();
    void Clear();

private:
    struct Entry {
        std::string name;
        std::vector<std::string> files;
        std::vector<std::string> provides;
        std::type_index type = typeid(void);
        std::function<bool(ContentLoad&, std::shared_ptr<void>&)> load;
        std::shared_ptr<void> table;  // after Load
    };
    const Entry* FindEntry(const std::string& name) const;
    const Entry& Require(const std::string& name, std::type_index type) const;

    std::vector<Entry> entries_;
    std::vector<Entry> refused_;
    uint64_t loadNumber_ = 0;  // second registrations of a name, reported by Load
};

template <class T>
bool ContentSet::Register(std::string name, std::vector<std::string> files, Loader<T> loader,
                          std::vector<std::string> provides) {
    Entry e;
    e.name = std::move(name);
    e.files = std::move(files);
    e.provides = std::move(provides);
    e.type = typeid(T);
    e.load = [loader = std::move(loader)](ContentLoad& load, std::shared_ptr<void>& slot) {
        auto table = std::make_shared<T>();
        const bool ok = loader(load, *table);
        slot = std::move(table);
        return ok;
    };
    if (FindEntry(e.name)) {
        refused_.push_back(std::move(e));
        return false;
    }
    entries_.push_back(std::move(e));
    return true;
}

template <class T>
const T* ContentSet::Find(const std::string& name) const {
    const Entry* e = FindEntry(name);
    if (!e || e->type != typeid(T) || !e->table) return nullptr;
    return static_cast<const T*>(e->table.get());
}

template <class T>
const T& ContentSet::Get(const std::string& name) const {
    return *static_cast<const T*>(Require(name, typeid(T)).table.get());
}

}  // namespace engine
