#include "engine/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// nlohmann reports a byte offset; designers need a line and a column.
void LineColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while
// parsing value - invalid literal; last read: 'x'" -> "syntax error while parsing value - ..."
std::string ParseMessage(const std::string& what) {
    auto pos = what.find(": ");
    std::string msg = pos == std::string::npos ? what : what.substr(pos + 2);
    return msg;
}

}  // namespace

std::optional<nlohmann::json> JsonFile::Load(const std::string& path, DataErrors& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.Error(path, "", "cannot open file");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        errors.Error(path, "", "cannot read file");
        return std::nullopt;
    }
    return Parse(ss.str(), path, errors);
}

std::optional<nlohmann::json> JsonFile::Parse(std::string_view text, const std::string& file,
                                              DataErrors& errors) {
    try {
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
    } catch (const nlohmann::json::parse_error& e) {
        size_t line = 0, column = 0;
        // byte is the 1-based position of the offending character.
        LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        errors.Error(file, "line " + std::to_string(line) + ", column " + std::to_string(column),
                     ParseMessage(e.what()));
    } catch (const std::exception& e) {
        errors.Error(file, "", e.what());
    }
    return std::nullopt;
}

std::string JsonFile::Append(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out += '/';
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string JsonFile::Append(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string JsonFile::Describe(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

}  // namespace engine
