/*
 * Loads, shows and refreshes banner ads on a simulated screen and raises their events. BannerView
 * is a handle over a shared BannerState, which scheduled callbacks keep alive after the handle is
 * gone. A successful load schedules a refresh, which starts the next load, and this loop runs
 * until Destroy or a newer LoadAd ends it. The mutex guards the state that changes after
 * construction, and it is released before event handlers run, so a handler may call back into the
 * view.
 */
#include "sdk/admob/BannerView.h"

#include <mutex>

#include "sdk/admob/AdMobSim.h"
#include "sdk/sim/Phone.h"

namespace sdk::admob::detail {

// Must be owned by a shared_ptr, because CheckImpression and OnClick call shared_from_this, which
// throws without one.
struct BannerState : std::enable_shared_from_this<BannerState> {
    std::mutex mutex;
    std::string unit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool mrec = false;
    uint64_t view = 0;
    // Raised by each LoadAd and carried by its callbacks, which stop on a mismatch. After two
    // quick calls the value is 2, so the first load, carrying 1, ends without an event.
    uint64_t loadSeq = 0;
    bool loaded = false;
    // Kept apart from loaded, so a Hide made while an ad is still loading holds when the load
    // completes.
    bool hiddenByCall = false;
    bool destroyed = false;
    bool collapsible = false;
    // Set by each successful load, refreshes included, and cleared once counted. An ad that loads
    // while hidden keeps it until Show checks again.
    bool impressionPending = false;
    ResponseInfo response;

    sdk::Event<> loadedEvent;
    sdk::Event<const LoadAdError&> failedEvent;
    sdk::Event<> openedEvent;
    sdk::Event<> closedEvent;
    sdk::Event<const AdValue&> paidEvent;
    sdk::Event<> clickedEvent;
    sdk::Event<> impressionEvent;

    std::string Kind() const { return mrec ? "mrec" : "banner"; }

    std::string Label() const {
        if (mrec) return "AdMob MREC";
        return collapsible ? "AdMob collapsible banner" : "AdMob banner";
    }

    bool Alive() {
        std::lock_guard lock(mutex);
        return !destroyed;
    }

    // The first step in which a freshly loaded ad is visible counts its impression.
    void CheckImpression() {
        auto self = shared_from_this();
        Raise([self] {
            {
                std::lock_guard lock(self->mutex);
                // Tested when the raised step runs, since the view may have been destroyed or
                // hidden by then. Testing and clearing under one lock makes two queued checks
                // count a single impression.
                if (self->destroyed || !self->loaded || !self->impressionPending) return;
                if (!sim::AdScreen::ViewVisible(self->view)) return;
                self->impressionPending = false;
            }
            const AdValue value = PaidValue(self->Kind());
            sim::LogAdRecord("impression", LogName(self->Kind()),
                             {{"adUnit", self->unit},
                              {"value", value.Value},
                              {"currency", value.CurrencyCode},
                              {"valueUnit", std::string("micros")}});
            self->impressionEvent.Invoke();
            self->paidEvent.Invoke(value);
        });
    }

    void OnClick() {
        auto self = shared_from_this();
        const double back = sim::Settings().admob.clickThroughSeconds;
        sim::LogAdRecord("click", LogName(Kind()), {{"adUnit", unit}});
        Raise([self, back] {
            if (!self->Alive()) return;
            self->clickedEvent.Invoke();
            self->openedEvent.Invoke();
            // The viewer's return is simulated by a delay. Alive is asked again afterwards, so a
            // view destroyed in between raises no closed event.
            sim::SimScheduler::After(back, sim::Delivery::Worker, [self] {
                if (self->Alive()) self->closedEvent.Invoke();
            });
        });
    }
};

}  // namespace sdk::admob::detail

