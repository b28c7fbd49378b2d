/*
 * Decides whether a name or value may be logged to Analytics, and returns either nothing or an
 * error code with a readable reason. The name checks run from general to specific: first the
 * shared shape rule, then the reserved prefixes, then, for events and user properties, a list of
 * exact reserved names. The first rule broken decides the code. The functions keep no state, so
 * limits on how many distinct names are used are left to the caller.
 */
#include "sdk/firebase/AnalyticsRules.h"

#include <algorithm>
#include <array>

#include "sdk/common/NameText.h"

namespace sdk::firebase {
namespace {

// Compared byte for byte with the trailing underscore included: "ga_level" is refused, while "ga"
// and "GA_level" pass this test.
constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

// Events the service logs itself; an app may not log them. "screen_view" is not among them:
// apps log it for their own screens.
constexpr std::array<std::string_view, 31> kReservedEventNames = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

constexpr std::array<std::string_view, 5> kReservedUserProperties = {
    "first_open_after_install", "first_open_time", "first_visit_time", "last_deep_link_referrer",
    "user_id"};

// Length, first letter and characters: the rule shared by every name.
std::optional<std::string> CheckName(std::string_view name, size_t maxLength) {
    // The reason starts with the quoted name, so each caller can put its own subject in front, as
    // in: event name "1up" does not start with a letter.
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) return "name is empty";
    // Decoding first makes the limit count code points, so 40 two-byte letters fit a limit of 40.
    const std::u32string chars = text::Decode(name);
    if (chars.size() > maxLength)
        return quoted + " is longer than " + std::to_string(maxLength) + " characters";
    if (!text::IsLetter(chars.front())) return quoted + " does not start with a letter";
    // Combining marks are allowed after the first character, so a letter written as a base plus an
    // accent passes, but each mark counts towards the length.
    for (char32_t c : chars)
        if (!text::IsLetter(c) && !text::IsMark(c) && !text::IsDigit(c) && c != U'_')
            return quoted + " has characters other than letters, digits and underscores";
    return std::nullopt;
}

std::optional<std::string> ReservedPrefix(std::string_view name) {
    for (auto prefix : kReservedPrefixes)
        if (name.starts_with(prefix))
            return "\"" + std::string(name) + "\" uses the reserved prefix \"" +
                   std::string(prefix) + "\"";
    return std::nullopt;
}

// Characters, not bytes: a UTF-8 continuation byte does not start a character.
size_t CharacterCount(std::string_view s) {
    // UTF-8 continuation bytes have 10 as their top two bits. For "é", bytes C3 A9, C3 masks to C0
    // and is counted while A9 masks to 80 and is skipped, giving 1.
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::optional<AnalyticsViolation> AnalyticsRules::CheckEventName(std::string_view name) {
    // Shape comes before the reserved checks, so an overlong name that starts with "google_" is
    // reported as InvalidEventName, not as ReservedEventName.
    if (auto r = CheckName(name, kMaxEventNameLength))
        return AnalyticsViolation{AnalyticsError::InvalidEventName, "event name " + *r};
    if (auto r = ReservedPrefix(name))
        return AnalyticsViolation{AnalyticsError::ReservedEventName, "event name " + *r};
    for (auto reserved : kReservedEventNames)
        if (name == reserved)
            return AnalyticsViolation{AnalyticsError::ReservedEventName,
                                      "event name \"" + std::string(name) + "\" is reserved"};
    return std::nullopt;
}

std::optional<AnalyticsViolation> AnalyticsRules::CheckParameterName(std::string_view name) {
    if (auto r = CheckName(name, kMaxParameterNameLength))
        return AnalyticsViolation{AnalyticsError::InvalidParameterName, "parameter name " + *r};
    // Parameters have reserved prefixes but no list of reserved names, so "error" is refused as an
    // event name yet accepted here.
    if (auto r = ReservedPrefix(name))
        return AnalyticsViolation{AnalyticsError::ReservedParameterName, "parameter name " + *r};
    return std::nullopt;
}

std::optional<AnalyticsViolation> AnalyticsRules::CheckStringValue(std::string_view value) {
    // The limit is inclusive: 100 characters pass and 101 are refused. An empty value passes,
    // unlike an empty name.
    if (const size_t n = CharacterCount(value); n > kMaxStringValueLength)
        return AnalyticsViolation{AnalyticsError::ParameterValueTooLong,
                                  "string value of " + std::to_string(n) +
                                      " characters is longer than " +
                                      std::to_string(kMaxStringValueLength)};
    return std::nullopt;
}

std::optional<AnalyticsViolation> AnalyticsRules::CheckUserPropertyName(std::string_view name) {
    if (auto r = CheckName(name, kMaxUserPropertyNameLength))
        return AnalyticsViolation{AnalyticsError::InvalidUserPropertyName,
                                  "user property name " + *r};
    if (auto r = ReservedPrefix(name))
        return AnalyticsViolation{AnalyticsError::ReservedUserPropertyName,
                                  "user property name " + *r};
    // The length limit does not hide these entries: "first_open_after_install" has exactly 24
    // characters, so it passes CheckName and is refused here as reserved.
    for (auto reserved : kReservedUserProperties)
        if (name == reserved)
            return AnalyticsViolation{
                AnalyticsError::ReservedUserPropertyName,
                "user property name \"" + std::string(name) + "\" is reserved"};
    return std::nullopt;
}

std::optional<AnalyticsViolation> AnalyticsRules::CheckUserPropertyValue(std::string_view value) {
    // Counts characters as CheckStringValue does, but against the shorter limit of 36.
    if (const size_t n = CharacterCount(value); n > kMaxUserPropertyValueLength)
        return AnalyticsViolation{AnalyticsError::UserPropertyValueTooLong,
                                  "user property value of " + std::to_string(n) +
                                      " characters is longer than " +
                                      std::to_string(kMaxUserPropertyValueLength)};
    return std::nullopt;
}

}  // namespace sdk::firebase
