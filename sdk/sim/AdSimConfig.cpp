/*
 * Turns the JSON sections for the two ad networks and the consent flow into typed settings held in
 * one process-wide object. Registration gives sdk::SimConfig a reader per section; a reader starts
 * from the defaults, checks what it reads and returns a function that stores the result under the
 * mutex. Parsing and storing are thus separate steps, and a key left out goes back to its default
 * instead of keeping an earlier value. The lookup methods then answer per ad unit or per kind,
 * falling back to the network's value or to the caller's.
 */
#include "sdk/sim/AdSimConfig.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "sdk/common/SectionReader.h"
#include "sdk/common/SimConfig.h"

namespace sdk::sim {
namespace {

using nlohmann::json;

// The "admob", "applovin" and "ump" sections of sdk::SimConfig: its loads and its reset (to
// defaults) store them here through the registered section readers.
AdSimSettings& Stored() {
    static AdSimSettings s = AdSimSettings::Defaults();
    return s;
}

// Held while the settings are replaced. It is not recursive, so code holding it must not call
// Configure(). Being a function-local static, it is ready even for start-up code that runs before
// this file's globals are set.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

// The keys accepted under "paid", for both networks; Finish() reports any other.
const std::vector<std::string_view> kKinds = {"banner", "mrec", "interstitial", "rewarded",
                                              "appOpen"};
// Must list the same names as ProfilesFor: a profile added only there is rejected when ReadNetwork
// checks the section.
const std::vector<std::string_view> kProfiles = {
    "normal", "nofill", "slowfill", "failing", "earlyclose", "norewards", "rewardafterclose"};

// Reads an object inside a section (fullScreen, paid, one unit) and reports its problems through
// the section's reader with their full path ("/admob/fullScreen/closePolicy: ...").
class NestedReader {
public:
    NestedReader(SectionReader& parent, std::string path, const json& value)
        : parent_(parent), path_(std::move(path)), value_(value) {
        // Null counts as an empty object and changes nothing. Any other type is reported once
        // here; Raw then finds no keys, so the reads that follow stay quiet.
        if (!value_.is_object() && !value_.is_null())
            parent_.Fail(path_, std::string("expected an object, found ") + value_.type_name());
    }
    // Notes the key as known even when it is absent, which is what Finish() relies on. A key
    // present with the value null gives a pointer to a null JSON value, not nullptr, so Number and
    // OneOf report it while Code takes it as "none".
    const json* Raw(std::string_view key) {
        seen_.insert(std::string(key));
        if (!value_.is_object()) return nullptr;
        auto it = value_.find(std::string(key));
        return it == value_.end() ? nullptr : &*it;
    }
    void Fail(std::string_view key, const std::string& problem) {
        parent_.Fail(path_ + "/" + std::string(key), problem);
    }
    void Number(std::string_view key, double& out, double min, double max) {
        const json* v = Raw(key);
        if (!v) return;
        if (!v->is_number())
            return Fail(key, std::string("expected a number, found ") + v->type_name());
        const double d = v->get<double>();
        // NaN would pass both comparisons, hence the isfinite test. The bounds themselves are
        // allowed: with 0 to 1, a value of 1 is stored, while 1.5 is reported and leaves out as it
        // was.
        if (!std::isfinite(d) || d < min || d > max)
            return Fail(key, "value " + v->dump() + " outside " + json(min).dump() + " to " +
                                 json(max).dump());
        out = d;
    }
    // The match is exact, including case: "early" is taken, "Early" is reported with the list of
    // allowed words. On a missing or unknown value out keeps what the caller put there.
    void OneOf(std::string_view key, std::string& out,
               const std::vector<std::string_view>& allowed) {
        const json* v = Raw(key);
        if (!v) return;
        std::string list;
        for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        if (v->is_string())
            for (auto a : allowed)
                if (a == v->get<std::string>()) {
                    out = std::string(a);
                    return;
                }
        Fail(key, "unknown value " + v->dump() + " (expected one of " + list + ")");
    }
    // Call it after the last read: a key not yet asked for would be reported as unknown. Keys
    // starting with "_comment" are let through so that the file can carry notes.
    void Finish() {
        if (!value_.is_object()) return;
        for (const auto& [key, v] : value_.items())
            if (!seen_.contains(key) && !key.starts_with("_comment")) Fail(key, "unknown setting");
    }

private:
    SectionReader& parent_;
    std::string path_;
    // A reference, so the JSON value must outlive the reader.
    const json& value_;
    std::set<std::string, std::less<>> seen_;
};

// An error code, or null for none.
template <class Reader>
void Code(Reader& r, std::string_view key, std::optional<int>& out) {
    const json* raw = r.Raw(key);
    if (!raw) return;
    if (raw->is_null()) {
        out.reset();
        return;
    }
    if (!raw->is_number_integer() || std::abs(raw->get<long long>()) > 1000000) {
        r.Fail(key, "expected an error code or null, found " + raw->dump());
        return;
    }
    out = static_cast<int>(raw->get<long long>());
}

// The fault profiles: each is the settings it stands for, laid over the file's by
// sdk::SimConfig (an explicit --sim key still wins).
json ProfilesFor(bool max) {
    // "normal" is written as json::object() because it changes nothing but must still be an
    // object. The load failure code differs by network, so "failing" gives -5001 for MAX and 2 for
    // AdMob.
    return json{
        {"normal", json::object()},
        {"nofill", {{"fillRate", 0}}},
        {"slowfill", {{"loadSeconds", 12}}},
        {"failing", {{"failError", max ? -5001 : 2}}},
        {"earlyclose", {{"fullScreen", {{"closePolicy", "early"}, {"closeAfterSeconds", 3}}}}},
        {"norewards", {{"fullScreen", {{"rewardTiming", "never"}}}}},
        {"rewardafterclose", {{"fullScreen", {{"rewardTiming", "afterClose"}}}}},
    };
}

void ReadFullScreen(NestedReader& r, FullScreenBehaviour& fs) {
    r.Number("interstitialSeconds", fs.interstitialSeconds, 0.1, 3600);
    r.Number("rewardedSeconds", fs.rewardedSeconds, 0.1, 3600);
    r.Number("appOpenSeconds", fs.appOpenSeconds, 0.1, 3600);
    r.Number("skipAfterSeconds", fs.skipAfterSeconds, 0, 3600);
    r.Number("closeAfterSeconds", fs.closeAfterSeconds, 0, 3600);
    r.Number("lingerSeconds", fs.lingerSeconds, 0, 60);
    // Seeding the string with the current value makes an absent or rejected key convert back to
    // the same enumerator. This works only while ToString, the allowed words and the conversion
    // below agree; a word missing from the conversion would silently become BeforeClose.
    // closePolicy follows the same pattern, with Watch as its last case.
    std::string timing = ToString(fs.rewardTiming);
    r.OneOf("rewardTiming", timing, {"beforeClose", "afterClose", "never"});
    fs.rewardTiming = timing == "afterClose" ? RewardTiming::AfterClose
                      : timing == "never"    ? RewardTiming::Never
                                             : RewardTiming::BeforeClose;
    std::string policy = ToString(fs.closePolicy);
    r.OneOf("closePolicy", policy, {"watch", "early", "manual"});
    fs.closePolicy = policy == "early"    ? ClosePolicy::Early
                     : policy == "manual" ? ClosePolicy::Manual
                                          : ClosePolicy::Watch;
}

NetworkSimConfig ReadNetwork(SectionReader& r, bool max) {
    NetworkSimConfig n = max ? AdSimSettings::Defaults().applovin : AdSimSettings::Defaults().admob;
    // Only checked here: sdk::SimConfig has already laid the profile's settings into the section.
    std::string profile = "normal";
    r.OneOf("profile", profile, kProfiles);
    r.Number("initSeconds", n.initSeconds, 0, 600);
    r.Number("loadSeconds", n.loadSeconds, 0, 600);
    r.Number("fillRate", n.fillRate, 0, 1);
    Code(r, "failError", n.failError);
    // Goes through int because the reader takes one; the upper bound is the largest 32-bit int, so
    // the cast back to unsigned keeps the value.
    int seed = static_cast<int>(n.seed);
    r.Integer("seed", seed, 0, 2147483647);
    n.seed = static_cast<uint32_t>(seed);
    r.String("currency", n.currency);
    // The SDKs report ISO 4217 codes, and the revenue reports pass them on as they are.
    const bool iso =
        n.currency.size() == 3 && std::all_of(n.currency.begin(), n.currency.end(),
                                              [](char c) { return c >= 'A' && c <= 'Z'; });
    if (n.currency.empty())
        r.Fail("currency", "a currency code cannot be empty");
    else if (!iso)
        r.Fail("currency",
               "\"" + n.currency + "\" is not a currency code (three capital letters, as USD)");
    r.Number("clickThroughSeconds", n.clickThroughSeconds, 0, 600);
    r.Number("collapseSeconds", n.collapseSeconds, 0, 600);
    r.Number("bannerRefreshSeconds", n.bannerRefreshSeconds, 0, 3600);
    r.Number("eventJitterSeconds", n.eventJitterSeconds, 0, 60);
    r.Number("appOpenExpiryHours", n.appOpenExpiryHours, 0, 1000);
    if (max) {
        r.StringList("networks", n.networks);
        if (n.networks.empty()) r.Fail("networks", "at least one network name is needed");
        r.Bool("requireSdkKey", n.requireSdkKey);
    } else {
        r.Bool("concurrentCallbacks", n.concurrentCallbacks);
    }
    // Unit entries are keyed by ad unit id.
    if (const json* units = r.Raw("units"); units && !units->is_null()) {
        if (!units->is_object()) {
            r.Fail("units", std::string("expected an object keyed by ad unit id, found ") +
                                units->type_name());
        } else {
            for (const auto& [unit, value] : units->items()) {
                NestedReader u(r, "units/" + unit, value);
                UnitBehaviour b;
                // -1 marks "not given", which works because the allowed range starts at 0. It is
                // set again before loadSeconds; otherwise a unit with only fillRate 0.5 would also
                // get a load time of 0.5 seconds.
                double v = -1;
                u.Number("fillRate", v, 0, 1);
                if (v >= 0) b.fillRate = v;
                v = -1;
                u.Number("loadSeconds", v, 0, 600);
                if (v >= 0) b.loadSeconds = v;
                Code(u, "failError", b.failError);
                u.Finish();
                n.units[unit] = b;
            }
        }
    }
    if (const json* paid = r.Raw("paid"); paid && !paid->is_null()) {
        NestedReader p(r, "paid", *paid);
        for (auto kind : kKinds) {
            // Only the kinds given are replaced, and the others keep their default values. An
            // explicit 0 counts as given, so an impression can be made to pay nothing.
            double v = -1;
            p.Number(kind, v, 0, 1e9);
            if (v >= 0) n.paid[std::string(kind)] = v;
        }
        p.Finish();
    }
    if (const json* fs = r.Raw("fullScreen"); fs && !fs->is_null()) {
        NestedReader f(r, "fullScreen", *fs);
        ReadFullScreen(f, n.fullScreen);
        f.Finish();
    }
    return n;
}

UmpSimConfig ReadUmp(SectionReader& r) {
    UmpSimConfig u;
    r.OneOf("geography", u.geography, {"EEA", "NotEEA"});
    r.Number("updateSeconds", u.updateSeconds, 0, 600);
    r.Number("formSeconds", u.formSeconds, 0, 600);
    r.OneOf("formAnswer", u.formAnswer, {"consent", "decline"});
    Code(r, "updateError", u.updateError);
    Code(r, "formError", u.formError);
    return u;
}

}  // namespace

// Tests whether the unit has a rate, not whether the rate is above zero: a unit set to 0 never
// fills even when the network's rate is 1.
double NetworkSimConfig::FillRateFor(const std::string& unit) const {
    auto it = units.find(unit);
    return it != units.end() && it->second.fillRate ? *it->second.fillRate : fillRate;
}

double NetworkSimConfig::LoadSecondsFor(const std::string& unit) const {
    auto it = units.find(unit);
    return it != units.end() && it->second.loadSeconds ? *it->second.loadSeconds : loadSeconds;
}

// A unit's code wins over the network's. A null in the unit's entry leaves its code unset, so the
// network's code still applies to that unit.
std::optional<int> NetworkSimConfig::FailErrorFor(const std::string& unit) const {
    auto it = units.find(unit);
    if (it != units.end() && it->second.failError) return it->second.failError;
    return failError;
}

// The unit of the result is that of the network's table, so the fallback must be in the same one:
// micro-units for AdMob, dollars for MAX.
double NetworkSimConfig::PaidFor(const std::string& kind, double fallback) const {
    auto it = paid.find(kind);
    return it != paid.end() ? it->second : fallback;
}

AdSimSettings AdSimSettings::Defaults() {
    AdSimSettings s;
    // AdMob values are micro-units per impression, MAX values dollars per impression.
    s.admob.paid = {{"banner", 150},
                    {"mrec", 400},
                    {"interstitial", 4000},
                    {"rewarded", 12000},
                    {"appOpen", 3000}};
    s.applovin.paid = {
        {"banner", 0.0002}, {"mrec", 0.0005}, {"interstitial", 0.005}, {"rewarded", 0.012}};
    // ReadNetwork reports an empty list, so a section without "networks" depends on this entry.
    s.applovin.networks = {"AppLovin"};
    s.applovin.initSeconds = 0.5;
    s.applovin.bannerRefreshSeconds = 30;
    return s;
}

// The reference is to the stored object itself, so settings stored later show through it.
const AdSimSettings& Settings() {
    RegisterAdSimSections();
    return Stored();
}

void Configure(AdSimSettings settings) {
    std::lock_guard lock(Mutex());
    Stored() = std::move(settings);
}

void RegisterAdSimSections() {
    static std::once_flag once;
    // Code run inside this call must not use Settings(), which would enter the same call_once
    // again and deadlock; the readers take AdSimSettings::Defaults() instead.
    std::call_once(once, [] {
        auto network = [](std::string name, bool max) {
            SimConfig::RegisterSection(name, [max](SectionReader& r) {
                // Nothing is stored until the returned function runs, and then only this network's
                // part is replaced. The shared pointer lets copies of that function share one
                // parsed result.
                auto n = std::make_shared<NetworkSimConfig>(ReadNetwork(r, max));
                return std::function<void()>([n, max] {
                    std::lock_guard lock(Mutex());
                    (max ? Stored().applovin : Stored().admob) = *n;
                });
            });
        };
        network("admob", false);
        network("applovin", true);
        SimConfig::RegisterProfiles("admob", ProfilesFor(false));
        SimConfig::RegisterProfiles("applovin", ProfilesFor(true));
        SimConfig::RegisterSection("ump", [](SectionReader& r) {
            auto u = std::make_shared<UmpSimConfig>(ReadUmp(r));
            return std::function<void()>([u] {
                std::lock_guard lock(Mutex());
                Stored().ump = *u;
            });
        });
    });
}

// Registered at start-up so that the first sdk::Install already reads the three sections.
const bool g_sectionsRegistered = (RegisterAdSimSections(), true);

// These words are also the ones the settings file uses, and ReadFullScreen converts them back, so
// renaming one changes what the file may contain.
const char* ToString(RewardTiming t) {
    switch (t) {
        case RewardTiming::BeforeClose:
            return "beforeClose";
        case RewardTiming::AfterClose:
            return "afterClose";
        case RewardTiming::Never:
            return "never";
    }
    return "?";
}

const char* ToString(ClosePolicy p) {
    switch (p) {
        case ClosePolicy::Watch:
            return "watch";
        case ClosePolicy::Early:
            return "early";
        case ClosePolicy::Manual:
            return "manual";
    }
    return "?";
}

}  // namespace sdk::sim
