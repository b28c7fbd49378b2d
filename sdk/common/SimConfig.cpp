/*
 * Holds the current configuration of the simulated SDKs; a load replaces it only when the whole
 * new one is valid. Load, LoadText and LoadDefaults all end in Apply, which merges file, profile
 * and command-line layers into one JSON object. Apply then reads every section into local settings
 * or into a parser's commit action, and stores them only if no error was added on the way. Parsers
 * and profiles sit in registries outside the SimConfig object, so they survive Reset and must be
 * registered before the load that should use them.
 */
#include "sdk/common/SimConfig.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/StaticReset.h"
#include "engine/data/JsonFile.h"
#include "engine/platform/InputFile.h"

namespace sdk {
namespace {

using nlohmann::json;

// Sections of SDKs whose stand-ins read them themselves may appear before they register.
constexpr std::string_view kKnownSections[] = {"firebase", "gameanalytics", "solarengine",
                                               "admob",    "ump",           "applovin"};

// A function-local static is built on first call, so static initialisers in other files can
// register a parser whatever order the files are initialised in.
std::map<std::string, SimConfig::SectionParser, std::less<>>& Parsers() {
    static std::map<std::string, SimConfig::SectionParser, std::less<>> parsers;
    return parsers;
}

std::map<std::string, json, std::less<>>& Profiles() {
    static std::map<std::string, json, std::less<>> profiles;
    return profiles;
}

// Sets every leaf of `patch` in `target`, merging objects key by key.
void MergeInto(json& target, const json& patch) {
    // Anything but two objects is replaced whole, so arrays are not joined. Patching
    // {"a":{"x":1,"y":2}} with {"a":{"x":5}} gives {"a":{"x":5,"y":2}}.
    if (!patch.is_object() || !target.is_object()) {
        target = patch;
        return;
    }
    for (const auto& [key, value] : patch.items()) {
        json& slot = target[key];
        if (value.is_object() && slot.is_object())
            MergeInto(slot, value);
        else
            slot = value;
    }
}

engine::StaticReset::Entry g_reset{"sdk::SimConfig", [] { SimConfig::Current().Reset(); }};

// A problem with a value the command line set is the flag's, not the file's: its message names
// the flag (errors from `first` on).
void BlameOverrides(const std::string& source, const std::vector<std::string>& overrides,
                    std::vector<std::string>& errors, size_t first) {
    for (const auto& o : overrides) {
        const auto eq = o.find('=');
        if (eq == std::string::npos) continue;
        // The readers name a key by its path as written, '/' between the names.
        std::string pointer = "/" + o.substr(0, eq);
        std::replace(pointer.begin(), pointer.end(), '.', '/');
        // The closing colon stops a key from matching a longer one that begins with it. With the
        // source "defaults" and the override run.speed=x, "defaults: /run/speed: <problem>"
        // becomes "--sim run.speed=x: <problem>".
        const std::string prefix = source + ": " + pointer + ":";
        for (size_t i = first; i < errors.size(); ++i)
            if (errors[i].rfind(prefix, 0) == 0)
                errors[i] = "--sim " + o + ":" + errors[i].substr(prefix.size());
    }
}

bool ApplyOverride(json& raw, const std::string& assignment, std::vector<std::string>& errors) {
    const auto eq = assignment.find('=');
    const std::string where = "--sim " + assignment;
    if (eq == std::string::npos || eq == 0) {
        errors.push_back(where + ": expected SECTION.KEY=VALUE");
        return false;
    }
    // The split is at the first '=', so the value may itself contain more of them.
    const std::string path = assignment.substr(0, eq);
    const std::string text = assignment.substr(eq + 1);
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '.');) parts.push_back(part);
    // getline yields no empty last part for a path such as "a.b.", so the trailing dot needs its
    // own test; "a..b" and ".a" do yield an empty part and fail in the loop below.
    if (parts.size() < 2 || path.back() == '.') {
        errors.push_back(where + ": expected SECTION.KEY=VALUE");
        return false;
    }
    for (const auto& p : parts)
        if (p.empty()) {
            errors.push_back(where + ": empty name in " + path);
            return false;
        }
    // Parsing without exceptions marks bad JSON as discarded, and the plain text is then used. So
    // 5 becomes a number and true a boolean, while Available needs no quotes to become a string.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) value = text;
    json* node = &raw;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        json& next = (*node)[parts[i]];
        // Indexing a missing key inserts null, so absent levels of the path are created as
        // objects, and an explicit null is treated the same way.
        if (next.is_null()) next = json::object();
        if (!next.is_object()) {
            errors.push_back(where + ": " + parts[i] + " is not an object");
            return false;
        }
        node = &next;
    }
    (*node)[parts.back()] = std::move(value);
    return true;
}

}  // namespace

