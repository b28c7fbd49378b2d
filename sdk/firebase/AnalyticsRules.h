#pragma once
// The limits Analytics documents for what an app logs, with the service's error codes. A
// violation of an event name drops the event; of a parameter, drops that parameter; of a user
// property, drops the property.
#include <optional>
#include <string>
#include <string_view>

namespace sdk::firebase {

enum class AnalyticsError : int {
    InvalidEventName = 2,  // length, characters, reserved prefix or reserved name
    InvalidParameterName = 3,
    ParameterValueTooLong = 4,
    TooManyParameters = 5,  // the parameters beyond the limit are dropped
    InvalidUserPropertyName = 6,
    UserPropertyValueTooLong = 7,
};

struct AnalyticsViolation {
    AnalyticsError code;
    std::string reason;
};

struct AnalyticsRules {
    static constexpr size_t kMaxEventNameLength = 40;
    static constexpr size_t kMaxParameters = 25;
    static constexpr size_t kMaxParameterNameLength = 40;
    static constexpr size_t kMaxStringValueLength = 100;
    static constexpr size_t kMaxUserPropertyNameLength = 24;
    static constexpr size_t kMaxUserPropertyValueLength = 36;

    static std::optional<AnalyticsViolation> CheckEventName(std::string_view name);
    static std::optional<AnalyticsViolation> CheckParameterName(std::string_view name);
    static std::optional<AnalyticsViolation> CheckStringValue(std::string_view value);
    static std::optional<AnalyticsViolation> CheckUserPropertyName(std::string_view name);
    static std::optional<AnalyticsViolation> CheckUserPropertyValue(std::string_view value);
};

}  // namespace sdk::firebase
