/*
 * Simulates loading, showing and clicking of banners, MRECs, interstitials and rewarded ads, with
 * results from LoadOutcomes and surfaces on AdScreen. The public calls pass a flag to shared
 * helpers, which update one mutex-guarded State and use Later to post what follows. A load's
 * callback looks the ad unit up again, compares its sequence number, stores the result and raises
 * the event once the mutex is released. Initialization has to finish before ads can be created or
 * loaded, and a banner or MREC needs its view before it can be loaded or shown.
 */
#include "sdk/applovin/MaxSdk.h"

#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "sdk/sim/AdEventLog.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/AdSimConfig.h"
#include "sdk/sim/AdSimSystem.h"
#include "sdk/sim/LoadOutcomes.h"
#include "sdk/sim/SimScheduler.h"

namespace sdk::applovin {
namespace {

constexpr const char* kNetwork = "AppLovin MAX";

using AdInfo = MaxSdkBase::AdInfo;
using ErrorInfo = MaxSdkBase::ErrorInfo;

// State of one banner or MREC, from CreateView until DestroyView or a reset. What the game wants
// (wanted) and what has arrived (loaded) are kept apart, because the two can happen in either
// order and the view shows only when both hold.
struct ViewAd {
    uint64_t view = 0;
    bool mrec = false;
    bool loading = false;
    bool loaded = false;
    bool wanted = false;  // ShowBanner/ShowMRec called and not hidden since
    // Set by each successful load and cleared when revenue is reported, so one filled ad pays at
    // most once however often it is hidden and shown.
    bool impressionPending = false;
    // Number of the latest explicit load. Refreshes reuse it, and callbacks carrying an older
    // number stop.
    uint64_t seq = 0;
    AdInfo info;
};

// State of one interstitial or rewarded ad unit. It goes from idle to loading to ready, and back
// to idle when shown. A failed load goes straight back to idle.
struct FullAd {
    bool loading = false;
    bool ready = false;
    uint64_t seq = 0;
    AdInfo info;
};

struct State {
    std::mutex mutex;
    bool initialized = false;
    bool initializing = false;
    std::string key;
    std::vector<std::string> testDevices;
    std::map<std::string, ViewAd> banners, mrecs;
    std::map<std::string, FullAd> inters, rewardeds;
    // Counter behind the creative identifiers, separate from the per-ad seq fields. The reset
    // below leaves it alone, so identifiers don't repeat after a reset.
    uint64_t seq = 0;
};

// A function-local static is built on first use, so the state exists whenever another static
// object or callback first asks for it.
State& S() {
    static State s;
    return s;
}

engine::StaticReset::Entry g_reset{"MaxSdk", [] {
                                       {
                                           std::lock_guard lock(S().mutex);
                                           S().initialized = S().initializing = false;
                                           S().key.clear();
                                           S().testDevices.clear();
                                           S().banners.clear();
                                           S().mrecs.clear();
                                           S().inters.clear();
                                           S().rewardeds.clear();
                                       }
                                       // Runs after the inner block has released the mutex, so
                                       // clearing the handlers doesn't happen under the state
                                       // lock.
                                       MaxSdkCallbacks::ClearAll();
                                   }};

const sim::NetworkSimConfig& Cfg() {
    return sim::Settings().applovin;
}

// Common route for delayed work and events: makes sure something steps the scheduler, adds the
// configured jitter and asks for main-thread delivery. With a jitter setting of 0.2 and a draw of
// 0.5, a delay of 1.0 becomes 1.1 seconds. A setting of zero or less adds nothing and makes no
// draw.
void Later(double seconds, std::function<void()> fn) {
    sim::AdSimSystem::EnsureInstalled();
    if (const double jitter = Cfg().eventJitterSeconds; jitter > 0)
        seconds += sim::LoadOutcomes::Draw("applovin-events", "", Cfg().seed) * jitter;
    sim::SimScheduler::After(seconds, sim::Delivery::Main, std::move(fn));
}

// Maps MAX's format names to the names used for logging and for looking up paid values. A new
// format needs its own branch, because whatever doesn't match is treated as rewarded.
std::string Kind(const std::string& format) {
    if (format == "BANNER") return "banner";
    if (format == "MREC") return "mrec";
    if (format == "INTER") return "interstitial";
    return "rewarded";
}

std::string LogName(const std::string& format) {
    return "applovin/" + Kind(format);
}

// Describes a freshly filled ad. Callers hold the state mutex, which also protects the creative
// counter incremented here.
AdInfo MakeInfo(const std::string& unit, const std::string& format) {
    AdInfo info;
    info.AdUnitIdentifier = unit;
    info.AdFormat = format;
    const auto& networks = Cfg().networks;
    // An empty list leaves NetworkName empty. The test is needed because size() - 1 would wrap
    // around for an empty list.
    if (!networks.empty()) {
        // The draw is scaled to an index: with three networks, 0.5 gives 1.5 and picks index 1. A
        // draw of exactly 1 would give 3, which std::min brings back to the last index, 2.
        const double x = sim::LoadOutcomes::Draw("applovin-network", unit, Cfg().seed);
        info.NetworkName = networks[std::min(
            networks.size() - 1, static_cast<size_t>(x * static_cast<double>(networks.size())))];
    }
    info.NetworkPlacement = "sim-" + unit;
    info.CreativeIdentifier = "sim-creative-" + std::to_string(++S().seq);
    info.Revenue = -1;
    info.RevenuePrecision = "estimated";
    return info;
}

// Works on a copy, so the stored info keeps its revenue of -1 and only the impression record and
// the revenue event carry the amount.
AdInfo Paid(AdInfo info) {
    info.Revenue = Cfg().PaidFor(Kind(info.AdFormat), 0);
    return info;
}

// Builds the error passed to the failure events. Codes without a text of their own still get a
// message: Unspecified becomes "Error -1".
ErrorInfo MakeError(int code) {
    ErrorInfo e;
    e.Code = static_cast<MaxErrorCode>(code);
    switch (code) {
        case 204:
            e.Message = "No Fill";
            break;
        case -1009:
            e.Message = "No Network";
            break;
        case -5001:
            e.Message = "Ad load failed: all networks failed";
            break;
        case -23:
            e.Message = "Attempting to show a fullscreen ad while another fullscreen ad is showing";
            break;
        case -24:
            e.Message = "Attempting to show a fullscreen ad before it is ready";
            break;
        default:
            e.Message = "Error " + std::to_string(code);
            break;
    }
    e.AdLoadFailureInfo = code == -5001 ? "All networks failed to fill" : "";
    return e;
}

// The codes handed over are MAX's own numbers, since an outcome's error goes through MakeError,
// which casts it back to MaxErrorCode.
sim::LoadOutcome NextLoad(const std::string& unit) {
    return sim::LoadOutcomes::Next(
        "applovin", unit, Cfg(),
        {static_cast<int>(MaxErrorCode::Unspecified), static_cast<int>(MaxErrorCode::NoNetwork),
         static_cast<int>(MaxErrorCode::NoFill)});
}

// Guards creating and loading. A refused call is only logged: it isn't queued and raises no event,
// so the game has to repeat it after OnSdkInitializedEvent. ShowFull doesn't use this, because
// there a missing start is reported as a display failure.
bool Ready(const char* what) {
    if (S().initialized) return true;
    engine::Debug::LogWarning(std::string("MAX: ") + what + " before the SDK has started; ignored");
    return false;
}

// ---- banners and MRECs -------------------------------------------------------------------

std::map<std::string, ViewAd>& Views(bool mrec) {
    // Banners and MRECs live in separate maps, so the same ad unit id can have one of each.
    // Callers hold the mutex for as long as they use the map or an iterator into it.
    return mrec ? S().mrecs : S().banners;
}

// This and the next four helpers pick the Banner or MRec event by flag, which lets both formats
// share the view code below.
MaxSdkCallbacks::AdEvent& ViewLoaded(bool m) {
    return m ? MaxSdkCallbacks::MRec::OnAdLoadedEvent : MaxSdkCallbacks::Banner::OnAdLoadedEvent;
}
MaxSdkCallbacks::ErrorEvent& ViewFailed(bool m) {
    return m ? MaxSdkCallbacks::MRec::OnAdLoadFailedEvent
             : MaxSdkCallbacks::Banner::OnAdLoadFailedEvent;
}
MaxSdkCallbacks::AdEvent& ViewPaid(bool m) {
    return m ? MaxSdkCallbacks::MRec::OnAdRevenuePaidEvent
             : MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent;
}
MaxSdkCallbacks::AdEvent& ViewClicked(bool m) {
    return m ? MaxSdkCallbacks::MRec::OnAdClickedEvent : MaxSdkCallbacks::Banner::OnAdClickedEvent;
}
MaxSdkCallbacks::AdEvent& ViewExpanded(bool m) {
    return m ? MaxSdkCallbacks::MRec::OnAdExpandedEvent
             : MaxSdkCallbacks::Banner::OnAdExpandedEvent;
}
MaxSdkCallbacks::AdEvent& ViewCollapsed(bool m) {
    return m ? MaxSdkCallbacks::MRec::OnAdCollapsedEvent
             : MaxSdkCallbacks::Banner::OnAdCollapsedEvent;
}

// Reports revenue for a view's current ad if it is really on screen. Both a finished load and a
// show request call this, so two checks can be queued for one ad: the first clears
// impressionPending and the second then returns without paying.
void CheckViewImpression(const std::string& unit, bool mrec) {
    Later(0, [unit, mrec] {
        AdInfo info;
        {
            std::lock_guard lock(S().mutex);
            auto& views = Views(mrec);
            auto it = views.find(unit);
            if (it == views.end() || !it->second.loaded || !it->second.impressionPending) return;
            // The flag stays set when the view isn't visible, so a later ShowView or load can
            // still report this ad.
            if (!sim::AdScreen::ViewVisible(it->second.view)) return;
            it->second.impressionPending = false;
            info = Paid(it->second.info);
        }
        sim::LogAdRecord("impression", LogName(info.AdFormat),
                         {{"adUnit", unit},
                          {"network", info.NetworkName},
                          {"revenue", info.Revenue},
                          {"currency", std::string("USD")}});
        // Raised after the lock's block has ended. The mutex isn't recursive, so a handler calling
        // back into MaxSdk would deadlock if it were still held.
        ViewPaid(mrec).Invoke(unit, info);
    });
}

// Registers a view without loading anything: it starts neither loaded nor wanted. LoadView fills
// it and ShowView makes it appear.
void CreateView(const std::string& unit, bool mrec, sim::ViewPlacement placement) {
    sim::AdSimSystem::EnsureInstalled();
    if (unit.empty()) {
        engine::Debug::LogError(std::string("MAX: ") + (mrec ? "CreateMRec" : "CreateBanner") +
                                " with an empty ad unit id; ignored");
        return;
    }
    if (!Ready(mrec ? "CreateMRec" : "CreateBanner")) return;
    std::lock_guard lock(S().mutex);
    auto& views = Views(mrec);
    if (views.count(unit)) return;  // MAX keeps one view per ad unit
    sim::AdScreen::ViewHandlers handlers;
    // The handler captures the ad unit id, not the map entry, and looks it up at click time. By
    // then the view may be destroyed, or a refresh may have replaced its info.
    handlers.onClick = [unit, mrec] {
        AdInfo info;
        {
            std::lock_guard lock(S().mutex);
            auto it = Views(mrec).find(unit);
            if (it == Views(mrec).end()) return;
            info = it->second.info;
        }
        sim::LogAdRecord("click", LogName(info.AdFormat), {{"adUnit", unit}});
        const double back = Cfg().clickThroughSeconds;
        // Clicked and expanded are raised in one callback, which fixes their order. The wait for
        // collapsed is started from inside it, so clickThroughSeconds counts from the expansion
        // and not from the click.
        Later(0, [unit, mrec, info, back] {
            ViewClicked(mrec).Invoke(unit, info);
            ViewExpanded(mrec).Invoke(unit, info);
            Later(back, [unit, mrec, info] { ViewCollapsed(mrec).Invoke(unit, info); });
        });
    };
    ViewAd v;
    v.mrec = mrec;
    // Called with the mutex held, while onClick takes the same mutex, so AddView must not run the
    // click handler before it returns.
    v.view = sim::AdScreen::AddView(
        kNetwork, mrec ? sim::SurfaceKind::Mrec : sim::SurfaceKind::Banner,
        mrec ? "AppLovin MAX MREC" : "AppLovin MAX banner", unit, mrec ? 300.f : 320.f,
        mrec ? 250.f : 50.f, placement, std::move(handlers));
    views[unit] = v;
}

// Declared early because loading and refreshing call each other: a finished load schedules a
// refresh, and a refresh starts a load.
void ScheduleViewRefresh(const std::string& unit, bool mrec, uint64_t seq);

// One load of a view's ad: the first one, or an automatic refresh, during which the old ad
// stays on screen.
void StartViewLoad(const std::string& unit, bool mrec, uint64_t seq, bool refresh) {
    // Delay and result are both drawn here, at the start, and the callback only applies them. The
    // caller has already set loading and passes the entry's current seq.
    const sim::LoadOutcome outcome = NextLoad(unit);
    const std::string format = mrec ? "MREC" : "BANNER";
    Later(outcome.seconds, [unit, mrec, seq, outcome, format, refresh] {
        AdInfo info;
        bool show = false;
        uint64_t view = 0;
        {
            std::lock_guard lock(S().mutex);
            auto& views = Views(mrec);
            auto it = views.find(unit);
            // The view may have been destroyed while the load was running, or a newer explicit
            // load may have taken over. Either way this result is dropped without an event.
            if (it == views.end() || it->second.seq != seq) return;
            ViewAd& v = it->second;
            v.loading = false;
            // A failure leaves loaded and info as they were, which is what keeps the old ad in
            // place after a failed refresh.
            if (!outcome.error) {
                v.loaded = true;
                v.impressionPending = true;
                v.info = MakeInfo(unit, format);
                info = v.info;
                // ShowView may have been called before any ad arrived. It left its request in
                // wanted, and this load carries it out.
                show = v.wanted;
                view = v.view;
                sim::AdScreen::SetViewLabel(
                    view, std::string(mrec ? "AppLovin MAX MREC" : "AppLovin MAX banner") + " - " +
                              info.NetworkName);
            }
        }
        if (outcome.error) {
            const ErrorInfo error = MakeError(*outcome.error);
            sim::LogAdRecord(refresh ? "refresh_failed" : "load_failed", LogName(format),
                             {{"adUnit", unit},
                              {"code", static_cast<int64_t>(*outcome.error)},
                              {"message", error.Message}});
            ViewFailed(mrec).Invoke(unit, error);
            // A failed refresh tries again after the usual interval. A failed explicit load
            // schedules nothing, so the game has to call load again.
            if (refresh) ScheduleViewRefresh(unit, mrec, seq);
            return;
        }
        sim::LogAdRecord(refresh ? "refresh" : "load", LogName(format),
                         outcome.Record({{"adUnit", unit}, {"network", info.NetworkName}}));
        if (show) sim::AdScreen::SetViewVisible(view, true);
        // Raised before the impression check is queued, so the game hears of the load before its
        // revenue. If a handler calls ShowBanner here, ShowView already finds the ad loaded and
        // shows it itself.
        ViewLoaded(mrec).Invoke(unit, info);
        if (show) CheckViewImpression(unit, mrec);
        // Safe to call even if a handler has just destroyed the view: the timer will find no entry
        // and end.
        ScheduleViewRefresh(unit, mrec, seq);
    });
}

// MAX refreshes a loaded banner or MREC every bannerRefreshSeconds while it is shown.
void ScheduleViewRefresh(const std::string& unit, bool mrec, uint64_t seq) {
    const double every = Cfg().bannerRefreshSeconds;
    // An interval of zero or less turns automatic refresh off.
    if (every <= 0) return;
    Later(every, [unit, mrec, seq] {
        bool visible = false;
        {
            std::lock_guard lock(S().mutex);
            auto& views = Views(mrec);
            auto it = views.find(unit);
            // Ends this chain of timers. If a loaded banner has seq 1 and LoadBanner raises it to
            // 2, the timer still carrying 1 stops here, and the new load starts its own chain, so
            // the two don't run side by side.
            if (it == views.end() || it->second.seq != seq || !it->second.loaded ||
                it->second.loading)
                return;
            visible = it->second.wanted && sim::AdScreen::ViewVisible(it->second.view);
            // Set in the same locked block as the checks, so a LoadView call arriving during the
            // refresh is ignored instead of starting a second load.
            if (visible) it->second.loading = true;
        }
        // A hidden view isn't refreshed, but its timer keeps going. With a 30 second interval, a
        // banner hidden at the first check and shown 5 seconds later waits another 25 before it is
        // refreshed.
        if (!visible) return ScheduleViewRefresh(unit, mrec, seq);
        StartViewLoad(unit, mrec, seq, true);
    });
}

// Explicit load of an existing view. It is accepted even when an ad is already loaded, in which
// case the new ad replaces the old one on success.
void LoadView(const std::string& unit, bool mrec) {
    if (!Ready(mrec ? "LoadMRec" : "LoadBanner")) return;
    uint64_t seq = 0;
    {
        std::lock_guard lock(S().mutex);
        auto& views = Views(mrec);
        auto it = views.find(unit);
        if (it == views.end()) {
            engine::Debug::LogWarning(std::string("MAX: ") + (mrec ? "LoadMRec" : "LoadBanner") +
                                      " of an ad unit without a view; ignored");
            return;
        }
        if (it->second.loading) return;
        it->second.loading = true;
        // A new number cuts off refresh timers left over from earlier loads of this view.
        seq = ++it->second.seq;
    }
    StartViewLoad(unit, mrec, seq, false);
}

// Serves both show and hide. The request is remembered in wanted even when no ad is loaded yet.
// For an unknown ad unit it does nothing.
void ShowView(const std::string& unit, bool mrec, bool visible) {
    bool loaded = false;
    uint64_t view = 0;
    {
        std::lock_guard lock(S().mutex);
        auto& views = Views(mrec);
        auto it = views.find(unit);
        if (it == views.end()) return;
        it->second.wanted = visible;
        loaded = it->second.loaded;
        view = it->second.view;
    }
    // Showing an unloaded view keeps it invisible for now; StartViewLoad makes it visible when the
    // ad arrives.
    sim::AdScreen::SetViewVisible(view, visible && loaded);
    if (visible && loaded) CheckViewImpression(unit, mrec);
}

// The entry is erased first, so load, refresh and impression callbacks still waiting find nothing
// and return. The surface is removed afterwards through the copied id, as the iterator is no
// longer valid.
void DestroyView(const std::string& unit, bool mrec) {
    uint64_t view = 0;
    {
        std::lock_guard lock(S().mutex);
        auto& views = Views(mrec);
        auto it = views.find(unit);
        if (it == views.end()) return;
        view = it->second.view;
        views.erase(it);
    }
    sim::AdScreen::RemoveView(view);
}

// Changes the placement only. Loading, visibility and the refresh timer carry on as before.
void MoveView(const std::string& unit, bool mrec, int position) {
    uint64_t view = 0;
    {
        std::lock_guard lock(S().mutex);
        auto& views = Views(mrec);
        auto it = views.find(unit);
        if (it == views.end()) return;
        view = it->second.view;
    }
    sim::AdScreen::SetViewPlacement(view, sim::ViewPlacement::Max(position));
}

// ---- interstitials and rewarded ads --------------------------------------------------------

std::map<std::string, FullAd>& Fulls(bool rewarded) {
    // As with views, each kind has its own map, and callers hold the mutex while using it.
    return rewarded ? S().rewardeds : S().inters;
}

// Loads a full-screen ad. Unlike banners there is no create step and no automatic refresh or
// retry: the game asks for each ad.
void LoadFull(const std::string& unit, bool rewarded) {
    if (!Ready(rewarded ? "LoadRewardedAd" : "LoadInterstitial")) return;
    if (unit.empty()) {
        engine::Debug::LogError(std::string("MAX: ") +
                                (rewarded ? "LoadRewardedAd" : "LoadInterstitial") +
                                " with an empty ad unit id; ignored");
        return;
    }
    uint64_t seq = 0;
    {
        std::lock_guard lock(S().mutex);
        // Creates the entry on the first load of this ad unit. Entries stay until a reset, so seq
        // keeps growing across loads.
        FullAd& a = Fulls(rewarded)[unit];
        // Nothing is raised for an ignored call, so a game waiting for a loaded event must rely on
        // the load already running or check readiness.
        if (a.loading || a.ready) return;
        a.loading = true;
        seq = ++a.seq;
    }
    const sim::LoadOutcome outcome = NextLoad(unit);
    const std::string format = rewarded ? "REWARDED" : "INTER";
    Later(outcome.seconds, [unit, rewarded, seq, outcome, format] {
        AdInfo info;
        {
            std::lock_guard lock(S().mutex);
            auto& all = Fulls(rewarded);
            auto it = all.find(unit);
            // Uses find and not the index operator, so a callback that outlives a reset doesn't
            // create an empty entry.
            if (it == all.end() || it->second.seq != seq) return;
            it->second.loading = false;
            if (!outcome.error) {
                it->second.ready = true;
                it->second.info = MakeInfo(unit, format);
                info = it->second.info;
            }
        }
        // Both loading and ready are false by now, so a handler of the failure event may start the
        // next load directly.
        if (outcome.error) {
            const ErrorInfo error = MakeError(*outcome.error);
            sim::LogAdRecord("load_failed", LogName(format),
                             {{"adUnit", unit},
                              {"code", static_cast<int64_t>(*outcome.error)},
                              {"message", error.Message}});
            (rewarded ? MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent
                      : MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent)
                .Invoke(unit, error);
            return;
        }
        sim::LogAdRecord("load", LogName(format),
                         outcome.Record({{"adUnit", unit}, {"network", info.NetworkName}}));
        (rewarded ? MaxSdkCallbacks::Rewarded::OnAdLoadedEvent
                  : MaxSdkCallbacks::Interstitial::OnAdLoadedEvent)
            .Invoke(unit, info);
    });
}

// Looks up without creating an entry, so asking about an ad unit that was never loaded gives false
// and leaves the map unchanged.
bool IsReady(const std::string& unit, bool rewarded) {
    std::lock_guard lock(S().mutex);
    if (!S().initialized) return false;
    auto& all = Fulls(rewarded);
    auto it = all.find(unit);
    return it != all.end() && it->second.ready;
}

// Shows a loaded full-screen ad: claims it under the lock, builds a request whose callbacks turn
// screen activity into log records and events, and hands that to AdScreen. Each refusal ends in
// displayFailed.
void ShowFull(const std::string& unit, bool rewarded) {
    sim::AdSimSystem::EnsureInstalled();
    const std::string format = rewarded ? "REWARDED" : "INTER";
    // Logs the refusal and posts the event through Later, with an info that holds just the ad unit
    // and format. It doesn't take the state mutex itself, which matters because two of the calls
    // below are made with it held.
    auto displayFailed = [unit, rewarded, format](int code) {
        AdInfo info;
        info.AdUnitIdentifier = unit;
        info.AdFormat = format;
        const ErrorInfo error = MakeError(code);
        sim::LogAdRejected("show", LogName(format), {{"adUnit", unit}}, error.Message, code);
        Later(0, [unit, rewarded, error, info] {
            (rewarded ? MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent
                      : MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent)
                .Invoke(unit, error, info);
        });
    };
    AdInfo info;
    {
        std::lock_guard lock(S().mutex);
        auto& all = Fulls(rewarded);
        auto it = all.find(unit);
        // Readiness is tested before the screen, so an ad that isn't ready reports
        // FullscreenAdNotReady even while another ad is up.
        if (!S().initialized || it == all.end() || !it->second.ready)
            return displayFailed(static_cast<int>(MaxErrorCode::FullscreenAdNotReady));
        if (sim::AdScreen::FullScreenShowing())
            return displayFailed(static_cast<int>(MaxErrorCode::FullscreenAdAlreadyShowing));
        it->second.ready = false;  // used once
        // The callbacks below carry this copy, so loading the next ad for the same unit can't
        // change what the events of this showing report.
        info = it->second.info;
    }
    const auto& fs = Cfg().fullScreen;
    sim::AdScreen::FullScreenRequest r;
    r.network = kNetwork;
    r.kind = rewarded ? sim::SurfaceKind::Rewarded : sim::SurfaceKind::Interstitial;
    r.unit = unit;
    r.label = std::string("AppLovin MAX ") + (rewarded ? "rewarded" : "interstitial") + " - " +
              info.NetworkName;
    r.rewarded = rewarded;
    r.durationSeconds = rewarded ? fs.rewardedSeconds : fs.interstitialSeconds;
    // The skip setting applies to interstitials alone.
    r.skipAfterSeconds = rewarded ? 0 : fs.skipAfterSeconds;
    r.rewardTiming = fs.rewardTiming;
    r.policy = fs.closePolicy;
    r.closeAfterSeconds = fs.closeAfterSeconds;
    r.lingerSeconds = fs.lingerSeconds;
    const std::string name = LogName(format);
    // The log records are written as soon as the ad opens, while the events go through Later.
    // Displayed comes before revenue paid because one callback raises both. Displayed gets the
    // info with revenue -1, and only the second event carries the amount.
    r.onOpened = [unit, rewarded, info, name] {
        const AdInfo paid = Paid(info);
        sim::LogAdRecord("show", name, {{"adUnit", unit}, {"network", info.NetworkName}});
        sim::LogAdRecord("impression", name,
                         {{"adUnit", unit},
                          {"network", info.NetworkName},
                          {"revenue", paid.Revenue},
                          {"currency", std::string("USD")}});
        Later(0, [unit, rewarded, info, paid] {
            (rewarded ? MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent
                      : MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent)
                .Invoke(unit, info);
            (rewarded ? MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent
                      : MaxSdkCallbacks::Interstitial::OnAdRevenuePaidEvent)
                .Invoke(unit, paid);
        });
    };
    r.onClicked = [unit, rewarded, info, name] {
        sim::LogAdRecord("click", name, {{"adUnit", unit}});
        Later(0, [unit, rewarded, info] {
            (rewarded ? MaxSdkCallbacks::Rewarded::OnAdClickedEvent
                      : MaxSdkCallbacks::Interstitial::OnAdClickedEvent)
                .Invoke(unit, info);
        });
    };
    // Only the Rewarded events have a reward event, so there is no choice by flag here. The reward
    // is the same fixed label and amount for each ad unit.
    r.onReward = [unit, info, name] {
        const MaxSdkBase::Reward reward{"Reward", 10};
        sim::LogAdRecord("reward", name, {{"adUnit", unit}, {"amount", int64_t{reward.Amount}}});
        Later(0, [unit, info, reward] {
            MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Invoke(unit, reward, info);
        });
    };
    // Hidden is the last event of a showing in the game's view, and ready was cleared at the
    // start, so a handler can load the next ad from it.
    r.onClosed = [unit, rewarded, info, name] {
        sim::LogAdRecord("close", name, {{"adUnit", unit}});
        Later(0, [unit, rewarded, info] {
            (rewarded ? MaxSdkCallbacks::Rewarded::OnAdHiddenEvent
                      : MaxSdkCallbacks::Interstitial::OnAdHiddenEvent)
                .Invoke(unit, info);
        });
    };
    // The mutex was released after the earlier screen check, so AdScreen can still refuse. The
    // claim made above is then undone and the same stored ad can be shown later.
    if (!sim::AdScreen::PresentFullScreen(std::move(r))) {
        {
            std::lock_guard lock(S().mutex);
            Fulls(rewarded)[unit].ready = true;  // never shown, still usable
        }
        displayFailed(static_cast<int>(MaxErrorCode::FullscreenAdAlreadyShowing));
    }
}

}  // namespace

// std::to_string prints a double with six decimals, so a revenue of 0.0125 appears as 0.012500 and
// an unpaid one as -1.000000.
std::string MaxSdkBase::AdInfo::ToString() const {
    return "[AdInfo adUnitIdentifier: " + AdUnitIdentifier + ", adFormat: " + AdFormat +
           ", networkName: " + NetworkName + ", networkPlacement: " + NetworkPlacement +
           ", creativeIdentifier: " + CreativeIdentifier + ", placement: " + Placement +
           ", revenue: " + std::to_string(Revenue) + ", revenuePrecision: " + RevenuePrecision +
           "]";
}

// The code is printed as its number, so NoFill appears as 204.
std::string MaxSdkBase::ErrorInfo::ToString() const {
    return "[ErrorInfo code: " + std::to_string(static_cast<int>(Code)) + ", message: " + Message +
           ", mediatedNetworkErrorCode: " + std::to_string(MediatedNetworkErrorCode) +
           ", mediatedNetworkErrorMessage: " + MediatedNetworkErrorMessage +
           ", adLoadFailureInfo: " + AdLoadFailureInfo + "]";
}

void MaxSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) {
    std::lock_guard lock(S().mutex);
    S().testDevices = ids;
}