SimConfig& SimConfig::Current() {
    static SimConfig config;
    return config;
}

SimConfig::SectionParser SimConfig::RegisterSection(const std::string& name,
                                                    SectionParser parser) {
    SectionParser previous;
    // The old parser has to be moved out before the next line overwrites its slot.
    if (auto it = Parsers().find(name); it != Parsers().end()) previous = std::move(it->second);
    Parsers()[name] = std::move(parser);
    return previous;
}

void SimConfig::RestoreSection(const std::string& name, SectionParser previous) {
    if (previous)
        Parsers()[name] = std::move(previous);
    else
        Parsers().erase(name);
}

// Replaces any profiles the section had before. They are consulted only inside Apply, so the
// settings already loaded do not change.
void SimConfig::RegisterProfiles(const std::string& section, json profiles) {
    Profiles()[section] = std::move(profiles);
}

void SimConfig::Reset() {
    firebase = {};
    gameanalytics = {};
    solarengine = {};
    run = {};
    raw_ = json::object();
    std::vector<std::string> ignored;
    // Registered SDKs go back to their defaults too.
    for (const auto& [name, parse] : Parsers()) {
        // Each parser runs on a null section, as it would for an absent one, and its commit then
        // stores the values it starts from.
        static const json none;
        SectionReader reader(none, "defaults", name, ignored);
        if (auto commit = parse(reader)) commit();
    }
}

const json& SimConfig::Section(std::string_view name) const {
    static const json empty = json::object();
    // raw_ is an object at all times, since Apply refuses any other type. The returned reference
    // points into raw_, so do not keep it across a load or a Reset.
    auto it = raw_.find(std::string(name));
    return it == raw_.end() ? empty : *it;
}

bool SimConfig::Load(const std::string& path, const std::vector<std::string>& overrides,
                     std::vector<std::string>& errors) {
    constexpr size_t kMaxBytes = 1u << 20;  // settings of a few simulators
    std::string text, detail;
    const auto status = engine::InputFile::ReadAll(path, kMaxBytes, text, detail);
    if (status != engine::InputFile::Status::Read) {
        errors.push_back(path + ": " + engine::InputFile::Describe(status, detail, kMaxBytes));
        return false;
    }
    return LoadText(text, path, overrides, errors);
}

bool SimConfig::LoadText(const std::string& text, const std::string& source,
                         const std::vector<std::string>& overrides,
                         std::vector<std::string>& errors) {
    engine::DataErrors parse;
    auto raw = engine::JsonFile::Parse(text, source, parse);
    if (!raw) {
        for (const engine::DataProblem& p : parse.problems())
            errors.push_back(source + ": not valid JSON: " +
                             (p.where.empty() ? "" : p.where + ": ") + p.message);
        return false;
    }
    return Apply(std::move(*raw), source, overrides, errors);
}

bool SimConfig::LoadDefaults(const std::vector<std::string>& overrides,
                             std::vector<std::string>& errors) {
    // An empty object takes the same route as a file, so overrides and registered parsers are
    // checked in the same way without one.
    return Apply(json::object(), "defaults", overrides, errors);
}

