#pragma once
// Reads one section of the simulator configuration with clear errors: every problem becomes
// "<source>: /<section>/<key>: <problem>", all of them at once. Keys a section does not read
// are reported by Finish(), so a misspelt setting never passes silently.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class SectionReader {
public:
    SectionReader(const nlohmann::json& section, std::string source, std::string sectionName,
                  std::vector<std::string>& errors);

    // Each reader leaves `out` unchanged when the key is absent or its value is wrong.
    void Number(std::string_view key, double& out, double min, double max);
    void Integer(std::string_view key, int& out, int min, int max);
    void Bool(std::string_view key, bool& out);
    void String(std::string_view key, std::string& out);
    void OneOf(std::string_view key, std::string& out,
               const std::vector<std::string_view>& allowed);
    void StringList(std::string_view key, std::vector<std::string>& out);
    // Marks a key as read by the caller (which reads it itself from Raw()).
    void Accept(std::string_view key);
    const nlohmann::json* Raw(std::string_view key);

    void Fail(std::string_view key, const std::string& problem);
    // Reports every key that no reader asked for.
    void Finish();
    bool ok() const { return errors_.size() == startErrors_; }

private:
    const nlohmann::json* Find(std::string_view key);
    const nlohmann::json& section_;
    std::string source_;
    std::string name_;
    std::vector<std::string>& errors_;
    size_t startErrors_;
    std::set<std::string, std::less<>> seen_;
};

}  // namespace sdk
