/*
 * Reads authored JSON into typed values and reports each mismatch with its file and JSON pointer
 * instead of throwing. A reader stands for one value; Field and Element make child readers with a
 * longer pointer, and the Get overloads convert the value. Each key asked for is noted in asked_,
 * and Finish reports the members that were never asked for, so it has to run after the last field
 * is read. Prefab links additionally need a linker, which child readers inherit.
 */
#include "engine/data/DataReader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/data/JsonFile.h"
#include "engine/data/NameReferences.h"
#include "engine/data/Prefab.h"
#include "engine/data/Spelling.h"

namespace engine {

namespace {
// A shared null that outlives every reader, so Field and Element can point at it when there is no
// value to point at.
const nlohmann::json& Null() {
    static const nlohmann::json null;
    return null;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// What a value looked like, for "got ..." in messages: numbers print themselves.
std::string Got(const nlohmann::json& v) {
    if (v.is_number()) return v.dump();
    return JsonFile::Describe(v);
}
}  // namespace

// Only the addresses of the value and the error list are kept, so both must outlive the reader and
// its children.
DataReader::DataReader(const nlohmann::json& value, std::string file, DataErrors& errors,
                       std::string pointer)
    : value_(&value), file_(std::move(file)), pointer_(std::move(pointer)), errors_(&errors) {}

// True means the file was loaded and fn ran, not that the content was valid; for that the caller
// looks at errors. The document dies on return, so fn must not keep the reader or a child of it.
bool DataReader::ReadFile(const std::string& path, DataErrors& errors,
                          const std::function<void(DataReader&)>& fn) {
    auto doc = JsonFile::Load(path, errors);
    if (!doc) return false;
    DataReader r(*doc, path, errors);
    fn(r);
    r.Finish();
    return true;
}

std::string DataReader::PointerOf(std::string_view key) const {
    return JsonFile::Append(pointer_, key);
}

void DataReader::Error(std::string message) const {
    errors_->Error(file_, pointer_, std::move(message));
}
void DataReader::Error(std::string_view key, std::string message) const {
    errors_->Error(file_, PointerOf(key), std::move(message));
}
void DataReader::Warning(std::string message) const {
    errors_->Warning(file_, pointer_, std::move(message));
}
void DataReader::Warning(std::string_view key, std::string message) const {
    errors_->Warning(file_, PointerOf(key), std::move(message));
}

// ExpectObject and ExpectArray share shapeReported_, so a value of the wrong shape is reported
// once per reader. Reading ten fields of a number gives one message, not ten.
bool DataReader::ExpectObject() const {
    if (value_->is_object()) return true;
    if (!shapeReported_) Error("expected an object, got " + Got(*value_));
    shapeReported_ = true;
    return false;
}

bool DataReader::ExpectArray() const {
    if (value_->is_array()) return true;
    if (!shapeReported_) Error("expected an array, got " + Got(*value_));
    shapeReported_ = true;
    return false;
}

bool DataReader::FieldsReadable() const {
    return ExpectObject();
}

// A key whose value is null counts as present. Callers that accept null test for it themselves.
bool DataReader::Has(std::string_view key) const {
    return value_->is_object() && value_->find(key) != value_->end();
}

// Keys are noted once, whether or not the object has them: Finish uses the list both to spot
// unknown members and as the candidates for its spelling suggestions.
void DataReader::Mark(std::string_view key) {
    if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) asked_.emplace_back(key);
}

bool DataReader::Missing(std::string_view key, bool required) {
    if (required) Error("missing required field " + Quote(key));
    return false;
}

// Does not report a missing key: the child then reads as null but carries the key's pointer, so a
// later message still names the right place. The linker is passed on so that nested values can
// hold prefab links too.
DataReader DataReader::Field(std::string_view key) {
    Mark(key);
    const nlohmann::json* v = &Null();
    if (value_->is_object()) {
        auto it = value_->find(key);
        if (it != value_->end()) v = &*it;
    }
    DataReader r(*v, file_, *errors_, PointerOf(key));
    r.linker_ = linker_;
    return r;
}

// An index past the end, or a value that is not an array, gives a null reader in the same way as
// Field.
DataReader DataReader::Element(size_t index) const {
    const nlohmann::json* v = &Null();
    if (value_->is_array() && index < value_->size()) v = &(*value_)[index];
    DataReader r(*v, file_, *errors_, JsonFile::Append(pointer_, index));
    r.linker_ = linker_;
    return r;
}

// ---- scalar values -------------------------------------------------------------------------

bool DataReader::Get(bool& out) const {
    if (!value_->is_boolean()) {
        Error("expected a boolean, got " + Got(*value_));
        return false;
    }
    out = value_->get<bool>();
    return true;
}

namespace {
// An integral JSON number (3 or 3.0) within [lo, hi].
template <class T>
bool ReadIntegral(const DataReader& r, const nlohmann::json& v, T& out) {
    // Signed, unsigned and floating values are all compared as long double, which avoids
    // mixed-sign comparisons. For example 3000000000 fits uint32_t but is refused for int, whose
    // limit is 2147483647, and -1 is refused for uint32_t.
    constexpr auto lo = static_cast<long double>(std::numeric_limits<T>::min());
    constexpr auto hi = static_cast<long double>(std::numeric_limits<T>::max());
    long double x = 0;
    // The library's is_number_integer is also true for unsigned numbers, so these are excluded
    // here and read as uint64_t below; values above the int64_t range would otherwise change sign.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        x = static_cast<long double>(v.get<int64_t>());
    } else if (v.is_number_unsigned()) {
        x = static_cast<long double>(v.get<uint64_t>());
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // 3.0 passes because it equals its floor; 3.5 does not and is refused rather than rounded.
        if (std::floor(d) != d) {
            r.Error("expected an integer, got " + v.dump());
            return false;
        }
        x = d;
    } else {
        r.Error("expected an integer, got " + Got(v));
        return false;
    }
    // Must come before the cast, since converting a floating value that the target type cannot
    // hold is undefined.
    if (x < lo || x > hi) {
        r.Error("value " + v.dump() + " does not fit in " +
                (std::is_same_v<T, uint32_t> ? std::string("an unsigned 32-bit integer")
                 : sizeof(T) == 4            ? std::string("a 32-bit integer")
                                             : std::string("a 64-bit integer")));
        return false;
    }
    out = static_cast<T>(x);
    return true;
}
}  // namespace