// When the settings require a key, it has to be set before InitializeSdk. After a start refused
// for a missing key, the game can set one and call InitializeSdk again.
void MaxSdk::SetSdkKey(const std::string& key) {
    std::lock_guard lock(S().mutex);
    S().key = key;
}

bool MaxSdk::HasSdkKey() {
    std::lock_guard lock(S().mutex);
    return !S().key.empty();
}

void MaxSdk::InitializeSdk() {
    sim::AdSimSystem::EnsureInstalled();
    {
        std::lock_guard lock(S().mutex);
        // A repeated call raises no second initialized event, whether the start is finished or
        // still running.
        if (S().initialized || S().initializing) return;
        if (S().key.empty() && Cfg().requireSdkKey) {
            engine::Debug::LogError("MAX: no SDK key was set; the SDK does not start");
            sim::LogAdRejected("init", "applovin", {}, "no SDK key", 0);
            return;
        }
        // Set before the delay begins, so another call during the wait can't schedule a second
        // start.
        S().initializing = true;
    }
    Later(Cfg().initSeconds, [] {
        {
            std::lock_guard lock(S().mutex);
            S().initialized = true;
            S().initializing = false;
        }
        sim::LogAdRecord("init", "applovin");
        // Raised with initialized already true and the mutex released, so a handler can create and
        // load ads at once. The configuration is fixed: success and country "US".
        MaxSdkCallbacks::OnSdkInitializedEvent.Invoke(MaxSdkBase::SdkConfiguration{true, "US"});
    });
}

