#include "engine/data/JsonFile.h"

#include <cstdint>
#include <vector>

#include "engine/platform/InputFile.h"

namespace engine {

namespace {

using json = nlohmann::json;

// nlohmann reports a byte offset; designers need a line and a column.
std::string LineColumn(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while
// parsing value - invalid literal; last read: 'x'" -> "syntax error while parsing value - ..."
std::string ParseMessage(const std::string& what) {
    auto pos = what.find(": ");
    return pos == std::string::npos ? what : what.substr(pos + 2);
}

// Builds the document like nlohmann's own parser, and knows at every moment the JSON pointer
// of the value being read, so that problems the parser meets inside a value are reported
// there.
class Builder final : public json::json_sax_t {
public:
    Builder(std::string_view text, const std::string& file, DataErrors& errors)
        : text_(text), file_(file), errors_(errors) {}

    json& root() { return root_; }

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool string(string_t& v) override { return Put(std::move(v)); }
    bool binary(binary_t& v) override { return Put(json::binary_t(std::move(v))); }

    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& k) override {
        Frame& f = open_.back();
        if (f.value->contains(k)) {
            errors_.Error(file_, JsonFile::Append(Pointer(open_.size() - 1), k),
                          "the key \"" + k + "\" is written twice in this object (one would "
                          "be lost)");
            return false;
        }
        f.slot = &(*f.value)[k];
        f.token = JsonFile::Append("", k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        if (e.id == 406)  // out_of_range: a number beyond a double
            errors_.Error(file_, Here(), "the number " + token + " is too large to read");
        else
            errors_.Error(file_, LineColumn(text_, position > 0 ? position - 1 : 0),
                          ParseMessage(e.what()));
        return false;
    }

private:
    struct Frame {
        json* value;
        json* slot = nullptr;  // objects: the member whose key was read last
        std::string token;     // "/key" or "/index" of the element being read
    };

    // The pointer of the current elements of the first `frames` open containers (all of them
    // by default): where the innermost of those containers is being read.
    std::string Pointer(size_t frames = SIZE_MAX) const {
        std::string p;
        for (size_t i = 0; i < open_.size() && i < frames; ++i) p += open_[i].token;
        return p;
    }
    // The pointer of the value being read now: in an array, the next element.
    std::string Here() const {
        if (!open_.empty() && open_.back().value->is_array())
            return Pointer() + "/" + std::to_string(open_.back().value->size());
        return Pointer();
    }

    template <class V>
    json* Place(V&& v) {
        if (open_.empty()) {
            root_ = json(std::forward<V>(v));
            return &root_;
        }
        Frame& f = open_.back();
        if (f.value->is_array()) {
            f.value->emplace_back(std::forward<V>(v));
            return &f.value->back();
        }
        *f.slot = json(std::forward<V>(v));
        return f.slot;
    }
    template <class V>
    bool Put(V&& v) {
        Place(std::forward<V>(v));
        return true;
    }
    bool Open(json&& container) {
        if (open_.size() >= JsonFile::kMaxNesting) {
            errors_.Error(file_, Here(),
                          "nested more than " + std::to_string(JsonFile::kMaxNesting) +
                              " levels deep");
            return false;
        }
        std::string token;
        if (!open_.empty() && open_.back().value->is_array()) {
            token = "/" + std::to_string(open_.back().value->size());
            open_.back().token = token;
        }
        json* placed = Place(std::move(container));
        open_.push_back({placed, nullptr, {}});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    std::string_view text_;
    const std::string& file_;
    DataErrors& errors_;
    json root_;
    std::vector<Frame> open_;
};

}  // namespace

std::optional<nlohmann::json> JsonFile::Load(const std::string& path, DataErrors& errors) {
    std::string text, detail;
    const InputFile::Status status = InputFile::ReadAll(path, kMaxFileBytes, text, detail);
    switch (status) {
        case InputFile::Status::Read:
            return Parse(text, path, errors);
        case InputFile::Status::Missing:
            errors.Error(path, "", "cannot open file");
            break;
        case InputFile::Status::Special:
            errors.Error(path, "", detail + ", not a data file");
            break;
        case InputFile::Status::TooLarge:
            errors.Error(path, "",
                         "the file is " + detail + " bytes; a data file may have at most " +
                             std::to_string(kMaxFileBytes));
            break;
        case InputFile::Status::Failed:
            errors.Error(path, "", "cannot read file (" + detail + ")");
            break;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> JsonFile::Parse(std::string_view text, const std::string& file,
                                              DataErrors& errors) {
    // The parser takes a NUL for the end of the text: a zeroed file would read as empty and
    // anything after a NUL would be dropped unseen.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        errors.Error(file, nul == 0 ? "" : LineColumn(text, nul),
                     nul == 0 ? "the file starts with a NUL byte: it is not JSON text (a damaged "
                                "or binary file)"
                              : "a NUL byte: the file is not JSON text from here on (a damaged "
                                "or binary file)");
        return std::nullopt;
    }
    Builder builder(text, file, errors);
    try {
        if (json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root());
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
