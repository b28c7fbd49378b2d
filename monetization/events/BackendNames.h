#pragma once
// Names as each analytics back-end accepts them. Some names the game builds break a back-end's
// rules ("HalfDistanceCovered 3" has a space, which Firebase refuses; the install date user
// property carries '/' and ':', which GameAnalytics refuses; a device name may hold anything).
// The tracker sends each back-end SafeName(kind, name): the name itself when that back-end
// accepts it, otherwise the smallest change that it accepts:
//
//   Firebase event, parameter and user property names (1 to 40, 40 and 24 characters; a letter
//   first, then letters of any script, combining marks, digits and '_'; not a reserved name
//   or prefix): every other character becomes '_'; a name that does not start with a letter,
//   or starts with a reserved prefix ("firebase_", "google_", "ga_"), gets "e_" in front; a
//   reserved event or user property name gets "_" behind; then it is cut to the limit.
//   GameAnalytics design event ids (1 to 5 parts separated by ':', each 1 to 64 of A-Z a-z 0-9
//   space - _ . ( ) ! ?): an id it refuses is taken as flat text (a ':' in a time is no part
//   separator), so ':' and every other character outside the set become '_'; then cut to 64.
//   GameAnalytics custom field keys (^[a-zA-Z0-9_]{1,64}$): every other character becomes '_',
//   then cut to 64.
// An empty name becomes "unnamed". Values are not names: see SafeValue.
#include <string>
#include <string_view>

namespace Monetization::EventsTracking {

enum class NameKind {
    FirebaseEvent,
    FirebaseParameter,
    FirebaseUserProperty,
    GameAnalyticsEvent,
    GameAnalyticsField,
};

std::string SafeName(NameKind kind, std::string_view name);

// Values with a length limit, cut to it (whole characters): Firebase user property values (36
// characters) and parameter strings (100), GameAnalytics custom field strings (256).
enum class ValueKind { FirebaseUserProperty, FirebaseParameter, GameAnalyticsField };
std::string SafeValue(ValueKind kind, std::string_view value);

}  // namespace Monetization::EventsTracking
