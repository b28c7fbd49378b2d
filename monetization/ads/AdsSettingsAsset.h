#pragma once
// The authored ads settings record as an asset: loaded once from its file and shared by every
// AdsManager copy for the rest of the process, so run-time writes to it (the gap, the network
// choices) last for the run, as they do on the asset the scene references.
#include <string>

#include "monetization/settings/AdsSetting.h"

namespace Monetization::AdsManagement {

class AdsSettingsAsset {
public:
    // The record of `path` (empty: ads_settings.json in the run's data folder, which the
    // program's command line sets through sdk::ConfigureFromCommandLine), loaded on the first
    // call. A file with problems logs every one of them and gives nullptr (the facade then
    // reports "Ads Settings Reference not Found"); later calls give the same answer without
    // reading again.
    static AdsSetting* Get(const std::string& path = "");
    // Replaces the asset (tests, tools); nullptr clears it.
    static void Set(const AdsSetting* record);
};

}  // namespace Monetization::AdsManagement
