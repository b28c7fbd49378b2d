#pragma once
// The ads layer as the loader scene sets it up: one object with the facade, both network
// adapters and the events tracker, on a fresh engine with an in-memory preference store, the
// simulated SDKs made quick, and captures of log lines and of what every back-end received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "monetization/ads/AdNetworkAdmob.h"
#include "monetization/ads/AdNetworkAppLovin.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/settings/AdsSetting.h"
#include "sdk/common/EventLog.h"
#include "sdk/sim/AdSimConfig.h"
#include "tests/support/TestEngine.h"

namespace adstest {

using Monetization::AdsManagement::AdNetworkAdmob;
using Monetization::AdsManagement::AdNetworkAppLovin;
using Monetization::AdsManagement::AdSdkType;
using Monetization::AdsManagement::AdsManager;
using Monetization::AdsManagement::AdsSetting;
using Monetization::EventsTracking::EventsTracker;

// Ad units of the tests (the MAX ones are the simulated ids of the shipped settings).
inline const std::string kBanner = "ca-app-pub-3940256099942544/6300978111";
inline const std::string kInter = "ca-app-pub-3940256099942544/1033173712";
inline const std::string kRewarded = "ca-app-pub-3940256099942544/5224354917";
inline const std::string kAppOpen = "ca-app-pub-3940256099942544/3419835294";
inline const std::string kMrec = "admob-mrec-unit";
inline const std::string kMaxBanner = "sim-max-banner";
inline const std::string kMaxInter = "sim-max-interstitial";
inline const std::string kMaxRewarded = "sim-max-rewarded";
inline const std::string kMaxMrec = "sim-max-mrec";

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The loader's ads object. Call again to create the copy a later loader visit makes.
    AdsManager* CreateAds();
    // CreateAds, then enough real time for every SDK to start and fill once.
    AdsManager* StartUp(double seconds = 3.5);

    void Frames(int n) { engine_->Frames(n); }
    void Seconds(double s) { engine_->Seconds(s); }
    engine::Engine& engine() { return engine_->engine(); }
    // A second launch on the same preference file (UseFilePrefs first).
    void UseFilePrefs();
    void Relaunch();

    // Settings of the simulated SDKs; apply changes with ApplySim().
    sdk::sim::AdSimSettings sim;
    void ApplySim();
    // A network that never fills (no fill on every unit of it).
    void NoFill(bool admob, bool max);

    // Log lines of the run so far.
    engine::LogCapture& log() { return *log_; }
    bool Logged(const std::string& line) const { return log_->Contains(line); }
    size_t LogCount(const std::string& line) const { return log_->Count(line); }
    // Records of one back-end (and kind, and name) in the event log.
    std::vector<sdk::EventRecord> Records(std::string_view backend, std::string_view kind = {},
                                          std::string_view name = {}) const;
    size_t Count(std::string_view backend, std::string_view kind, std::string_view name) const {
        return Records(backend, kind, name).size();
    }
    // Firebase events by name.
    size_t FirebaseEvents(std::string_view name) const { return Count("firebase", "event", name); }
    void ClearCaptures();

    // Showing a full-screen ad: the frame that asked, then frames until it closes.
    void RunUntilNoFullScreen(double maxSeconds = 60);

    AdsSetting settings;
    AdsManager* ads = nullptr;
    AdNetworkAdmob* admob = nullptr;
    AdNetworkAppLovin* applovin = nullptr;
    EventsTracker* tracker = nullptr;

private:
    bool filePrefs_ = false;
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::TestEngine> engine_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<sdk::EventLogCapture> events_;
    void Prepare();
};

// A string field of a record's params ("" when missing or of another type).
std::string Param(const sdk::EventRecord& r, std::string_view name);
double NumberParam(const sdk::EventRecord& r, std::string_view name);

}  // namespace adstest