bool SimConfig::Apply(json raw, const std::string& source,
                      const std::vector<std::string>& overrides, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    if (!raw.is_object()) {
        errors.push_back(source + ": expected an object with one key per SDK, found " +
                         raw.type_name());
        return false;
    }
    // The profile layer goes under the command line's keys: find the profile each section asks
    // for (the command line's choice first), lay its settings over the file's, then apply every
    // override on top.
    {
        json cli = json::object();
        std::vector<std::string> scratch;
        // This copy only serves to look up profile names. Its errors go to scratch because the
        // same overrides are applied to raw below, where they are reported once.
        for (const auto& o : overrides) ApplyOverride(cli, o, scratch);
        for (const auto& [name, profiles] : Profiles()) {
            const json* chosen = nullptr;
            // The first layer with a string "profile" wins, so the command line's choice hides the
            // file's.
            for (const json* layer : {&cli, &raw}) {
                auto sec = layer->find(name);
                if (sec == layer->end() || !sec->is_object()) continue;
                auto p = sec->find("profile");
                if (p != sec->end() && p->is_string()) {
                    chosen = &*p;
                    break;
                }
            }
            if (!chosen) continue;
            auto preset = profiles.find(chosen->get<std::string>());
            if (preset == profiles.end()) continue;  // the section's parser reports the name
            // A profile chosen only on the command line may name a section the file lacks, which
            // is created here. A section of another type is left as it is.
            json& section = raw[name];
            if (section.is_null()) section = json::object();
            if (section.is_object()) MergeInto(section, *preset);
        }
    }
    for (const auto& o : overrides) ApplyOverride(raw, o, errors);
    // Stops before the sections are read if an override could not be applied; those messages
    // already name the flag.
    if (errors.size() != before) return false;

    for (const auto& [key, value] : raw.items()) {
        if (key.starts_with("_comment")) continue;
        bool known = Parsers().contains(key);
        for (auto k : kKnownSections) known = known || k == key;
        if (!known) errors.push_back(source + ": /" + key + ": unknown SDK section");
    }

    // SectionReader keeps a reference to its section, so this returns an element of raw or a
    // static null, never a temporary.
    auto section = [&raw](const char* name) -> const json& {
        static const json none;
        auto it = raw.find(name);
        return it == raw.end() ? none : *it;
    };

    // Settings are read into locals, so an error in a later section leaves the current
    // configuration untouched.
    FirebaseSimSettings fb;
    {
        SectionReader r(section("firebase"), source, "firebase", errors);
        r.Number("dependencyCheckSeconds", fb.dependencyCheckSeconds, 0.0, 3600.0);
        r.OneOf("dependencyStatus", fb.dependencyStatus, kFirebaseDependencyStatusNames);
        r.StringList("failEvents", fb.failEvents);
        r.Bool("failUserProperties", fb.failUserProperties);
        r.Finish();
    }
    GameAnalyticsSimSettings ga;
    {
        SectionReader r(section("gameanalytics"), source, "gameanalytics", errors);
        r.Number("initializeSeconds", ga.initializeSeconds, 0.0, 3600.0);
        r.Bool("failInitialize", ga.failInitialize);
        r.StringList("failEvents", ga.failEvents);
        r.Finish();
    }
    SolarEngineSimSettings se;
    {
        SectionReader r(section("solarengine"), source, "solarengine", errors);
        r.Number("startSeconds", se.startSeconds, 0.0, 3600.0);
        r.Bool("failStart", se.failStart);
        r.Finish();
    }
    std::vector<std::function<void()>> commits;
    for (const auto& [name, parse] : Parsers()) {
        // Commits are collected rather than run, because a parser later in the map may still
        // report an error.
        SectionReader r(section(name.c_str()), source, name, errors);
        auto commit = parse(r);
        r.Finish();
        if (commit) commits.push_back(std::move(commit));
    }
    if (errors.size() != before) {
        BlameOverrides(source, overrides, errors, before);
        return false;
    }

    firebase = std::move(fb);
    gameanalytics = std::move(ga);
    solarengine = std::move(se);
    // raw_ is replaced before the commits run, so a commit that calls Section() or Raw() sees the
    // new configuration.
    raw_ = std::move(raw);
    for (auto& c : commits) c();
    return true;
}

}  // namespace sdk
