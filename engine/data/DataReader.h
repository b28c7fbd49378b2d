#pragma once
// Reader of authored JSON records. Every problem it finds goes to a DataErrors with the file and
// the JSON pointer of the value, and reading goes on, so one load reports everything at once.
//
//   DataErrors errors;
//   DataReader::ReadFile("data/levels.json", errors, [&](DataReader& doc) {
//       doc.Array("Data", [&](DataReader& level, size_t) {
//           level.Required("length", rec.length, 1.f, 10000.f);
//           level.RequiredEnum("theme", "Themes", rec.theme);
//           level.OptionalArray("platforms", ...);
//       });
//   });
//   errors.ThrowIfAny();
//
// Fields are read by name from an object node; a field that no one asked for is reported as
// `unknown field "sise" (did you mean "size"?)` by Finish (called automatically for the nodes
// given to Object/Array callbacks, component loaders and ReadFile). Required fields report
// `missing required field "x"`; a value of the wrong type `expected a number, got a string`.
// On any problem the output is left unchanged and the call returns false.
//
// Value forms: bool; int / int64_t / uint32_t (integral JSON numbers); float / double;
// std::string; Vector2 [x, y] or {"x", "y"}; Vector3 [x, y, z] or {"x", "y", "z"}; Quaternion as
// Euler degrees like Vector3; Color [r, g, b(, a)] in 0..1, {"r", "g", "b"(, "a")} or
// "#RRGGBB(AA)"; std::vector<T> of any of these.
#include <charconv>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/CharConv.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/DataErrors.h"
#include "engine/data/EnumTable.h"

namespace engine {

class Prefab;
class NameReferences;
class DataReader;

// A field of a prefab component that names another object of the same prefab by a path
// relative to the component's object ("Wheel", "Body/Wheel", "../Sibling", "." itself, "/X" from
// the prefab root). The prefab resolves it after the whole tree exists.
struct ObjectLink {
    std::string path;
    std::string file, pointer;
    std::string typeName;                           // wanted component type, for messages
    std::function<bool(const Component&)> accepts;  // null: any object will do
    std::function<bool(GameObject&)> bind;          // sets the field; false if type missing
};

// Implemented by the prefab loader; a reader outside a prefab has none.
class ObjectLinker {
public:
    virtual ~ObjectLinker() = default;
    virtual void Link(ObjectLink link) = 0;
    // Loads another prefab file named by a field (path relative to the referring file).
    virtual std::shared_ptr<const Prefab> LoadPrefab(const std::string& path,
                                                     const DataReader& at) = 0;
};

class DataReader {
public:
    DataReader(const nlohmann::json& value, std::string file, DataErrors& errors,
               std::string pointer = "");

    // Loads `path`, runs fn on its root and finishes it. False if the file could not be parsed
    // (the parse problem is in errors) — fn does not run then.
    static bool ReadFile(const std::string& path, DataErrors& errors,
                         const std::function<void(DataReader&)>& fn);

    const nlohmann::json& value() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    DataErrors& errors() const { return *errors_; }
    std::string PointerOf(std::string_view key) const;

    // Problems at this node, or at one of its fields.
    void Error(std::string message) const;
    void Error(std::string_view key, std::string message) const;
    void Warning(std::string message) const;
    void Warning(std::string_view key, std::string message) const;

    bool IsNull() const { return value_->is_null(); }
    bool IsObject() const { return value_->is_object(); }
    bool IsArray() const { return value_->is_array(); }
    // Report `expected an object, got ...` (or array) and return false when it is not one.
    bool ExpectObject() const;
    bool ExpectArray() const;
    bool Has(std::string_view key) const;
    size_t size() const { return value_->size(); }

    // Reader of a field (the field counts as known). A missing field reads as null.
    DataReader Field(std::string_view key);
    DataReader Element(size_t index) const;

    // ---- values ------------------------------------------------------------------------
    // This node as a value of type T.
    bool Get(bool& out) const;
    bool Get(int& out) const;
    bool Get(int64_t& out) const;
    bool Get(uint32_t& out) const;
    bool Get(float& out) const;
    bool Get(double& out) const;
    bool Get(std::string& out) const;
    bool Get(Vector2& out) const;
    bool Get(Vector3& out) const;
    bool Get(Quaternion& out) const;  // Euler degrees
    bool Get(Color& out) const;
    template <class T>
    bool Get(std::vector<T>& out) const;

    template <class T>
    bool Required(std::string_view key, T& out);
    template <class T>
    bool Optional(std::string_view key, T& out);
    // Arithmetic values with an inclusive range: `value 40 is out of range [0, 31]`.
    template <class T, class R>
    requires std::is_arithmetic_v<T>
    bool Required(std::string_view key, T& out, R min, R max);
    template <class T, class R>
    requires std::is_arithmetic_v<T>
    bool Optional(std::string_view key, T& out, R min, R max);

