// The safe form of a name for each back-end: unchanged when the back-end accepts the name,
// otherwise a form its own checks accept.
#include <gtest/gtest.h>

#include "monetization/events/BackendNames.h"
#include "sdk/common/EventLog.h"
#include "sdk/firebase/AnalyticsRules.h"
#include "sdk/gameanalytics/GameAnalytics.h"

namespace {

using Monetization::EventsTracking::NameKind;
using Monetization::EventsTracking::SafeName;
using Monetization::EventsTracking::SafeValue;
using Monetization::EventsTracking::ValueKind;
using sdk::firebase::AnalyticsRules;
using sdk::gameanalytics::GameAnalytics;

// Why the back-end refuses `name` as a name of `kind`, or nothing.
std::optional<std::string> Refused(NameKind kind, const std::string& name) {
    // Each kind is passed to the back-end's own check, so the table compares SafeName with the
    // rules that are really applied and not with a second copy of them.
    switch (kind) {
        case NameKind::FirebaseEvent:
            if (auto v = AnalyticsRules::CheckEventName(name)) return v->reason;
            return std::nullopt;
        case NameKind::FirebaseParameter:
            if (auto v = AnalyticsRules::CheckParameterName(name)) return v->reason;
            return std::nullopt;
        case NameKind::FirebaseUserProperty:
            if (auto v = AnalyticsRules::CheckUserPropertyName(name)) return v->reason;
            return std::nullopt;
        case NameKind::GameAnalyticsEvent:
            return GameAnalytics::CheckDesignEventId(name);
        case NameKind::GameAnalyticsField:
            // The check takes a whole field, so the name is paired with a plain integer; a refusal
            // then comes from the name.
            return GameAnalytics::CheckCustomField({name, int64_t{1}});
    }
    // Reached only by a kind without a case above. It counts as a refusal, so a new kind that is
    // added to the table but not here makes the test fail.
    return "unknown kind";
}

// One row of the table: the name as the game gives it and the exact form expected for that
// back-end.
struct NameCase {
    NameKind kind;
    std::string name;
    std::string safe;
};

TEST(BackendNames, SafeFormTable) {
    // The prefix has 21 characters, so 19 more make 40. The table's input has 21 + 30 = 51 and
    // must be cut to this.
    const std::string device40 = "Enabling_Firebase_12_" + std::string(19, 'x');
    // Several names appear under two kinds because the rules differ: Firebase events turn a space
    // into an underscore, GameAnalytics events keep it. A refused character becomes one
    // underscore, even when it takes two bytes like the ä in "Gewählt". A bad start gets "e_" in
    // front, and a reserved whole name gets "_" behind. The limits seen here are 40 characters for
    // Firebase events, 24 for user properties and 64 for GameAnalytics.
    const NameCase cases[] = {
        // Names the game builds.
        {NameKind::FirebaseEvent, "HalfDistanceCovered 1", "HalfDistanceCovered_1"},
        {NameKind::GameAnalyticsEvent, "HalfDistanceCovered 1", "HalfDistanceCovered 1"},
        {NameKind::FirebaseEvent, "Enabling_Firebase_3_Pixel-7 Pro.eu",
         "Enabling_Firebase_3_Pixel_7_Pro_eu"},
        {NameKind::FirebaseEvent, "Enabling_Firebase_12_" + std::string(30, 'x'), device40},
        {NameKind::GameAnalyticsEvent, "InstallDate_12/24/2026 00:00:00",
         "InstallDate_12_24_2026 00_00_00"},
        {NameKind::FirebaseEvent, "AdmobInterPlace_Meta_End", "AdmobInterPlace_Meta_End"},
        {NameKind::FirebaseEvent, "UnlockBakery (2)", "UnlockBakery__2_"},
        {NameKind::GameAnalyticsEvent, "UnlockBakery (2)", "UnlockBakery (2)"},
        {NameKind::FirebaseUserProperty, "InstallDate", "InstallDate"},
        {NameKind::FirebaseParameter, "itemUsedCOST", "itemUsedCOST"},
        // What else a name can hold.
        {NameKind::FirebaseEvent, "", "unnamed"},
        {NameKind::FirebaseEvent, "3rdLevel", "e_3rdLevel"},
        {NameKind::FirebaseEvent, "_private", "e__private"},
        {NameKind::FirebaseEvent, "firebase_thing", "e_firebase_thing"},
        {NameKind::FirebaseParameter, "ga_value", "e_ga_value"},
        {NameKind::FirebaseEvent, "error", "error_"},
        {NameKind::FirebaseEvent, "screen_view", "screen_view"},
        {NameKind::FirebaseUserProperty, "user_id", "user_id_"},
        {NameKind::FirebaseUserProperty, "Install Date Of The Player Here", "Install_Date_Of_The_Pla"
                                                                             "y"},
        {NameKind::FirebaseEvent, "Niveau_réussi", "Niveau_réussi"},
        {NameKind::FirebaseEvent, "東京 レース", "東京_レース"},
        {NameKind::FirebaseEvent, "bad\xFFutf8", "bad_utf8"},
        {NameKind::FirebaseEvent, "ä" + std::string(45, 'b'), "ä" + std::string(39, 'b')},
        {NameKind::GameAnalyticsEvent, "a:b", "a:b"},  // a hierarchy it accepts
        {NameKind::GameAnalyticsEvent, "a::b", "a__b"},
        {NameKind::GameAnalyticsEvent, "Gewählt", "Gew_hlt"},
        {NameKind::GameAnalyticsEvent, std::string(70, 'g'), std::string(64, 'g')},
        {NameKind::GameAnalyticsField, "item used", "item_used"},
        {NameKind::GameAnalyticsField, "levelType", "levelType"},
        {NameKind::GameAnalyticsField, std::string(70, 'k'), std::string(64, 'k')},
    };
    for (const auto& c : cases) {
        // Names the row in any failure below, since all rows share the same checks.
        SCOPED_TRACE("\"" + c.name + "\" as kind " + std::to_string(static_cast<int>(c.kind)));
        const std::string safe = SafeName(c.kind, c.name);
        EXPECT_EQ(safe, c.safe);
        // Independent of the expected column: a wrong entry there could match SafeName, but the
        // back-end's check would still refuse it.
        EXPECT_EQ(Refused(c.kind, safe), std::nullopt) << "the back-end refuses the safe form";
        // A name the back-end accepts is sent as it is.
        if (!Refused(c.kind, c.name)) {
            EXPECT_EQ(safe, c.name);
        }
        // Applying SafeName twice must change nothing more: "3rdLevel" becomes "e_3rdLevel" and
        // stays so, without a second "e_". A caller may therefore pass a name that has already
        // been made safe.
        EXPECT_EQ(SafeName(c.kind, safe), safe) << "the safe form is its own safe form";
    }
}

TEST(BackendNames, ValuesAreCutToTheirLimitInWholeCharacters) {
    // Slashes, colons and spaces stay, as values are limited in length only in these cases.
    EXPECT_EQ(SafeValue(ValueKind::FirebaseUserProperty, "12/24/2026 00:00:00"),
              "12/24/2026 00:00:00");
    EXPECT_EQ(SafeValue(ValueKind::FirebaseUserProperty, std::string(40, 'v')),
              std::string(36, 'v'));
    std::string umlauts;
    // Each ü takes two bytes in UTF-8, so the input is 40 characters but 80 bytes.
    for (int i = 0; i < 40; ++i) umlauts += "ü";
    const std::string cut = SafeValue(ValueKind::FirebaseUserProperty, umlauts);
    // Counting bytes instead would keep only 36 of them, or 18 characters.
    EXPECT_EQ(cut.size(), 72u);  // 36 characters of two bytes
    EXPECT_FALSE(AnalyticsRules::CheckUserPropertyValue(cut));
    // One character over the limit is enough to show the cut at 100.
    EXPECT_EQ(SafeValue(ValueKind::FirebaseParameter, std::string(101, 'p')).size(), 100u);
    EXPECT_EQ(SafeValue(ValueKind::GameAnalyticsField, std::string(300, 'f')).size(), 256u);
}

}  // namespace
