/*
 * Reads one section of a JSON configuration into variables that already hold their defaults. Each
 * typed reader looks its key up through Find and writes the output only when the value passes its
 * checks; otherwise it keeps the default and Fail records the problem. Find also remembers every
 * key asked for, so Finish must come last: it reports the keys that nobody asked about.
 */
#include "sdk/common/SectionReader.h"

#include <cmath>

namespace sdk {

SectionReader::SectionReader(const nlohmann::json& section, std::string source,
                             std::string sectionName, std::vector<std::string>& errors)
    : section_(section),
      source_(std::move(source)),
      name_(std::move(sectionName)),
      errors_(errors),
      startErrors_(errors.size()) {
    // A null section counts as absent, so all defaults stand without an error.
    if (!section_.is_object() && !section_.is_null())
        errors_.push_back(source_ + ": /" + name_ + ": expected an object, found " +
                          section_.type_name());
}

void SectionReader::Fail(std::string_view key, const std::string& problem) {
    // Messages locate the value by path, for example "a.json: /ads/delay: expected a number, found
    // string".
    errors_.push_back(source_ + ": /" + name_ + "/" + std::string(key) + ": " + problem);
}

const nlohmann::json* SectionReader::Find(std::string_view key) {
    // The key is marked even when it is absent or its value turns out bad, so Finish never reports
    // it a second time as unknown. A key set to null is still found, and the typed readers refuse
    // it by type.
    seen_.insert(std::string(key));
    if (!section_.is_object()) return nullptr;
    auto it = section_.find(std::string(key));
    return it == section_.end() ? nullptr : &*it;
}

void SectionReader::Accept(std::string_view key) {
    // Marks a key as known without reading it.
    seen_.insert(std::string(key));
}

const nlohmann::json* SectionReader::Raw(std::string_view key) {
    return Find(key);
}

void SectionReader::Number(std::string_view key, double& out, double min, double max) {
    const auto* v = Find(key);
    if (!v) return;
    if (!v->is_number())
        return Fail(key, std::string("expected a number, found ") + v->type_name());
    const double d = v->get<double>();
    // Both limits are inclusive.
    if (!std::isfinite(d) || d < min || d > max)
        return Fail(key, "value " + v->dump() + " outside " + nlohmann::json(min).dump() + " to " +
                             nlohmann::json(max).dump());
    out = d;
}

void SectionReader::Integer(std::string_view key, int& out, int min, int max) {
    const auto* v = Find(key);
    if (!v) return;
    // A value written as 2.0 is parsed as floating point and refused here, while Number takes both
    // forms.
    if (!v->is_number_integer())
        return Fail(key, std::string("expected an integer, found ") + v->type_name());
    const long long n = v->get<long long>();
    if (n < min || n > max)
        return Fail(key, "value " + v->dump() + " outside " + std::to_string(min) + " to " +
                             std::to_string(max));
    out = static_cast<int>(n);
}

void SectionReader::Bool(std::string_view key, bool& out) {
    const auto* v = Find(key);
    if (!v) return;
    if (!v->is_boolean())
        return Fail(key, std::string("expected a boolean, found ") + v->type_name());
    out = v->get<bool>();
}

void SectionReader::String(std::string_view key, std::string& out) {
    const auto* v = Find(key);
    if (!v) return;
    if (!v->is_string())
        return Fail(key, std::string("expected a string, found ") + v->type_name());
    out = v->get<std::string>();
}

void SectionReader::OneOf(std::string_view key, std::string& out,
                          const std::vector<std::string_view>& allowed) {
    const auto* v = Find(key);
    if (!v) return;
    std::string list;
    // Built before the type check because both error messages show it. Matching is exact,
    // including case.
    for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    if (!v->is_string())
        return Fail(key, std::string("expected one of ") + list + ", found " + v->type_name());
    const std::string s = v->get<std::string>();
    for (auto a : allowed)
        if (a == s) {
            out = s;
            return;
        }
    Fail(key, "unknown value \"" + s + "\" (expected one of " + list + ")");
}

void SectionReader::StringList(std::string_view key, std::vector<std::string>& out) {
    const auto* v = Find(key);
    if (!v) return;
    if (!v->is_array())
        return Fail(key, std::string("expected an array of strings, found ") + v->type_name());
    std::vector<std::string> items;
    bool good = true;
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) {
            // The index joins the key, so a bad third item of "ids" is reported at "ids/2". The
            // loop goes on to report every bad item.
            Fail(std::string(key) + "/" + std::to_string(i),
                 std::string("expected a string, found ") + (*v)[i].type_name());
            good = false;
        } else {
            items.push_back((*v)[i].get<std::string>());
        }
    }
    // One bad item rejects the whole list, so the caller never gets a partial one.
    if (good) out = std::move(items);
}

void SectionReader::Finish() {
    // A section of the wrong type was already reported by the constructor.
    if (!section_.is_object()) return;
    for (const auto& [key, value] : section_.items())
        if (!seen_.contains(key) && !key.starts_with("_comment")) Fail(key, "unknown setting");
}

}  // namespace sdk
