/*
 * Keeps one settings record for the process, with a separate flag so that "not read yet" and
 * "read, but no record" stay distinct. The first Get or a Set settles what later Get calls return,
 * whatever path they pass, until the static reset clears both variables.
 */
#include "monetization/ads/AdsSettingsAsset.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "sdk/common/SimConfig.h"

namespace Monetization::AdsManagement {
namespace {
std::unique_ptr<AdsSetting> g_record;
bool g_loaded = false;
engine::StaticReset::Entry g_reset{"AdsSettingsAsset", [] {
                                       g_record.reset();
                                       g_loaded = false;
                                   }};
}  // namespace

AdsSetting* AdsSettingsAsset::Get(const std::string& path) {
    if (g_loaded) return g_record.get();
    // Raised before the read, so a failed load is remembered as null and is not retried.
    g_loaded = true;
    auto record = std::make_unique<AdsSetting>();
    const std::string file =
        path.empty() ? sdk::SimConfig::Current().run.dataDir + "/ads_settings.json" : path;
    const AdsSettingLoadResult result = LoadAdsSetting(file, *record);
    if (!result.ok) {
        for (const auto& e : result.errors) engine::Debug::LogError(e);
        return nullptr;
    }
    g_record = std::move(record);
    return g_record.get();
}

void AdsSettingsAsset::Set(const AdsSetting* record) {
    g_loaded = true;
    // Stores a copy, so the caller keeps its own record. The previous one is freed, which ends
    // pointers from an earlier Get.
    g_record = record ? std::make_unique<AdsSetting>(*record) : nullptr;
}

}  // namespace Monetization::AdsManagement
