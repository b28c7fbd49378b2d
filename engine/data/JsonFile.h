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
    // Limits of an authored file, far above any file of the game: a file beyond them is a
    // mistake (or an attack), refused with a clear error instead of filling memory or the stack.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr size_t kMaxNesting = 64;  // objects and arrays inside one another

    // Reads and parses a file; `path` is also the file name in the messages. Problems are
    // added to `errors` and the result is then empty: a missing file, one that is not a
    // regular file (a directory, a FIFO or a device, refused without waiting on it), one
    // beyond kMaxFileBytes, and every problem Parse reports.
    static std::optional<nlohmann::json> Load(const std::string& path, DataErrors& errors);
    // Parses text already in memory; `file` names it in the messages. A syntax error is
    // reported at its line and column; a number too large for a double, nesting beyond
    // kMaxNesting and a key written twice in one object at their JSON pointer; a NUL byte (a
    // file zeroed by a crash, a binary file) as what it is.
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
