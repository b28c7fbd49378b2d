/*
 * Turns JSON text into an AdsSetting record, all or nothing. LoadAdsSetting reads the file and
 * hands the text to ParseAdsSetting, which looks up each key in the Fields table, lets Reader
 * check and convert the value into a working copy, then runs CheckValues and applies the SDK key
 * from the environment. Field problems are collected rather than stopping at the first, each with
 * the source name and a JSON pointer, and the caller's record is replaced only when there are
 * none.
 */
#include "monetization/settings/AdsSetting.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/data/JsonFile.h"
#include "engine/platform/InputFile.h"

namespace Monetization::AdsManagement {

// Points the four formats that have a network choice at one SDK. The ad unit ids are left alone,
// so that SDK needs its own ids configured.
void AdsSetting::OverrideAllPrioritiesTo(AdSdkType prioritySdk) {
    bannerAdSdkType = prioritySdk;
    mrecAdSdkType = prioritySdk;
    interstitialAdPriority = prioritySdk;
    rewardedAdPriority = prioritySdk;
}

namespace {

using json = nlohmann::ordered_json;

// Converts one JSON value at a time. The type of the target field chooses the Read overload, and a
// failed read adds a problem and leaves that field untouched. The errors vector is held by
// reference, so it has to outlive the Reader.
struct Reader {
    std::string source;
    std::vector<std::string>& errors;

    void Fail(const std::string& pointer, const std::string& problem) {
        errors.push_back(source + ": " + pointer + ": " + problem);
    }
    static std::string TypeName(const json& v) { return v.type_name(); }

    // Nothing is coerced: 0, 1 and the string "true" are all refused for a boolean.
    void Read(const json& v, const std::string& p, bool& out) {
        if (!v.is_boolean()) return Fail(p, "expected a boolean, found " + TypeName(v));
        out = v.get<bool>();
    }
    void Read(const json& v, const std::string& p, int32_t& out) {
        if (!v.is_number_integer()) return Fail(p, "expected an integer, found " + TypeName(v));
        // Taken as 64-bit before the range test, so 3000000000 is reported instead of wrapping to
        // a negative number. A value written as 3.0 was refused above, because it is parsed as
        // floating point.
        const auto n = v.get<long long>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return Fail(p, "integer out of the 32-bit range");
        out = static_cast<int32_t>(n);
    }
    void Read(const json& v, const std::string& p, float& out) {
        if (!v.is_number()) return Fail(p, "expected a number, found " + TypeName(v));
        const double d = v.get<double>();
        // Checked before narrowing, because a value such as 1e39 doesn't fit a float. Integers are
        // accepted here too, so 30 is a valid time.
        if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max())
            return Fail(p, "number out of the 32-bit float range");
        out = static_cast<float>(d);
    }
    void Read(const json& v, const std::string& p, std::string& out) {
        if (!v.is_string()) return Fail(p, "expected a string, found " + TypeName(v));
        out = v.get<std::string>();
    }
    void Read(const json& v, const std::string& p, std::vector<std::string>& out) {
        if (!v.is_array()) return Fail(p, "expected an array of strings, found " + TypeName(v));
        std::vector<std::string> items;
        // Each bad element gets its own problem, for instance at /bannerIds/1, and the target
        // changes only if none was bad, so a partly read list is never stored.
        bool good = true;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) {
                Fail(p + "/" + std::to_string(i), "expected a string, found " + TypeName(v[i]));
                good = false;
                continue;
            }
            items.push_back(v[i].get<std::string>());
        }
        if (good) out = std::move(items);
    }
    template <DescribedEnum E>
    void Read(const json& v, const std::string& p, E& out) {
        // An enumeration may be given as a number or a name: for bannerAdSdkType both 1 and
        // "Admob" select Admob, while 7 fails with "expected Applovin 0, Admob 1".
        if (v.is_number_integer()) {
            if (auto e = EnumFromValue<E>(v.get<long long>())) {
                out = *e;
                return;
            }
            return Fail(p, "unknown value " + v.dump() + " (expected " + Members<E>() + ")");
        }
        if (v.is_string()) {
            if (auto e = EnumFromName<E>(v.get<std::string>())) {
                out = *e;
                return;
            }
            return Fail(p, "unknown value " + v.dump() + " (expected " + Members<E>() + ")");
        }
        Fail(p, "expected an enumeration number or name, found " + TypeName(v));
    }
    template <DescribedEnum E>
    static std::string Members() {
        std::string s;
        for (const auto& [value, name] : EnumTraits<E>::entries) {
            if (!s.empty()) s += ", ";
            s += std::string(name) + " " + std::to_string(static_cast<long long>(value));
        }
        return s;
    }
};

using FieldReader = std::function<void(Reader&, const json&, const std::string&, AdsSetting&)>;