bool DataReader::Get(int& out) const {
    return ReadIntegral(*this, *value_, out);
}
bool DataReader::Get(int64_t& out) const {
    return ReadIntegral(*this, *value_, out);
}
bool DataReader::Get(uint32_t& out) const {
    return ReadIntegral(*this, *value_, out);
}

bool DataReader::Get(double& out) const {
    if (!value_->is_number()) {
        Error("expected a number, got " + Got(*value_));
        return false;
    }
    out = value_->get<double>();
    return true;
}

bool DataReader::Get(float& out) const {
    double d = 0;
    if (!Get(d)) return false;
    // A double beyond the float range, such as 1e39, is refused here because its conversion would
    // be undefined. Ordinary loss of precision is accepted silently.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        Error("value " + value_->dump() + " is too large");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool DataReader::Get(std::string& out) const {
    if (!value_->is_string()) {
        Error("expected a string, got " + Got(*value_));
        return false;
    }
    out = value_->get<std::string>();
    return true;
}

namespace {
// Reads `n` numbers from [a, b, ...] or {"x": a, ...}; `names` are the object keys, the first
// `required` of them must be present.
bool ReadComponents(DataReader& r, const char* what, const std::vector<const char*>& names,
                    size_t required, float* out, size_t& count) {
    const auto& v = r.value();
    if (v.is_array()) {
        // With three required of four names, as for a colour, arrays of 3 or 4 numbers pass and
        // the message says "3 or 4". When all names are required only one length is allowed.
        if (v.size() < required || v.size() > names.size()) {
            std::string expect = required == names.size() ? std::to_string(required)
                                                          : std::to_string(required) + " or " +
                                                                std::to_string(names.size());
            r.Error("expected " + expect + " numbers for a " + what + ", got " +
                    std::to_string(v.size()));
            return false;
        }
        bool ok = true;
        // Get stands before "&& ok" so that every element is read and reported even after one has
        // failed.
        for (size_t i = 0; i < v.size(); ++i) ok = r.Element(i).Get(out[i]) && ok;
        count = v.size();
        return ok;
    }
    if (v.is_object()) {
        bool ok = true;
        count = 0;
        // Required keys are reported when absent. The others are read only if present, so an
        // absent one leaves the caller's default in out.
        for (size_t i = 0; i < names.size(); ++i) {
            if (i < required) {
                ok = r.Required(names[i], out[i]) && ok;
                count = i + 1;
            } else if (r.Has(names[i])) {
                ok = r.Optional(names[i], out[i]) && ok;
                count = i + 1;
            }
        }
        // Reports keys other than the component names, such as "w" in a Vector3.
        r.Finish();
        return ok;
    }
    std::string keys;
    for (size_t i = 0; i < names.size(); ++i) keys += (i ? ", " : "") + Quote(names[i]);
    r.Error(std::string("expected a ") + what + " (array or object " + keys + "), got " + Got(v));
    return false;
}
}  // namespace

