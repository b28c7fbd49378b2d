#pragma once
// Reading JSON documents with problems reported through DataErrors, and JSON pointer helpers.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/DataErrors.h"

namespace engine {

class JsonFile {
public:
    // Reads and parses a file; `path` is also the file name in the messages. A missing file or a
    // syntax error (with line and column) is added to `errors`; the result is then empty.
    static std::optional<nlohmann::json> Load(const std::string& path, DataErrors& errors);
    // Parses text already in memory; `file` names it in the messages.
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& file,
                                               DataErrors& errors);

    // "/a/b" + "c" -> "/a/b/c", escaping '~' and '/' as RFC 6901 asks.
    static std::string Append(const std::string& pointer, std::string_view key);
    static std::string Append(const std::string& pointer, size_t index);
    // Short type word of a JSON value for messages: "null", "a boolean", "an integer",
    // "a number", "a string", "an array", "an object".
    static std::string Describe(const nlohmann::json& value);
};

}  // namespace engine