    // ---- enumerations --------------------------------------------------------------------
    // A number or a name of the table: `unknown PlatformTypes value 31`,
    // `unknown PlatformTypes name "Lava"`. The table may be given by its registered name.
    bool GetEnum(const EnumTable& table, int64_t& out) const;
    template <class E>
    bool RequiredEnum(std::string_view key, const EnumTable& table, E& out);
    template <class E>
    bool OptionalEnum(std::string_view key, const EnumTable& table, E& out);
    template <class E>
    bool RequiredEnum(std::string_view key, std::string_view table, E& out);
    template <class E>
    bool OptionalEnum(std::string_view key, std::string_view table, E& out);

    // ---- nested records ------------------------------------------------------------------
    // fn reads the object held by a field; its unknown fields are reported afterwards.
    bool Object(std::string_view key, const std::function<void(DataReader&)>& fn);
    bool OptionalObject(std::string_view key, const std::function<void(DataReader&)>& fn);
    // fn once per element of an array field, with the element's reader and index. Elements
    // that are objects are finished after fn.
    bool Array(std::string_view key, const std::function<void(DataReader&, size_t)>& fn);
    bool OptionalArray(std::string_view key, const std::function<void(DataReader&, size_t)>& fn);
    // This node: every element / every member (a dictionary whose keys are data).
    bool ForEachElement(const std::function<void(DataReader&, size_t)>& fn);
    bool ForEachMember(const std::function<void(const std::string&, DataReader&)>& fn);

    // ---- names of other tables --------------------------------------------------------------
    // A string naming an entry of `table`, checked later by refs.Check.
    bool RequiredName(std::string_view key, std::string& out, NameReferences& refs,
                      const std::string& table);
    bool OptionalName(std::string_view key, std::string& out, NameReferences& refs,
                      const std::string& table);

    // ---- prefab links ----------------------------------------------------------------------
    // Only inside a prefab's component loader. A missing field leaves the pointer alone; null
    // clears it. T is GameObject, Transform or a component type.
    bool inPrefab() const { return linker_ != nullptr; }
    template <class T>
    bool Link(std::string_view key, T*& out);
    template <class T>
    bool Link(std::string_view key, Ref<T>& out);
    // An array of paths; the vector gets one entry per path.
    template <class T>
    bool Links(std::string_view key, std::vector<T*>& out);
    // Another prefab file named by a field (path relative to this file), loaded and validated
    // now; inside a prefab it is loaded with it. Null clears `out`. Also usable in tables.
    bool PrefabAsset(std::string_view key, std::shared_ptr<const Prefab>& out);
    // This node as such a path (for arrays of prefab files).
    bool GetPrefab(std::shared_ptr<const Prefab>& out) const;

    // ---- unknown fields --------------------------------------------------------------------
    void Ignore(std::string_view key);
    void AllowUnknownFields() { allowUnknown_ = true; }
    // Reports every field of this object never asked for. Runs once.
    void Finish();

    // Used by the prefab loader.
    void SetLinker(ObjectLinker* linker) { linker_ = linker; }
    ObjectLinker* linker() const { return linker_; }

private:
    void Mark(std::string_view key);
    // True for an object node; otherwise reports `expected an object` once.
    bool FieldsReadable() const;
    bool Missing(std::string_view key, bool required);
    template <class T>
    bool ReadField(std::string_view key, T& out, bool required);
    template <class T, class R>
    bool ReadRanged(std::string_view key, T& out, R min, R max, bool required);
    template <class E>
    bool ReadEnum(std::string_view key, const EnumTable* table, std::string_view tableName, E& out,
                  bool required);
    bool ReadName(std::string_view key, std::string& out, NameReferences& refs,
                  const std::string& table, bool required);
    bool ReadLinkPath(std::string_view key, std::string& path);
    void AddLink(std::string path, std::string pointer, std::string typeName,
                 std::function<bool(const Component&)> accepts,
                 std::function<bool(GameObject&)> bind);
    void RangeError(std::string_view key, const std::string& value, const std::string& min,
                    const std::string& max) const;
    static std::string TypeName(const std::type_info& type);
    // Shortest text that reads back as the same value ("0.1", not "0.10000000149").
    template <class T>
    static std::string NumberText(T v) {
        char buf[64];
        const auto r = FloatToChars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }

    const nlohmann::json* value_;
    std::string file_;
    std::string pointer_;
    DataErrors* errors_;
    ObjectLinker* linker_ = nullptr;
    std::vector<std::string> asked_;
    bool allowUnknown_ = false;
    bool finished_ = false;
    mutable bool shapeReported_ = false;  // "expected an object" said once per node
};

// ---- templates --------------------------------------------------------------------------

template <class T>
bool DataReader::Get(std::vector<T>& out) const {
    if (!ExpectArray()) return false;
    std::vector<T> result(value_->size());
    bool ok = true;
    for (size_t i = 0; i < value_->size(); ++i) {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = false;
            ok = Element(i).Get(b) && ok;
            result[i] = b;
        } else {
            ok = Element(i).Get(result[i]) && ok;
        }
    }
    if (ok) out = std::move(result);
    return ok;
}