bool MaxSdk::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void MaxSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    // The banner functions pass false for the mrec flag and the MREC functions further down pass
    // true. That flag alone decides which map and events are used.
    CreateView(adUnitId, false, sim::ViewPlacement::Max(static_cast<int>(position)));
}
void MaxSdk::LoadBanner(const std::string& adUnitId) {
    LoadView(adUnitId, false);
}
void MaxSdk::SetBannerBackgroundColor(const std::string&, Color) {}
void MaxSdk::ShowBanner(const std::string& adUnitId) {
    ShowView(adUnitId, false, true);
}
void MaxSdk::HideBanner(const std::string& adUnitId) {
    ShowView(adUnitId, false, false);
}
void MaxSdk::DestroyBanner(const std::string& adUnitId) {
    DestroyView(adUnitId, false);
}
void MaxSdk::UpdateBannerPosition(const std::string& adUnitId, BannerPosition position) {
    MoveView(adUnitId, false, static_cast<int>(position));
}

void MaxSdk::CreateMRec(const std::string& adUnitId, AdViewPosition position) {
    CreateView(adUnitId, true, sim::ViewPlacement::Max(static_cast<int>(position)));
}
void MaxSdk::CreateMRec(const std::string& adUnitId, float x, float y) {
    // Differs from the overload above only in the placement; a second create for the same ad unit
    // is ignored here too.
    CreateView(adUnitId, true, sim::ViewPlacement::Point(x, y));
}
void MaxSdk::LoadMRec(const std::string& adUnitId) {
    LoadView(adUnitId, true);
}
void MaxSdk::ShowMRec(const std::string& adUnitId) {
    ShowView(adUnitId, true, true);
}
void MaxSdk::HideMRec(const std::string& adUnitId) {
    ShowView(adUnitId, true, false);
}
void MaxSdk::DestroyMRec(const std::string& adUnitId) {
    DestroyView(adUnitId, true);
}
void MaxSdk::UpdateMRecPosition(const std::string& adUnitId, AdViewPosition position) {
    MoveView(adUnitId, true, static_cast<int>(position));
}

