#include "tests/monetization/ads/AdsFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/common/SimConfig.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/AdSimSystem.h"

namespace adstest {

void AdsTest::SetUp() {
    engine_ = std::make_unique<testsupport::TestEngine>();
    engine::PlayerPrefs::OpenInMemory();
    Prepare();

    settings.bannerIds = {kBanner};
    settings.mrecIds = {kMrec};
    settings.interstitialIds = {kInter};
    settings.rewardedIds = {kRewarded};
    settings.appOpenIds = {kAppOpen};
    settings.maxSDKKey = "test-sdk-key";
    settings.maxBanner = kMaxBanner;
    settings.maxInterstitial = kMaxInter;
    settings.maxRewarded = kMaxRewarded;
    settings.maxMrecId = kMaxMrec;
    settings.debugLogs = true;
    settings.interstitialGap = 30;
    settings.IdleAdTime = 30;
    settings.UseSolarEngine = true;
    settings.SolorEnginAppKey = "test-app-key";

    sim = sdk::sim::AdSimSettings::Defaults();
    for (auto* n : {&sim.admob, &sim.applovin}) {
        n->initSeconds = 0.1;
        n->loadSeconds = 0.4;
        n->fullScreen.interstitialSeconds = 3;
        n->fullScreen.rewardedSeconds = 10;
        n->fullScreen.appOpenSeconds = 3;
        n->fullScreen.skipAfterSeconds = 0;
        n->fullScreen.lingerSeconds = 0.5;
    }
    sim.ump.updateSeconds = 0.1;
    sim.ump.formSeconds = 0.5;
    ApplySim();
}

void AdsTest::Prepare() {
    sdk::sim::AdSimSystem::Install(engine());
    sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0.1;
    sdk::SimConfig::Current().solarengine.startSeconds = 0;
    engine::SystemInfo::SetSystemMemorySizeOverride(4096);
    log_ = std::make_unique<engine::LogCapture>();
    events_ = std::make_unique<sdk::EventLogCapture>();
}

void AdsTest::TearDown() {
    events_.reset();
    log_.reset();
    engine_.reset();
    engine::PlayerPrefs::OpenInMemory();
}

void AdsTest::UseFilePrefs() {
    filePrefs_ = true;
    engine::PlayerPrefs::Open(dir_.File("prefs.db"));
}

void AdsTest::Relaunch() {
    events_.reset();
    log_.reset();
    engine_.reset();
    engine_ = std::make_unique<testsupport::TestEngine>();
    if (!filePrefs_) engine::PlayerPrefs::OpenInMemory();
    Prepare();
    ApplySim();
    ads = nullptr;
    admob = nullptr;
    applovin = nullptr;
    tracker = nullptr;
}

void AdsTest::ApplySim() {
    sdk::sim::Configure(sim);
}

void AdsTest::NoFill(bool onAdmob, bool onMax) {
    if (onAdmob) sim.admob.fillRate = 0;
    if (onMax) sim.applovin.fillRate = 0;
    ApplySim();
}

AdsManager* AdsTest::CreateAds() {
    engine::AwakeBatch batch;
    auto* go = engine::GameObject::Create("AdsManager");
    auto* m = go->AddComponent<AdsManager>();
    auto* a = go->AddComponent<AdNetworkAdmob>();
    auto* l = go->AddComponent<AdNetworkAppLovin>();
    auto* t = go->AddComponent<EventsTracker>();
    m->admob = a;
    m->applovin = l;
    m->adsSettings = &settings;
    m->eventsTracker = t;
    if (!ads) {
        ads = m;
        admob = a;
        applovin = l;
        tracker = t;
    }
    return m;
}

AdsManager* AdsTest::StartUp(double seconds) {
    AdsManager* m = CreateAds();
    Seconds(seconds);
    return m;
}

std::vector<sdk::EventRecord> AdsTest::Records(std::string_view backend, std::string_view kind,
                                               std::string_view name) const {
    std::vector<sdk::EventRecord> out;
    for (auto& r : events_->Of(backend, kind))
        if (name.empty() || r.name == name) out.push_back(r);
    return out;
}

void AdsTest::ClearCaptures() {
    log_->Clear();
    events_->Clear();
}

void AdsTest::RunUntilNoFullScreen(double maxSeconds) {
    Frames(1);
    const double end = engine::Time::realtimeSinceStartup() + maxSeconds;
    while (sdk::sim::AdScreen::FullScreenShowing() && engine::Time::realtimeSinceStartup() < end)
        Frames(1);
    Frames(2);  // the close's events and their hand-over to the main thread
}

std::string Param(const sdk::EventRecord& r, std::string_view name) {
    for (const auto& p : r.params)
        if (p.name == name)
            if (auto* s = std::get_if<std::string>(&p.value)) return *s;
    return {};
}

double NumberParam(const sdk::EventRecord& r, std::string_view name) {
    for (const auto& p : r.params)
        if (p.name == name) {
            if (auto* d = std::get_if<double>(&p.value)) return *d;
            if (auto* i = std::get_if<int64_t>(&p.value)) return static_cast<double>(*i);
        }
    return -1;
}

}  // namespace adstest
