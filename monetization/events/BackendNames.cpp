/*
 * Rewrites names and values for the analytics backends. SafeName decodes to code points, so its
 * limits count characters and not bytes, then replaces what a backend refuses with underscores and
 * cuts the length; SafeValue only cuts. Different inputs can come out the same: "a b" and "a-b"
 * both become "a_b" as Firebase events.
 */
#include "monetization/events/BackendNames.h"

#include <array>

#include "sdk/common/NameText.h"

namespace Monetization::EventsTracking {
namespace {

// Compared with the start of the cleaned name, case-sensitively; a match puts "e_" in front.
constexpr std::array<std::string_view, 3> kFirebaseReservedPrefixes = {"firebase_", "google_",
                                                                        "ga_"};
constexpr std::array<std::string_view, 31> kFirebaseReservedEvents = {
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
constexpr std::array<std::string_view, 5> kFirebaseReservedUserProperties = {
    "first_open_after_install", "first_open_time", "first_visit_time", "last_deep_link_referrer",
    "user_id"};

// ASCII only, unlike the Firebase path, which keeps letters of other scripts through
// sdk::text::IsLetter.
bool IsAsciiAlnum(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
}

template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view name) {
    for (auto s : list)
        if (s == name) return true;
    return false;
}

// The order of steps matters. Replacing comes first so that "ga:x" turns into "ga_x", is caught as
// a reserved prefix and ends as "e_ga_x". The cut follows the insertion so that it counts the two
// added characters.
std::string Firebase(std::u32string chars, size_t limit, bool event, bool userProperty) {
    for (char32_t& c : chars)
        if (!sdk::text::IsLetter(c) && !sdk::text::IsMark(c) && !sdk::text::IsDigit(c) &&
            c != U'_')
            c = U'_';
    std::string text = sdk::text::Encode(chars);
    // A leading digit or underscore also needs the prefix: "2x" becomes "e_2x". front() requires
    // at least one character, and SafeName returns early for an empty name.
    bool prefixed = !sdk::text::IsLetter(chars.front());
    for (auto p : kFirebaseReservedPrefixes) prefixed = prefixed || text.starts_with(p);
    if (prefixed) chars.insert(0, U"e_");
    if (chars.size() > limit) chars.resize(limit);
    text = sdk::text::Encode(chars);
    // Looks at the whole finished name, so the event "error" becomes "error_" while "error_2" is
    // left alone.
    if ((event && Contains(kFirebaseReservedEvents, text)) ||
        (userProperty && Contains(kFirebaseReservedUserProperties, text)))
        text += "_";  // every reserved name is shorter than the limit
    return text;
}

bool IsGameAnalyticsIdChar(char32_t c) {
    return IsAsciiAlnum(c) || c == U' ' || c == U'-' || c == U'_' || c == U'.' || c == U'(' ||
           c == U')' || c == U'!' || c == U'?';
}

// A design event id as GameAnalytics takes it: 1 to 5 parts separated by ':', each 1 to 64
// allowed characters.
bool GameAnalyticsAccepts(const std::u32string& chars) {
    size_t parts = 1, length = 0;
    for (char32_t c : chars) {
        if (c == U':') {
            // Refuses an empty part, as in "a::b", and the fifth colon, which would open a sixth
            // part.
            if (length == 0 || ++parts > 5) return false;
            length = 0;
            continue;
        }
        if (!IsGameAnalyticsIdChar(c) || ++length > 64) return false;
    }
    // Refuses an empty id and one that ends in a colon.
    return length > 0;
}

// Cutting before encoding keeps a character of several bytes from being split.
std::string Cut(std::u32string chars, size_t limit) {
    if (chars.size() > limit) chars.resize(limit);
    return sdk::text::Encode(chars);
}

}  // namespace

std::string SafeName(NameKind kind, std::string_view name) {
    if (name.empty()) return "unnamed";
    std::u32string chars = sdk::text::Decode(name);
    switch (kind) {
        case NameKind::FirebaseEvent:
            return Firebase(std::move(chars), 40, true, false);
        case NameKind::FirebaseParameter:
            return Firebase(std::move(chars), 40, false, false);
        case NameKind::FirebaseUserProperty:
            return Firebase(std::move(chars), 24, false, true);
        case NameKind::GameAnalyticsEvent:
            // A valid id passes untouched, colons included, so it may be far longer than 64
            // characters. A refused one loses its colons and is cut as a single part: "a::b"
            // becomes "a__b".
            if (GameAnalyticsAccepts(chars)) return std::string(name);
            for (char32_t& c : chars)
                if (!IsGameAnalyticsIdChar(c)) c = U'_';
            return Cut(std::move(chars), 64);
        case NameKind::GameAnalyticsField:
            for (char32_t& c : chars)
                if (!IsAsciiAlnum(c) && c != U'_') c = U'_';
            return Cut(std::move(chars), 64);
    }
    return std::string(name);
}

std::string SafeValue(ValueKind kind, std::string_view value) {
    // A kind other than the two Firebase ones gets 256.
    const size_t limit = kind == ValueKind::FirebaseUserProperty ? 36
                         : kind == ValueKind::FirebaseParameter  ? 100
                                                                 : 256;
    std::u32string chars = sdk::text::Decode(value);
    // Short values return their original bytes instead of a decoded and re-encoded copy.
    if (chars.size() <= limit) return std::string(value);
    return Cut(std::move(chars), limit);
}

}  // namespace Monetization::EventsTracking