void MaxSdk::LoadInterstitial(const std::string& adUnitId) {
    LoadFull(adUnitId, false);
}
bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) {
    return IsReady(adUnitId, false);
}
void MaxSdk::ShowInterstitial(const std::string& adUnitId) {
    ShowFull(adUnitId, false);
}

void MaxSdk::LoadRewardedAd(const std::string& adUnitId) {
    LoadFull(adUnitId, true);
}
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) {
    return IsReady(adUnitId, true);
}
void MaxSdk::ShowRewardedAd(const std::string& adUnitId) {
    ShowFull(adUnitId, true);
}

// Banners are searched first, so if one id has both a banner and an MREC, the banner's surface is
// returned.
uint64_t MaxSdk::SurfaceIdOf(const std::string& adUnitId) {
    std::lock_guard lock(S().mutex);
    if (auto it = S().banners.find(adUnitId); it != S().banners.end()) return it->second.view;
    if (auto it = S().mrecs.find(adUnitId); it != S().mrecs.end()) return it->second.view;
    return 0;
}

float MaxSdkUtils::GetScreenDensity() {
    // 160 dpi is Android's baseline density, so a 320 dpi screen gives 2.0 and a 480 dpi screen
    // 3.0.
    return engine::Screen::dpi() / 160.f;
}

