#pragma once
// The limits Analytics documents for what an app logs, with the service's error codes. A
// violation of an event name drops the event; of a parameter, drops that parameter; of a user
// property, drops the property. Names are 1 to N characters (code points, not bytes): a letter
// first (non-English letters count), then letters, combining marks, digits and underscores.
#include <optional>
#include <string>
#include <string_view>

namespace sdk::firebase {

enum class AnalyticsError : int {
    InvalidEventName = 2,  // empty, too long or characters not allowed
    InvalidParameterName = 3,
    ParameterValueTooLong = 4,
    TooManyParameters = 5,  // the parameters beyond the limit are dropped
    InvalidUserPropertyName = 6,
    UserPropertyValueTooLong = 7,
    TooManyEventNames = 8,     // more than 500 distinct event names on this app instance
    TooManyUserProperties = 9,  // more than 25 distinct user properties on this app instance
    ReservedEventName = 13,     // a reserved name or prefix
    ReservedParameterName = 14,
    ReservedUserPropertyName = 15,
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
    static constexpr size_t kMaxDistinctEventNames = 500;
    static constexpr size_t kMaxDistinctUserProperties = 25;

    static std::optional<AnalyticsViolation> CheckEventName(std::string_view name);
    static std::optional<AnalyticsViolation> CheckParameterName(std::string_view name);
    static std::optional<AnalyticsViolation> CheckStringValue(std::string_view value);
    static std::optional<AnalyticsViolation> CheckUserPropertyName(std::string_view name);
    static std::optional<AnalyticsViolation> CheckUserPropertyValue(std::string_view value);
};

}  // namespace sdk::firebase