// Binds a file key to a record member. T is deduced from the member pointer and picks the Read
// overload inside the lambda; std::function then hides T, so fields of different types fit in one
// list.
template <class T>
std::pair<std::string_view, FieldReader> Field(std::string_view name, T AdsSetting::*member) {
    return {name, [member](Reader& r, const json& v, const std::string& p, AdsSetting& s) {
                r.Read(v, p, s.*member);
            }};
}

// The list of accepted keys, built once on first use. The key of a record field without an entry
// here is reported as unknown, so a new field needs a line in this table. The names are views, so
// they must be literals or otherwise outlive the list.
const std::vector<std::pair<std::string_view, FieldReader>>& Fields() {
    static const std::vector<std::pair<std::string_view, FieldReader>> fields = {
        Field("bannerIds", &AdsSetting::bannerIds),
        Field("mrecIds", &AdsSetting::mrecIds),
        Field("interstitialIds", &AdsSetting::interstitialIds),
        Field("rewardedIds", &AdsSetting::rewardedIds),
        Field("appOpenIds", &AdsSetting::appOpenIds),
        Field("maxSDKKey", &AdsSetting::maxSDKKey),
        Field("maxBanner", &AdsSetting::maxBanner),
        Field("maxInterstitial", &AdsSetting::maxInterstitial),
        Field("maxRewarded", &AdsSetting::maxRewarded),
        Field("maxMrecId", &AdsSetting::maxMrecId),
        Field("maxTestGoogleAdvIds", &AdsSetting::maxTestGoogleAdvIds),
        Field("admobBannerSize", &AdsSetting::admobBannerSize),
        Field("admobBannerPos", &AdsSetting::admobBannerPos),
        Field("admobMrecPos", &AdsSetting::admobMrecPos),
        Field("applovinBannerPos", &AdsSetting::applovinBannerPos),
        Field("applovinMrecPos", &AdsSetting::applovinMrecPos),
        Field("useCustomApplovinMrecPos", &AdsSetting::useCustomApplovinMrecPos),
        Field("screenRectPointX", &AdsSetting::screenRectPointX),
        Field("screenRectPointY", &AdsSetting::screenRectPointY),
        Field("debugLogs", &AdsSetting::debugLogs),
        Field("showDebugOnToast", &AdsSetting::showDebugOnToast),
        Field("interstitialGap", &AdsSetting::interstitialGap),
        Field("IdleAdTime", &AdsSetting::IdleAdTime),
        Field("AdsCheckingTime", &AdsSetting::AdsCheckingTime),
        Field("PlayIdleInterstital", &AdsSetting::PlayIdleInterstital),
        Field("showMediationOn2Gb", &AdsSetting::showMediationOn2Gb),
        Field("autoplayInterstitial", &AdsSetting::autoplayInterstitial),
        Field("showAppOpenOnLoad", &AdsSetting::showAppOpenOnLoad),
        Field("showBannerOnLoad", &AdsSetting::showBannerOnLoad),
        Field("testAds", &AdsSetting::testAds),
        Field("AllowtoCheckRewardedad", &AdsSetting::AllowtoCheckRewardedad),
        Field("blockInterstitials", &AdsSetting::blockInterstitials),
        Field("blockBanner", &AdsSetting::blockBanner),
        Field("bannerAdSdkType", &AdsSetting::bannerAdSdkType),
        Field("useAdmobCollapsableBanner", &AdsSetting::useAdmobCollapsableBanner),
        Field("mrecAdSdkType", &AdsSetting::mrecAdSdkType),
        Field("interstitialAdPriority", &AdsSetting::interstitialAdPriority),
        Field("rewardedAdPriority", &AdsSetting::rewardedAdPriority),
        Field("showConsentMsg", &AdsSetting::showConsentMsg),
        Field("tagForUnderAgeOfConsent", &AdsSetting::tagForUnderAgeOfConsent),
        Field("debugGeography", &AdsSetting::debugGeography),
        Field("eventsSdkType", &AdsSetting::eventsSdkType),
        Field("showLogsOnEditor", &AdsSetting::showLogsOnEditor),
        Field("showLogsOnDevice", &AdsSetting::showLogsOnDevice),
        Field("showLogsOnAndroidToast", &AdsSetting::showLogsOnAndroidToast),
        Field("userCashPref", &AdsSetting::userCashPref),
        Field("soundSettingsPref", &AdsSetting::soundSettingsPref),
        Field("musicSettingPref", &AdsSetting::musicSettingPref),
        Field("hapticSettingPref", &AdsSetting::hapticSettingPref),
        Field("userLevPref", &AdsSetting::userLevPref),
        Field("adLoadingIcon", &AdsSetting::adLoadingIcon),
        Field("UseSolarEngine", &AdsSetting::UseSolarEngine),
        Field("SolorEnginAppKey", &AdsSetting::SolorEnginAppKey),
    };
    return fields;
}

// Escapes a key for use in a JSON pointer: a/b~c becomes a~1b~0c. Going one character at a time
// keeps an inserted ~ from being escaped again.
std::string EscapePointerToken(std::string_view key) {
    std::string s;
    for (char c : key) {
        if (c == '~')
            s += "~0";
        else if (c == '/')
            s += "~1";
        else
            s += c;
    }
    return s;
}