// Clears event by event, so an event added to MaxSdkCallbacks needs an entry here, or its handlers
// would survive a reset.
void MaxSdkCallbacks::ClearAll() {
    OnSdkInitializedEvent.Clear();
    Banner::OnAdLoadedEvent.Clear();
    Banner::OnAdLoadFailedEvent.Clear();
    Banner::OnAdClickedEvent.Clear();
    Banner::OnAdRevenuePaidEvent.Clear();
    Banner::OnAdExpandedEvent.Clear();
    Banner::OnAdCollapsedEvent.Clear();
    MRec::OnAdLoadedEvent.Clear();
    MRec::OnAdLoadFailedEvent.Clear();
    MRec::OnAdClickedEvent.Clear();
    MRec::OnAdRevenuePaidEvent.Clear();
    MRec::OnAdExpandedEvent.Clear();
    MRec::OnAdCollapsedEvent.Clear();
    // The loop works because these events share the type AdEvent. Those below have other argument
    // lists and are cleared one at a time.
    for (auto* e : {&Interstitial::OnAdLoadedEvent, &Interstitial::OnAdDisplayedEvent,
                    &Interstitial::OnAdClickedEvent, &Interstitial::OnAdHiddenEvent,
                    &Interstitial::OnAdRevenuePaidEvent, &Rewarded::OnAdLoadedEvent,
                    &Rewarded::OnAdDisplayedEvent, &Rewarded::OnAdClickedEvent,
                    &Rewarded::OnAdHiddenEvent, &Rewarded::OnAdRevenuePaidEvent})
        e->Clear();
    Interstitial::OnAdLoadFailedEvent.Clear();
    Interstitial::OnAdDisplayFailedEvent.Clear();
    Rewarded::OnAdLoadFailedEvent.Clear();
    Rewarded::OnAdDisplayFailedEvent.Clear();
    Rewarded::OnAdReceivedRewardEvent.Clear();
}

}  // namespace sdk::applovin