template <class T>
bool DataReader::ReadField(std::string_view key, T& out, bool required) {
    Mark(key);
    if (!FieldsReadable()) return false;
    if (!Has(key)) return Missing(key, required);
    return Field(key).Get(out);
}

template <class T>
bool DataReader::Required(std::string_view key, T& out) {
    return ReadField(key, out, true);
}
template <class T>
bool DataReader::Optional(std::string_view key, T& out) {
    return ReadField(key, out, false);
}

template <class T, class R>
bool DataReader::ReadRanged(std::string_view key, T& out, R min, R max, bool required) {
    T v{};
    if (!ReadField(key, v, required)) return false;
    if (!Has(key)) return false;
    if (v < static_cast<T>(min) || v > static_cast<T>(max)) {
        RangeError(key, NumberText(v), NumberText(static_cast<T>(min)),
                   NumberText(static_cast<T>(max)));
        return false;
    }
    out = v;
    return true;
}
template <class T, class R>
requires std::is_arithmetic_v<T>
bool DataReader::Required(std::string_view key, T& out, R min, R max) {
    return ReadRanged(key, out, min, max, true);
}
template <class T, class R>
requires std::is_arithmetic_v<T>
bool DataReader::Optional(std::string_view key, T& out, R min, R max) {
    return ReadRanged(key, out, min, max, false);
}

template <class E>
bool DataReader::ReadEnum(std::string_view key, const EnumTable* table, std::string_view tableName,
                          E& out, bool required) {
    Mark(key);
    if (!table) {
        Error(key, "enumeration " + std::string(tableName) + " is not registered");
        return false;
    }
    if (!FieldsReadable()) return false;
    if (!Has(key)) return Missing(key, required);
    int64_t v = 0;
    if (!Field(key).GetEnum(*table, v)) return false;
    out = static_cast<E>(v);
    return true;
}
template <class E>
bool DataReader::RequiredEnum(std::string_view key, const EnumTable& table, E& out) {
    return ReadEnum(key, &table, table.name(), out, true);
}
template <class E>
bool DataReader::OptionalEnum(std::string_view key, const EnumTable& table, E& out) {
    return ReadEnum(key, &table, table.name(), out, false);
}
template <class E>
bool DataReader::RequiredEnum(std::string_view key, std::string_view table, E& out) {
    return ReadEnum(key, EnumTable::Find(table), table, out, true);
}
template <class E>
bool DataReader::OptionalEnum(std::string_view key, std::string_view table, E& out) {
    return ReadEnum(key, EnumTable::Find(table), table, out, false);
}

namespace detail {
template <class T>
T* LinkTarget(GameObject& go) {
    if constexpr (std::is_same_v<T, GameObject>)
        return &go;
    else if constexpr (std::is_same_v<T, Transform>)
        return go.transform();
    else
        return go.GetComponent<T>();
}
template <class T>
std::function<bool(const Component&)> LinkAccepts() {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>)
        return nullptr;
    else
        return [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
}
}  // namespace detail

template <class T>
bool DataReader::Link(std::string_view key, T*& out) {
    std::string path;
    if (!ReadLinkPath(key, path)) return false;
    if (path.empty()) {  // null or "": no object
        out = nullptr;
        return true;
    }
    AddLink(std::move(path), PointerOf(key), TypeName(typeid(T)), detail::LinkAccepts<T>(),
            [&out](GameObject& go) { return (out = detail::LinkTarget<T>(go)) != nullptr; });
    return true;
}

template <class T>
bool DataReader::Link(std::string_view key, Ref<T>& out) {
    std::string path;
    if (!ReadLinkPath(key, path)) return false;
    if (path.empty()) {  // null or "": no object
        out = nullptr;
        return true;
    }
    AddLink(std::move(path), PointerOf(key), TypeName(typeid(T)), detail::LinkAccepts<T>(),
            [&out](GameObject& go) {
                out = detail::LinkTarget<T>(go);
                return static_cast<bool>(out);
            });
    return true;
}

template <class T>
bool DataReader::Links(std::string_view key, std::vector<T*>& out) {
    Mark(key);
    if (!FieldsReadable() || !Has(key)) return false;
    DataReader list = Field(key);
    if (!list.ExpectArray()) return false;
    if (!linker_) {
        Error(key, "object links are only allowed in prefabs");
        return false;
    }
    out.assign(list.size(), nullptr);
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string path;
        DataReader e = list.Element(i);
        if (!e.Get(path)) {
            ok = false;
            continue;
        }
        list.AddLink(
            std::move(path), e.pointer(), TypeName(typeid(T)), detail::LinkAccepts<T>(),
            [&out, i](GameObject& go) { return (out[i] = detail::LinkTarget<T>(go)) != nullptr; });
    }
    return ok;
}

}  // namespace engine
