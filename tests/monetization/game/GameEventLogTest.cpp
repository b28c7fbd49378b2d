// The whole game headless and autoplayed, as the program runs it, with the event log it writes
// read back the way a reviewer reads it: every record against the event catalogue (names,
// parameters in order with their types), each game event sent to both analytics back-ends,
// level starts and completions in pairs, every paid impression reported with its revenue to the
// tracker, Firebase and SolarEngine, rewarded ads shown one at a time, and ad requests that
// follow what the player answered in the consent form. The dino race sends nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/Services.h"
#include "scenes/SceneIds.h"
#include "tests/support/TestEngine.h"
#include "tests/support/game/TestGame.h"

namespace {

using nlohmann::ordered_json;
using Sims = std::vector<std::pair<std::string, std::string>>;

app::Wiring Program() {
    app::Wiring w = app::GameWiring();
    w.openWindow = nullptr;
    return w;
}

// Plays `seconds` of game time from `scene` and returns the log's records.
std::vector<ordered_json> Play(const testsupport::TempDir& dir, double seconds, Sims sims = {},
                               int scene = 0) {
    const std::string log = dir.File("events.jsonl");
    {
        engine::LaunchOptions o = testsupport::TestGame::Headless();
        o.autoplay = true;
        o.seconds = seconds;
        o.scene = scene;
        o.prefsPath = dir.File("prefs.db");
        o.eventsLog = log;
        o.sim = std::move(sims);
        testsupport::TestGame g(Program(), o);
        g.Seconds(seconds);
    }
    std::vector<ordered_json> records;
    std::ifstream in(log);
    EXPECT_TRUE(in.good()) << log << " was not written";
    for (std::string line; std::getline(in, line);) {
        auto j = ordered_json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        if (!j.is_discarded()) records.push_back(std::move(j));
    }
    return records;
}

bool Is(const ordered_json& r, const char* backend, const char* kind) {
    return r["backend"] == backend && r["kind"] == kind;
}

// An event the tracker sent: a Firebase event or a GameAnalytics design event.
bool TrackerEvent(const ordered_json& r) {
    return Is(r, "firebase", "event") || Is(r, "gameanalytics", "design");
}

std::string Name(const ordered_json& r) {
    return r["name"].get<std::string>();
}

struct Schema {
    std::vector<std::string> keys;
    std::vector<std::string> types;
};

const std::map<std::string, Schema>& Schemas() {
    static const std::map<std::string, Schema> schemas = [] {
        const Schema impression{
            {"level", "currencyBalanceCash", "playtime", "revenue", "network", "adCount",
             "adTypeCount", "type", "status"},
            {"int", "int", "int", "double", "string", "int", "int", "string", "string"}};
        const Schema level{{"level", "stageID", "currencyBalanceCash", "playtimeTotal",
                            "playTimeSession", "sessionCount", "levelType", "totalLevelsTypePlayed",
                            "itemUsed", "itemUsedCOST", "endReason"},
                           {"int", "int", "int", "int", "int", "int", "string", "int", "string",
                            "string", "string"}};
        std::map<std::string, Schema> m;
        for (const char* s : {"Load", "Show", "Click", "Close", "Complete"})
            m["adImpression_" + std::string(s)] = impression;
        for (const char* s : {"Start", "Complete", "Fail"}) m["level" + std::string(s)] = level;
        m["adShown"] = {{"type", "adUnitId", "network"}, {"string", "string", "string"}};
        m["levelProgression"] = {{"ProgType", "LevelNumber"}, {"string", "string"}};
        m["ad_impression"] = {
            {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"},
            {"string", "string", "string", "string", "double", "string"}};
        return m;
    }();
    return schemas;
}

// Events without parameters, by the names the game builds (placements as the call sites pass
// them; a space may reach Firebase as '_').
const std::regex& PlainNames() {
    static const std::regex names(
        "AdmobInterPlace_(MetaIdle|Meta_End|LoadNext_|retry|WinpanelAd|ReloadAd|AutoAd|"
        "IdleScreenAd)|AdmobInterShown[0-9]+|"
        "MaxRewared(RewardedCashAd|HOverboardAd|PowerUpgradeAd|UnlockVehicle|Skeets|"
        "BuyingitemonAd)|"
        "HalfDistanceCovered[ _][0-9]+|MetaStart_[0-9]+|MetaEndoOnGate[0-9]+|Meta_End[0-9]+|"
        "BuyCashOnAtm|BuyCashOnCashBag|Unlock[A-Za-z0-9_]+|BuildingBuyonCash[A-Za-z0-9_]+|"
        "Enabling_Firebase_[0-9]+_.+");
    return names;
}

bool CurrencyCode(const ordered_json& v) {
    return v.is_string() && std::regex_match(v.get<std::string>(), std::regex("[A-Z]{3}"));
}

int Count(const std::vector<ordered_json>& records, const std::regex& name) {
    int n = 0;
    for (const auto& r : records)
        if (Is(r, "firebase", "event") && std::regex_match(Name(r), name)) ++n;
    return n;
}

TEST(GameEventLogTest, RacesAndTheTownReportWhatTheCatalogueSays) {
    testsupport::TempDir dir;
    const auto records = Play(dir, 400);
    ASSERT_FALSE(records.empty());
    const double end = records.back()["t"].get<double>();

    std::map<std::string, int> firebase, gameanalytics;  // per name, spaces as '_'
    for (const auto& r : records) {
        if (!TrackerEvent(r)) continue;
        const std::string name = Name(r);
        const ordered_json& params = r["params"];
        if (auto it = Schemas().find(name); it != Schemas().end()) {
            std::vector<std::string> keys, types;
            for (const auto& [k, v] : params.items()) keys.push_back(k);
            for (const auto& [k, v] : r["types"].items()) types.push_back(v.get<std::string>());
            EXPECT_EQ(keys, it->second.keys) << r.dump();
            EXPECT_EQ(types, it->second.types) << r.dump();
        } else if (std::regex_match(name, PlainNames())) {
            EXPECT_TRUE(params.empty()) << r.dump();
        } else if (!(Is(r, "gameanalytics", "design") &&
                     std::regex_match(name, std::regex("(InstallDate|Network|Sessions)_.+")))) {
            ADD_FAILURE() << "not in the catalogue: " << r.dump();
        }
        if (name.rfind("adImpression_", 0) == 0) {
            const std::string status = name.substr(13);
            EXPECT_EQ(params["status"], std::string(1, char(status[0] + 32)) + status.substr(1))
                << r.dump();
            if (status == "Complete")
                EXPECT_GT(params["revenue"].get<double>(), 0) << r.dump();
            else
                EXPECT_EQ(params["revenue"].get<double>(), 0) << r.dump();
        }
        if (name == "ad_impression") {
            EXPECT_GT(params["value"].get<double>(), 0) << r.dump();
            EXPECT_TRUE(CurrencyCode(params["currency"])) << r.dump();
        }
        // Firebase alone gets the revenue, the progression twin and its own start event.
        if (name == "ad_impression" || name == "levelProgression" ||
            name.rfind("Enabling_Firebase_", 0) == 0 ||
            std::regex_match(name, std::regex("(InstallDate|Network|Sessions)_.+")))
            continue;
        std::string key = name;
        for (char& c : key)
            if (c == ' ') c = '_';
        ++(r["backend"] == "firebase" ? firebase : gameanalytics)[key];
    }
    EXPECT_EQ(firebase, gameanalytics) << "each game event goes to both back-ends once";

    // A level completes only after it started, and starts only once before it completes.
    int open = 0;
    for (const auto& r : records) {
        if (!Is(r, "firebase", "event")) continue;
        if (Name(r) == "levelStart") {
            EXPECT_EQ(open, 0) << "a second start at " << r["t"];
            open = r["params"]["stageID"].get<int>();
        } else if (Name(r) == "levelComplete") {
            EXPECT_EQ(open, r["params"]["stageID"].get<int>()) << "at " << r["t"];
            open = 0;
        }
    }

    // Every paid impression of the ad SDKs reaches the tracker, Firebase and SolarEngine once;
    // one that the run's end cut off (its events wait for the game to resume) may be missing.
    std::map<std::string, int> paid, complete;
    int shown = 0, revenue = 0, solar = 0;
    for (const auto& r : records) {
        if (Is(r, "adnetwork", "impression") && r["t"].get<double>() < end - 20) {
            const std::string name = Name(r);
            ++paid[name.substr(name.find('/') + 1)];
        }
        if (Is(r, "firebase", "event") && Name(r) == "adImpression_Complete")
            ++complete[r["params"]["type"].get<std::string>()];
        if (Is(r, "firebase", "event") && Name(r) == "adShown") ++shown;
        if (Is(r, "firebase", "event") && Name(r) == "ad_impression") ++revenue;
        if (Is(r, "solarengine", "impression")) {
            ++solar;
            EXPECT_GT(r["params"]["ad_ecpm"].get<double>(), 0) << r.dump();
            EXPECT_TRUE(CurrencyCode(r["params"]["currency_type"])) << r.dump();
        }
    }
    for (const auto& [type, n] : paid) EXPECT_GE(complete[type], n) << type;
    int completes = 0;
    for (const auto& [type, n] : complete) completes += n;
    EXPECT_EQ(shown, completes);
    EXPECT_EQ(revenue, completes);
    EXPECT_EQ(solar, completes);

    // A rewarded ad closes before the next is shown, and pays at most one reward.
    for (const char* network : {"admob/rewarded", "applovin/rewarded"}) {
        bool up = false;
        int rewards = 0;
        for (const auto& r : records) {
            if (r["backend"] != "adnetwork" || r["name"] != network) continue;
            if (r["kind"] == "show") {
                EXPECT_FALSE(up) << network << " shown over another at " << r["t"];
                up = true;
                rewards = 0;
            } else if (r["kind"] == "reward") {
                EXPECT_EQ(++rewards, 1) << network << " at " << r["t"];
            } else if (r["kind"] == "close") {
                up = false;
            }
        }
    }

    // The install date of a headless run is the same whatever the day (its clock is simulated).
    for (const auto& r : records)
        if (Is(r, "firebase", "user_property") && Name(r) == "InstallDate") {
            EXPECT_EQ(r["params"]["value"], "12/24/2026 00:00:00");
        }

    // The run covered what it checks: races, the town visits, both kinds of full-screen ad.
    EXPECT_GE(Count(records, std::regex("levelComplete")), 5);
    EXPECT_GE(Count(records, std::regex("MetaStart_[0-9]+")), 1);
    // Every visit ends once; the run's end may cut the last one short.
    const int visits = Count(records, std::regex("MetaStart_[0-9]+"));
    const int ends = Count(records, std::regex("Meta_End[0-9]+"));
    EXPECT_TRUE(ends == visits || ends == visits - 1) << visits << " visits, " << ends << " ends";
    EXPECT_GE(Count(records, std::regex("AdmobInterPlace_.+")), 3);
    EXPECT_GE(Count(records, std::regex("MaxRewared.+")), 2);
    EXPECT_GE(Count(records, std::regex("HalfDistanceCovered_[0-9]+")), 5);
}

TEST(GameEventLogTest, TheDinoRaceSendsNothing) {
    testsupport::TempDir dir;
    const auto records = Play(dir, 40, {}, BuildIndex(SceneId::DinoRace));
    EXPECT_TRUE(records.empty()) << records.front().dump();
}

// Which ad requests go out non-personalised: each network's loads, by where the device is and
// what the consent form was answered. MAX starts before the form is answered, so its first
// requests in a consent region go without personal data even when the answer is yes.
struct ConsentCase {
    const char* name;
    Sims sims;
    bool admobMarked;     // every AdMob request non-personalised (else none)
    bool firstMaxMarked;  // MAX's first requests
    bool laterMaxMarked;  // MAX's requests after the answer
};
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsentRequestTest : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(ConsentRequestTest, AdRequestsFollowTheAnswer) {
    const ConsentCase& c = GetParam();
    testsupport::TempDir dir;
    const auto records = Play(dir, 120, c.sims);
    double answeredAt = 0;
    for (const auto& r : records)
        if (r["backend"] == "adnetwork" && (r["name"] == "ump/form" || r["name"] == "ump/update"))
            answeredAt = r["t"].get<double>();
    int admob = 0, maxFirst = 0, maxLater = 0;
    for (const auto& r : records) {
        if (r["backend"] != "adnetwork" || (r["kind"] != "load" && r["kind"] != "refresh"))
            continue;
        const bool marked = r["params"].contains("nonPersonalised");
        if (marked) {
            EXPECT_EQ(r["params"]["nonPersonalised"], true) << r.dump();
        }
        const std::string name = Name(r);
        if (name.rfind("admob/", 0) == 0) {
            ++admob;
            EXPECT_EQ(marked, c.admobMarked) << r.dump();
        } else if (r["t"].get<double>() < answeredAt + 1.5) {
            // Requested before the answer (a MAX load takes a second).
            ++maxFirst;
            EXPECT_EQ(marked, c.firstMaxMarked) << r.dump();
        } else {
            ++maxLater;
            EXPECT_EQ(marked, c.laterMaxMarked) << r.dump();
        }
    }
    EXPECT_GE(admob, 3);
    EXPECT_GE(maxLater, 3);
}

// With AppLovin filling nothing, the race's banner requests turn to AdMob; AdMob asks for no ad
// while the consent form waits for its answer, nor in a run whose consent update failed.
TEST(GameEventLogTest, AdmobRequestsNothingBeforeConsent) {
    struct Case {
        const char* name;
        Sims sims;
    };
    const Case cases[] = {
        {"FormUnanswered",
         {{"ump.geography", "EEA"}, {"ump.formSeconds", "90"}, {"applovin.profile", "nofill"}}},
        {"UpdateFailed", {{"ump.updateError", "2"}, {"applovin.profile", "nofill"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const auto records = Play(dir, 120, c.sims);
        double consentAt = 1e9;
        int requests = 0;
        for (const auto& r : records) {
            if (r["backend"] != "adnetwork") continue;
            if (r["name"] == "ump/form") consentAt = r["t"].get<double>();
            if (Name(r).rfind("admob/", 0) == 0 && r["t"].get<double>() < consentAt) {
                ADD_FAILURE() << "before consent: " << r.dump();
            }
            if (Name(r).rfind("applovin/", 0) == 0) ++requests;
        }
        EXPECT_GE(requests, 10);  // the banner was asked for all along
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentRequestTest,
    ::testing::Values(ConsentCase{"OutsideConsentRegions", {}, false, false, false},
                      ConsentCase{"Consented",
                                  {{"ump.geography", "EEA"}, {"ump.formAnswer", "consent"}},
                                  false,
                                  true,
                                  false},
                      ConsentCase{"Declined",
                                  {{"ump.geography", "EEA"}, {"ump.formAnswer", "decline"}},
                                  true,
                                  true,
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
