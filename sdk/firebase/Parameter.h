#pragma once
// One named event parameter: a string, a 64-bit integer or a double, as Analytics accepts.
#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

namespace sdk::firebase {

class Parameter {
public:
    using Value = std::variant<int64_t, double, std::string>;

    Parameter(std::string name, std::string value)
        : name_(std::move(name)), value_(std::move(value)) {}
    Parameter(std::string name, const char* value)
        : name_(std::move(name)), value_(std::string(value)) {}
    Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) Parameter(std::string name, I value)
        : name_(std::move(name)), value_(static_cast<int64_t>(value)) {}
    // Analytics has no boolean values; convert to text first.
    Parameter(std::string name, bool value) = delete;

    const std::string& name() const { return name_; }
    const Value& value() const { return value_; }

private:
    std::string name_;
    Value value_;
};

}  // namespace sdk::firebase