// Works on a copy because reading fields marks keys, which a const reader cannot do. The numbers
// go into a local array first, so out keeps its old value unless all components were read. The
// Vector3 and Color overloads do the same.
bool DataReader::Get(Vector2& out) const {
    DataReader r = *this;
    float c[2] = {};
    size_t n = 0;
    if (!ReadComponents(r, "Vector2", {"x", "y"}, 2, c, n)) return false;
    out = {c[0], c[1]};
    return true;
}

bool DataReader::Get(Vector3& out) const {
    DataReader r = *this;
    float c[3] = {};
    size_t n = 0;
    if (!ReadComponents(r, "Vector3", {"x", "y", "z"}, 3, c, n)) return false;
    out = {c[0], c[1], c[2]};
    return true;
}

// Authored rotations are Euler angles in the same forms as a Vector3, not the four quaternion
// components.
bool DataReader::Get(Quaternion& out) const {
    Vector3 e;
    if (!Get(e)) return false;
    out = Quaternion::Euler(e);
    return true;
}

bool DataReader::Get(Color& out) const {
    if (value_->is_string()) {
        const std::string s = value_->get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        // The length and the leading '#' are checked first, then each digit, so byte() below never
        // sees the -1 that hex gives for a bad character.
        bool ok = s.size() == 7 || s.size() == 9;
        ok = ok && s[0] == '#';
        for (size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
        if (!ok) {
            Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + value_->dump());
            return false;
        }
        // Joins two hex digits and scales them to 0..1. "#FF8000" gives 255/255 = 1, 128/255 =
        // about 0.502 and 0, with alpha 1 because there are only seven characters; byte(7) runs
        // only for the nine-character form.
        auto byte = [&](size_t i) { return (hex(s[i]) * 16 + hex(s[i + 1])) / 255.f; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
        return true;
    }
    DataReader r = *this;
    // Alpha starts at 1, so a colour written with three components is opaque.
    float c[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ReadComponents(r, "Color", {"r", "g", "b", "a"}, 3, c, n)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// ---- enumerations --------------------------------------------------------------------------

bool DataReader::GetEnum(const EnumTable& table, int64_t& out) const {
    auto unknownName = [&](const DataReader& at, std::string_view name) {
        std::string msg = "unknown " + table.name() + " name " + Quote(name);
        std::string s = table.Suggest(name);
        if (!s.empty()) msg += " (did you mean " + Quote(s) + "?)";
        at.Error(msg);
    };
    auto byName = [&](const DataReader& at, std::string_view text, int64_t& v) {
        auto trim = [](std::string_view t) {
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            return t;
        };
        // Without flags the whole text must be one known name: it is neither split nor trimmed.
        if (!table.flags()) {
            auto found = table.ValueOf(text);
            if (!found) {
                unknownName(at, text);
                return false;
            }
            v = *found;
            return true;
        }
        v = 0;
        bool ok = true;
        size_t start = 0;
        // Splits at each '|' and combines the values with OR. With names worth 1 and 4, "A | B"
        // gives the parts "A" and "B" and the result 5. Empty parts are skipped, so an empty
        // string or a trailing '|' is no error, and the loop goes on after an unknown name to
        // report the others too.
        while (start <= text.size()) {
            size_t bar = text.find('|', start);
            std::string_view part =
                trim(text.substr(start, bar == std::string_view::npos ? text.npos : bar - start));
            if (!part.empty()) {
                auto found = table.ValueOf(part);
                if (found)
                    v |= *found;
                else {
                    unknownName(at, part);
                    ok = false;
                }
            }
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return ok;
    };
    auto byNumber = [&](const DataReader& at, int64_t& v) {
        int64_t n = 0;
        // Get has already reported a value that is not integral, so only unknown numbers need a
        // message here.
        if (!at.Get(n)) return false;
        if (!table.IsValid(n)) {
            at.Error("unknown " + table.name() + " value " + std::to_string(n));
            return false;
        }
        v = n;
        return true;
    };

    const auto& v = *value_;
    if (v.is_number()) return byNumber(*this, out);
    if (v.is_string()) return byName(*this, v.get_ref<const std::string&>(), out);
    if (v.is_array() && table.flags()) {
        // Collected apart from out, so an array with a bad element leaves out as it was. An empty
        // array gives 0.
        int64_t acc = 0;
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            DataReader e = Element(i);
            int64_t bits = 0;
            if (e.value().is_string())
                ok = byName(e, e.value().get_ref<const std::string&>(), bits) && ok;
            else
                ok = byNumber(e, bits) && ok;
            acc |= bits;
        }
        if (ok) out = acc;
        return ok;
    }
    Error("expected a " + table.name() + " value (number or name), got " + Got(v));
    return false;
}

// ---- nested records ------------------------------------------------------------------------

bool DataReader::Object(std::string_view key, const std::function<void(DataReader&)>& fn) {
    // Marked before the presence test, so that a required but absent key is still among Finish's
    // suggestions: if "size" is missing and "sise" is present, the second message can propose
    // "size".
    Mark(key);
    if (!FieldsReadable()) return false;
    if (!Has(key)) return Missing(key, true);
    DataReader child = Field(key);
    // A key that is present with null or another non-object value is an error here and in
    // OptionalObject too; optional only means that the key may be absent.
    if (!child.ExpectObject()) return false;
    fn(child);
    // Runs after fn has asked for its fields; any member that fn left unread is reported as
    // unknown.
    child.Finish();
    return true;
}

bool DataReader::OptionalObject(std::string_view key, const std::function<void(DataReader&)>& fn) {
    Mark(key);
    if (!FieldsReadable() || !Has(key)) return false;
    DataReader child = Field(key);
    if (!child.ExpectObject()) return false;
    fn(child);
    child.Finish();
    return true;
}

bool DataReader::Array(std::string_view key, const std::function<void(DataReader&, size_t)>& fn) {
    Mark(key);
    if (!FieldsReadable()) return false;
    if (!Has(key)) return Missing(key, true);
    DataReader child = Field(key);
    return child.ForEachElement(fn);
}

bool DataReader::OptionalArray(std::string_view key,
                               const std::function<void(DataReader&, size_t)>& fn) {
    Mark(key);
    if (!FieldsReadable() || !Has(key)) return false;
    DataReader child = Field(key);
    return child.ForEachElement(fn);
}

// True means the value was an array and fn saw every element. Errors found inside elements do not
// change the result, so callers must look at the error list for those.
bool DataReader::ForEachElement(const std::function<void(DataReader&, size_t)>& fn) {
    if (!ExpectArray()) return false;
    for (size_t i = 0; i < value_->size(); ++i) {
        DataReader e = Element(i);
        fn(e, i);
        // Elements that are objects are finished here, so fn need not do it. If fn did, the second
        // call does nothing.
        if (e.IsObject()) e.Finish();
    }
    return true;
}

bool DataReader::ForEachMember(const std::function<void(const std::string&, DataReader&)>& fn) {
    if (!ExpectObject()) return false;
    // The keys of such an object are data, not field names, so Finish must not report any of them.
    allowUnknown_ = true;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        DataReader m = Field(it.key());
        fn(it.key(), m);
        if (m.IsObject()) m.Finish();
    }
    return true;
}

// ---- names of other tables -----------------------------------------------------------------

bool DataReader::ReadName(std::string_view key, std::string& out, NameReferences& refs,
                          const std::string& table, bool required) {
    // Read into a local first: if that fails, out stays as it was and no use is recorded.
    std::string name;
    if (!ReadField(key, name, required)) return false;
    // Only records the use with its place in the file. Whether the table defines the name is not
    // decided here, so tables may be loaded in any order.
    refs.Use(table, name, file_, PointerOf(key));
    out = std::move(name);
    return true;
}

bool DataReader::RequiredName(std::string_view key, std::string& out, NameReferences& refs,
                              const std::string& table) {
    return ReadName(key, out, refs, table, true);
}

bool DataReader::OptionalName(std::string_view key, std::string& out, NameReferences& refs,
                              const std::string& table) {
    return ReadName(key, out, refs, table, false);
}

// ---- prefab links --------------------------------------------------------------------------

bool DataReader::ReadLinkPath(std::string_view key, std::string& path) {
    Mark(key);
    if (!FieldsReadable() || !Has(key)) return false;
    if (!linker_) {
        Error(key, "object links are only allowed in prefabs");
        return false;
    }
    DataReader f = Field(key);
    if (f.IsNull()) {
        path.clear();
        return true;
    }
    if (!f.value().is_string()) {
        f.Error("expected an object path (a string), got " + Got(f.value()));
        return false;
    }
    path = f.value().get<std::string>();
    return true;
}

// Uses linker_ without a check, so it may only be called when the reader has one, as it does after
// ReadLinkPath returned true.
void DataReader::AddLink(std::string path, std::string pointer, std::string typeName,
                         std::function<bool(const Component&)> accepts,
                         std::function<bool(GameObject&)> bind) {
    linker_->Link({std::move(path), file_, std::move(pointer), std::move(typeName),
                   std::move(accepts), std::move(bind)});
}

bool DataReader::PrefabAsset(std::string_view key, std::shared_ptr<const Prefab>& out) {
    Mark(key);
    if (!FieldsReadable() || !Has(key)) return false;
    return Field(key).GetPrefab(out);
}

// Null clears out and counts as success. If loading fails, out keeps the prefab it had.
bool DataReader::GetPrefab(std::shared_ptr<const Prefab>& out) const {
    if (IsNull()) {
        out.reset();
        return true;
    }
    std::string path;
    if (!Get(path)) return false;
    std::shared_ptr<const Prefab> p;
    if (linker_) {
        p = linker_->LoadPrefab(path, *this);
    } else {
        namespace fs = std::filesystem;
        // Outside a prefab the path is relative to the folder of the file being read. In
        // data/levels.json, "../props/box.json" becomes "props/box.json", with forward slashes on
        // every platform.
        const std::string resolved =
            (fs::path(file_).parent_path() / path).lexically_normal().generic_string();
        DataErrors inner;
        p = Prefab::Load(resolved, inner);
        // The prefab's own problems keep their own file and pointer. The error after them marks
        // the reference that asked for the prefab.
        errors_->Merge(inner);
        if (!p) Error("cannot load prefab " + Quote(resolved));
    }
    if (!p) return false;
    out = std::move(p);
    return true;
}

// ---- unknown fields ------------------------------------------------------------------------

void DataReader::Ignore(std::string_view key) {
    Mark(key);
}

void DataReader::Finish() {
    // Makes a second call harmless, so a callback and the method that called it may both finish
    // the same reader without repeating errors.
    if (finished_) return;
    finished_ = true;
    if (allowUnknown_ || !value_->is_object()) return;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        if (std::find(asked_.begin(), asked_.end(), it.key()) != asked_.end()) continue;
        std::string msg = "unknown field " + Quote(it.key());
        // Suggestions come from the keys the loader asked for, so they follow the loading code and
        // need no separate list of fields.
        std::string s = spelling::Closest(it.key(), asked_);
        if (!s.empty()) msg += " (did you mean " + Quote(s) + "?)";
        Error(it.key(), msg);
    }
}

void DataReader::RangeError(std::string_view key, const std::string& value, const std::string& min,
                            const std::string& max) const {
    Error(key, "value " + value + " is out of range [" + min + ", " + max + "]");
}

std::string DataReader::TypeName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc and belongs to the caller, so it is copied into
    // name and then freed. If demangling fails the raw type name is used, and freeing null does
    // nothing.
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : type.name();
    std::free(d);
    // Designers know "Rigidbody", not "engine::Rigidbody".
    if (name.find('<') == std::string::npos) {
        // Template names are left whole, since the last "::" may lie inside the arguments: cutting
        // "a::List<b::Item>" there would leave "Item>".
        auto colon = name.rfind("::");
        if (colon != std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

}  // namespace engine