namespace sdk::admob {

using detail::BannerState;

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : s_(std::make_shared<BannerState>()),
      OnBannerAdLoaded(s_->loadedEvent),
      OnBannerAdLoadFailed(s_->failedEvent),
      OnAdFullScreenContentOpened(s_->openedEvent),
      OnAdFullScreenContentClosed(s_->closedEvent),
      OnAdPaid(s_->paidEvent),
      OnAdClicked(s_->clickedEvent),
      OnAdImpressionRecorded(s_->impressionEvent) {
    detail::EnsureRunning();
    // Resolved before the size is stored, so GetAdSize and the screen get real dimensions instead
    // of -1.
    if (size.Width == AdSize::FullWidth)
        size = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(size.Width);
    s_->unit = std::move(adUnitId);
    s_->size = size;
    s_->position = position;
    // The comparison includes AdType, so an adaptive size of 300 x 250 would not count as an MREC.
    s_->mrec = size == AdSize::MediumRectangle();
    // The screen's handlers hold a weak reference, so a registered view does not prolong the
    // state's life, and a press that comes after it has gone does nothing.
    std::weak_ptr<BannerState> weak = s_;
    sim::AdScreen::ViewHandlers handlers;
    handlers.onClick = [weak] {
        if (auto s = weak.lock()) s->OnClick();
    };
    handlers.onCollapse = [weak] {
        if (auto s = weak.lock()) sim::AdScreen::SetViewExpanded(s->view, false);
    };
    s_->view = sim::AdScreen::AddView(
        detail::kNetwork, s_->mrec ? sim::SurfaceKind::Mrec : sim::SurfaceKind::Banner, s_->Label(),
        s_->unit, static_cast<float>(size.Width), static_cast<float>(size.Height),
        sim::ViewPlacement::Admob(static_cast<int>(position)), std::move(handlers));
}

BannerView::~BannerView() {
    Destroy();
}

namespace detail {

// Declared ahead because StartLoad and ScheduleRefresh call each other.
void ScheduleRefresh(const std::shared_ptr<BannerState>& self, uint64_t seq);

// One load of the view's ad: the first one, or an automatic refresh of a loaded ad (which keeps
// showing the old ad while it loads, and does not expand a collapsible banner again).
void StartLoad(const std::shared_ptr<BannerState>& self, uint64_t seq, bool refresh) {
    // The outcome is drawn at once and its effects wait for outcome.seconds.
    const sim::LoadOutcome outcome = NextLoad(self->unit);
    sim::SimScheduler::After(outcome.seconds, sim::Delivery::Worker, [self, seq, outcome,
                                                                       refresh] {
        {
            std::lock_guard lock(self->mutex);
            if (self->destroyed || seq != self->loadSeq) return;
            // A failed first load clears the flag, while a failed refresh leaves it set because
            // the old ad is still there.
            if (!refresh || !outcome.error) self->loaded = !outcome.error;
            if (!outcome.error) {
                self->response = MakeResponseInfo(self->unit);
                self->impressionPending = true;
            }
        }
        if (outcome.error) {
            // This also takes down an ad left over from an earlier LoadAd, since loaded is now
            // false.
            if (!refresh) sim::AdScreen::SetViewVisible(self->view, false);
            const LoadAdError error = MakeLoadError(*outcome.error, self->unit);
            sim::LogAdRecord(refresh ? "refresh_failed" : "load_failed", LogName(self->Kind()),
                             {{"adUnit", self->unit},
                              {"code", static_cast<int64_t>(error.GetCode())},
                              {"message", error.GetMessage()}});
            self->failedEvent.Invoke(error);
            // A failed refresh is tried again after a full interval. A failed first load is not
            // repeated here, so the app has to call LoadAd again.
            if (refresh) ScheduleRefresh(self, seq);
            return;
        }
        bool hidden = false, collapsible = false;
        {
            std::lock_guard lock(self->mutex);
            hidden = self->hiddenByCall;
            collapsible = self->collapsible;
        }
        if (collapsible && !refresh) {
            sim::AdScreen::SetViewExpanded(self->view, true);
            // Without a viewer nobody presses the collapse control, so a timer does its work. In
            // other runs the onCollapse handler does it.
            if (sim::AdScreen::Unattended()) {
                const double after = sim::Settings().admob.collapseSeconds;
                sim::SimScheduler::After(after, sim::Delivery::Worker, [self] {
                    if (self->Alive()) sim::AdScreen::SetViewExpanded(self->view, false);
                });
            }
        }
        // A refresh leaves visibility as it is, so it cannot bring back a view hidden while it was
        // loading.
        if (!refresh) sim::AdScreen::SetViewVisible(self->view, !hidden);
        sim::LogAdRecord(refresh ? "refresh" : "load", LogName(self->Kind()),
                         outcome.Record({{"adUnit", self->unit}}));
        self->loadedEvent.Invoke();
        // Comes after SetViewVisible, because the check needs a visible view, and after the loaded
        // event, so handlers learn of the load before its impression.
        self->CheckImpression();
        ScheduleRefresh(self, seq);
    });
}

// As the SDK does: a loaded ad is replaced every bannerRefreshSeconds while it is on screen;
// a hidden one waits until it is shown again, and so does one under a full-screen ad (the
// app's window is covered, so the SDK pauses its refresh).
void ScheduleRefresh(const std::shared_ptr<BannerState>& self, uint64_t seq) {
    const double every = sim::Settings().admob.bannerRefreshSeconds;
    // A zero or negative interval turns automatic refresh off.
    if (every <= 0) return;
    sim::SimScheduler::After(every, sim::Delivery::Worker, [self, seq] {
        {
            std::lock_guard lock(self->mutex);
            if (self->destroyed || seq != self->loadSeq || !self->loaded) return;
        }
        // Waits another full interval with the same seq. With an interval of 60 seconds, a banner
        // hidden at the check at 60 and shown at 70 is refreshed at 120.
        if (!sim::AdScreen::ViewVisible(self->view) || sim::PhoneScreen::FullScreenShowing())
            return ScheduleRefresh(self, seq);
        StartLoad(self, seq, true);
    });
}

}  // namespace detail

void BannerView::LoadAd(const AdRequest& request) {
    uint64_t seq = 0;
    {
        std::lock_guard lock(s_->mutex);
        if (s_->destroyed) return;
        // Makes both a load in progress and a waiting refresh stale, so one chain of callbacks
        // stays in force.
        seq = ++s_->loadSeq;
        auto it = request.Extras.find("collapsible");
        s_->collapsible =
            it != request.Extras.end() && (it->second == "bottom" || it->second == "top");
    }
    // Follows the update of collapsible, which Label reads.
    sim::AdScreen::SetViewLabel(s_->view, s_->Label());
    detail::StartLoad(s_, seq, false);
}

void BannerView::Show() {
    bool loaded = false;
    {
        std::lock_guard lock(s_->mutex);
        if (s_->destroyed) return;
        s_->hiddenByCall = false;
        loaded = s_->loaded;
    }
    // Before an ad has loaded, clearing hiddenByCall is enough: the load makes the view visible
    // when it completes.
    if (!loaded) return;
    sim::AdScreen::SetViewVisible(s_->view, true);
    s_->CheckImpression();
}

void BannerView::Hide() {
    {
        std::lock_guard lock(s_->mutex);
        if (s_->destroyed) return;
        s_->hiddenByCall = true;
    }
    sim::AdScreen::SetViewVisible(s_->view, false);
}

// The flags change before the view is removed, so callbacks that run meanwhile already see a
// destroyed view. A second call returns early, which lets the destructor call this after an
// explicit Destroy.
void BannerView::Destroy() {
    {
        std::lock_guard lock(s_->mutex);
        if (s_->destroyed) return;
        s_->destroyed = true;
        s_->loaded = false;
    }
    sim::AdScreen::RemoveView(s_->view);
}

void BannerView::SetPosition(AdPosition position) {
    {
        std::lock_guard lock(s_->mutex);
        if (s_->destroyed) return;
        s_->position = position;
    }
    sim::AdScreen::SetViewPlacement(s_->view,
                                    sim::ViewPlacement::Admob(static_cast<int>(position)));
}

std::string BannerView::GetAdUnitID() const {
    // Read without the lock, as are size and view, because these fields do not change after the
    // constructor.
    return s_->unit;
}

AdSize BannerView::GetAdSize() const {
    return s_->size;
}

ResponseInfo BannerView::GetResponseInfo() const {
    std::lock_guard lock(s_->mutex);
    return s_->response;
}

uint64_t BannerView::SurfaceId() const {
    return s_->view;
}

bool BannerView::IsShowingAd() const {
    {
        std::lock_guard lock(s_->mutex);
        if (s_->destroyed || !s_->loaded) return false;
    }
    return sim::AdScreen::ViewVisible(s_->view);
}

}  // namespace sdk::admob
