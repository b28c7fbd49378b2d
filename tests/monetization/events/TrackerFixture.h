#pragma once
// A live events tracker on a fresh engine with an in-memory preference store, the ads
// settings it reads, and captures of the log lines and of what the back-ends received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "monetization/events/AdsManagerLink.h"
#include "monetization/events/EventsTracker.h"
#include "monetization/events/FirebaseManager.h"
#include "monetization/settings/AdsSetting.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/SimConfig.h"
#include "tests/support/TestEngine.h"

namespace eventstest {

using Monetization::EventsTracking::EventsTracker;

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<testsupport::TestEngine>();
        if (!persistentPrefs_) engine::PlayerPrefs::OpenInMemory();
        settings.debugLogs = true;
        settings.UseSolarEngine = false;
        Monetization::AdsManagerLink::settings = &settings;
        sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0.1;
        log_ = std::make_unique<engine::LogCapture>();
        events_ = std::make_unique<sdk::EventLogCapture>();
    }
    void TearDown() override {
        events_.reset();
        log_.reset();
        engine_.reset();
        // Let go of a file store before its directory goes.
        engine::PlayerPrefs::OpenInMemory();
    }

    // Preferences in a file, so that a second launch (Relaunch) finds what the first saved.
    void UseFilePrefs() {
        persistentPrefs_ = true;
        engine::PlayerPrefs::Open(dir_.File("prefs.db"));
    }
    // Ends this launch (the tracker is destroyed with the engine) and starts a new one.
    void Relaunch() {
        engine_.reset();
        engine_ = std::make_unique<testsupport::TestEngine>();
        Monetization::AdsManagerLink::settings = &settings;
        sdk::SimConfig::Current().firebase.dependencyCheckSeconds = 0.1;
    }

    // As AdsManager configures it on creation: device logging on unless a test says otherwise.
    EventsTracker* CreateTracker(bool deviceLogs = true) {
        auto* go = engine::GameObject::Create("EventsTracker");
        auto* t = go->AddComponent<EventsTracker>();
        t->SetSettings(EventsTracker::SDKType::GoogleAnalytics, false, deviceLogs, false);
        return t;
    }
    // Firebase through its manager, as the ads start-up routine does, then enough frames for
    // the check and the tracker's waiting steps.
    void StartFirebase(double seconds = 1.0) {
        Monetization::AdsManagement::FirebaseManager::InitFirebase();
        Seconds(seconds);
    }
    // A tracker whose start-up has completed, with the captures cleared.
    EventsTracker* ReadyTracker() {
        EventsTracker* t = CreateTracker();
        Frames(1);
        StartFirebase();
        EXPECT_TRUE(t->startupComplete());
        Clear();
        return t;
    }

    void Frames(int n) { engine_->Frames(n); }
    void Seconds(double s) { engine_->Seconds(s); }
    engine::Engine& engine() { return engine_->engine(); }
    void Clear() {
        log_->Clear();
        events_->Clear();
    }
    engine::LogCapture& log() { return *log_; }
    std::vector<sdk::EventRecord> Of(std::string_view backend, std::string_view kind = {}) {
        return events_->Of(backend, kind);
    }
    std::vector<sdk::EventRecord> Records() { return events_->Records(); }

    Monetization::AdsManagement::AdsSetting settings;

private:
    bool persistentPrefs_ = false;
    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::TestEngine> engine_;
    std::unique_ptr<engine::LogCapture> log_;
    std::unique_ptr<sdk::EventLogCapture> events_;
};

// The names of records, in order.
inline std::vector<std::string> Names(const std::vector<sdk::EventRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.name);
    return out;
}

}  // namespace eventstest