// What the record's types allow but a running game cannot use. Only fields the file names are
// checked, and a field whose type was wrong has its problem already.
void CheckValues(Reader& reader, const json& root, const AdsSetting& record) {
    auto given = [&root](const char* key) { return root.contains(key); };
    // A key in this file would be committed with it; it comes from the environment only.
    if (given("maxSDKKey") && root["maxSDKKey"].is_string() && !record.maxSDKKey.empty())
        reader.Fail("/maxSDKKey",
                    "the SDK key is not kept in this file; set MORPHWAY_MAX_SDK_KEY instead");
    // Zero is allowed; -5 for interstitialGap is reported at /interstitialGap.
    const std::pair<const char*, double> seconds[] = {
        {"interstitialGap", record.interstitialGap},
        {"IdleAdTime", record.IdleAdTime},
        {"AdsCheckingTime", record.AdsCheckingTime},
    };
    for (const auto& [key, value] : seconds)
        if (given(key) && root[key].is_number() && value < 0)
            reader.Fail(std::string("/") + key, "a time in seconds cannot be negative");
    // An empty string passes the type check, yet settings left empty would all share one nameless
    // key.
    const std::pair<const char*, const std::string*> prefKeys[] = {
        {"userCashPref", &record.userCashPref},
        {"soundSettingsPref", &record.soundSettingsPref},
        {"musicSettingPref", &record.musicSettingPref},
        {"hapticSettingPref", &record.hapticSettingPref},
        {"userLevPref", &record.userLevPref},
    };
    for (const auto& [key, value] : prefKeys)
        if (given(key) && root[key].is_string() && value->empty())
            reader.Fail(std::string("/") + key, "a preference key cannot be empty");
}

}  // namespace

// Changes out only on complete success; otherwise the result lists the problems found. Fields that
// the text omits keep the values out had on entry, so the caller should pass a record that already
// holds the wanted defaults.
AdsSettingLoadResult ParseAdsSetting(const std::string& jsonText, const std::string& sourceName,
                                     AdsSetting& out) {
    AdsSettingLoadResult result;
    Reader reader{sourceName, result.errors};
    engine::DataErrors parse;
    // A first pass for error reporting: a problem with the text itself ends the call before any
    // field is read.
    if (!engine::JsonFile::Parse(jsonText, sourceName, parse)) {
        for (const engine::DataProblem& p : parse.problems()) {
            // A syntax error only by its position: the parser's own message quotes the input
            // near the fault, which may be the SDK key.
            if (p.where.rfind("line ", 0) == 0)
                reader.Fail("", "not valid JSON (syntax error at " + p.where + ")");
            else
                reader.Fail(p.where, p.message);
        }
        return result;
    }
    // Read again in the file's order, which the problems are listed in; the text is sound.
    json root = json::parse(jsonText, nullptr, false);
    // Valid JSON may still be an array or a plain value, while the field loop needs keys and
    // values.
    if (!root.is_object()) {
        reader.Fail("", "expected an object, found " + std::string(root.type_name()));
        return result;
    }
    // The work is done on a copy, so a problem found late can't leave the caller with half of the
    // new values.
    AdsSetting record = out;
    for (const auto& [key, value] : root.items()) {
        const std::string pointer = "/" + EscapePointerToken(key);
        // A prefix test, so several notes with different keys can sit in one object, such as
        // _comment and _comment_ids.
        if (key.starts_with("_comment")) continue;  // authors' notes
        bool known = false;
        for (const auto& [name, read] : Fields()) {
            if (name == key) {
                read(reader, value, pointer, record);
                known = true;
                break;
            }
        }
        // A misspelt key fails the load, so a setting can't be lost without notice.
        if (!known) reader.Fail(pointer, "unknown field");
    }
    CheckValues(reader, root, record);
    // Applied after CheckValues: with an empty maxSDKKey in the file, an earlier assignment would
    // make that check blame the file for the environment's key. An unset or empty variable keeps
    // the record's value.
    if (const char* key = std::getenv("MORPHWAY_MAX_SDK_KEY"); key && *key) record.maxSDKKey = key;
    if (result.errors.empty()) {
        out = std::move(record);
        result.ok = true;
    }
    return result;
}

AdsSettingLoadResult LoadAdsSetting(const std::string& path, AdsSetting& out) {
    constexpr size_t kMaxBytes = 1u << 20;  // a record of a few dozen fields
    std::string text, detail;
    const auto status = engine::InputFile::ReadAll(path, kMaxBytes, text, detail);
    // A failed read yields one problem that names the path, and out is not touched.
    if (status != engine::InputFile::Status::Read) {
        AdsSettingLoadResult result;
        result.errors.push_back(path + ": " +
                                engine::InputFile::Describe(status, detail, kMaxBytes));
        return result;
    }
    return ParseAdsSetting(text, path, out);
}

}  // namespace Monetization::AdsManagement
