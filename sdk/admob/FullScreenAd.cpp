/*
 * Loads full-screen ads after a simulated delay, shows them and raises their events. Each kind's
 * Load creates the ad and hands it to the shared LoadAd, which records the load time and response
 * before the app receives the pointer. ShowAd asks ShowError whether the ad may run, then builds a
 * screen request whose callbacks lead back to the ad's events. Those callbacks hold the ad by
 * shared_ptr, so it outlives the app's own pointer. The mutex guards the flags, load time and
 * response, while unit, kind and name stay fixed.
 */
#include "sdk/admob/FullScreenAd.h"

#include "sdk/admob/AdMobSim.h"

namespace sdk::admob {

FullScreenAd::FullScreenAd(std::string unit, sim::SurfaceKind kind, std::string kindName)
    : unit_(std::move(unit)), kind_(kind), kindName_(std::move(kindName)) {}

bool FullScreenAd::Destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

double FullScreenAd::AgeSeconds() const {
    std::lock_guard lock(mutex_);
    return sim::SimScheduler::Now() - loadedAt_;
}

// The first matching reason wins. The check for another ad comes last, so AppNotInForeground means
// that the ad itself is still usable, and CanShowAd relies on this.
std::optional<AdError> FullScreenAd::ShowError() const {
    std::lock_guard lock(mutex_);
    if (destroyed_)
        return AdError(static_cast<int>(FullScreenErrorCode::Internal), "The ad was destroyed.");
    if (shown_)
        return AdError(static_cast<int>(FullScreenErrorCode::AdReused),
                       "The ad has already been shown.");
    // App-open ads alone expire. With a limit of 4 hours the bound is 14400 seconds, and an ad
    // exactly that old still passes.
    if (kind_ == sim::SurfaceKind::AppOpen &&
        sim::SimScheduler::Now() - loadedAt_ > sim::Settings().admob.appOpenExpiryHours * 3600.0)
        return AdError(static_cast<int>(FullScreenErrorCode::AdNotReady), "The ad has expired.");
    if (sim::AdScreen::FullScreenShowing())
        return AdError(static_cast<int>(FullScreenErrorCode::AppNotInForeground),
                       "The app must be in the foreground to show an ad: another full-screen ad "
                       "is up.");
    return std::nullopt;
}

// Another ad on screen is a passing obstacle, so the answer stays true, although ShowAd at that
// moment would raise a failure.
bool FullScreenAd::CanShowAd() const {
    auto err = ShowError();
    return !err || err->GetCode() == static_cast<int>(FullScreenErrorCode::AppNotInForeground);
}

// Sets just the flag: later shows do nothing and a reward not yet delivered is withheld, but an ad
// already on screen is not closed here.
void FullScreenAd::Destroy() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
}

ResponseInfo FullScreenAd::GetResponseInfo() const {
    std::lock_guard lock(mutex_);
    return response_;
}

void FullScreenAd::Fail(const AdError& error) {
    auto self = shared_from_this();
    sim::LogAdRejected("show", detail::LogName(kindName_), {{"adUnit", unit_}}, error.GetMessage(),
                       error.GetCode());
    // The closure copies the error, because the caller's object may be gone by the time the event
    // is raised.
    detail::Raise([self, error] { self->OnAdFullScreenContentFailed.Invoke(error); });
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    detail::EnsureRunning();
    if (Destroyed()) return;  // a destroyed ad raises nothing, as in the SDK
    // ShowError takes the mutex itself and std::mutex is not recursive, so it has to be called
    // before the lock below.
    if (auto error = ShowError()) return Fail(*error);
    {
        std::lock_guard lock(mutex_);
        // Marked before the request is made, so a second call while the ad is opening fails with
        // AdReused.
        shown_ = true;
    }
    const auto& cfg = sim::Settings().admob;
    const auto& fs = cfg.fullScreen;
    auto self = shared_from_this();
    auto alive = [self] { return !self->Destroyed(); };

    sim::AdScreen::FullScreenRequest r;
    r.network = detail::kNetwork;
    r.kind = kind_;
    r.unit = unit_;
    r.label = std::string("AdMob ") + sim::ToString(kind_);
    r.rewarded = kind_ == sim::SurfaceKind::Rewarded;
    // Kinds other than rewarded and app-open fall through to the interstitial's time.
    r.durationSeconds = kind_ == sim::SurfaceKind::Rewarded  ? fs.rewardedSeconds
                        : kind_ == sim::SurfaceKind::AppOpen ? fs.appOpenSeconds
                                                             : fs.interstitialSeconds;
    r.skipAfterSeconds = kind_ == sim::SurfaceKind::Interstitial ? fs.skipAfterSeconds : 0;
    r.rewardTiming = fs.rewardTiming;
    r.policy = fs.closePolicy;
    r.closeAfterSeconds = fs.closeAfterSeconds;
    r.lingerSeconds = fs.lingerSeconds;
    const std::string name = detail::LogName(kindName_);
    const std::string unit = unit_;
    const std::string kindName = kindName_;
    r.onOpened = [self, name, unit, kindName] {
        // Taken once, so the log and the paid event carry the same amount.
        const AdValue value = detail::PaidValue(kindName);
        sim::LogAdRecord("show", name, {{"adUnit", unit}});
        sim::LogAdRecord("impression", name,
                         {{"adUnit", unit},
                          {"value", value.Value},
                          {"currency", value.CurrencyCode},
                          {"valueUnit", std::string("micros")}});
        // One raised step invokes all three events, which keeps their order: opened, impression,
        // paid.
        detail::Raise([self, value] {
            self->OnAdFullScreenContentOpened.Invoke();
            self->OnAdImpressionRecorded.Invoke();
            self->OnAdPaid.Invoke(value);
        });
    };
    r.onClicked = [self, name, unit] {
        sim::LogAdRecord("click", name, {{"adUnit", unit}});
        detail::Raise([self] { self->OnAdClicked.Invoke(); });
    };
    r.onReward = [onReward, name, unit, alive] {
        const Reward reward{"Reward", 10};
        sim::LogAdRecord("reward", name, {{"adUnit", unit}, {"amount", reward.Amount}});
        detail::Raise([onReward, reward, alive] {
            // Checked at delivery, so a Destroy made after the reward was logged still stops the
            // callback. The callback is empty for the kinds that pass nullptr.
            if (onReward && alive()) onReward(reward);
        });
    };
    r.onClosed = [self, name, unit] {
        sim::LogAdRecord("close", name, {{"adUnit", unit}});
        detail::Raise([self] { self->OnAdFullScreenContentClosed.Invoke(); });
    };
    // The earlier check reserves nothing, so another surface may have come up since. A refusal
    // here is reported with the same code and message.
    if (!sim::AdScreen::PresentFullScreen(std::move(r)))
        Fail(AdError(
            static_cast<int>(FullScreenErrorCode::AppNotInForeground),
            "The app must be in the foreground to show an ad: another full-screen ad is up."));
}

// Calls done once, with the error or with nullopt for success. The scheduled closure owns the ad
// while the load is pending.
void FullScreenAd::LoadAd(std::shared_ptr<FullScreenAd> ad,
                          std::function<void(std::optional<LoadAdError>)> done) {
    detail::EnsureRunning();
    const sim::LoadOutcome outcome = detail::NextLoad(ad->unit_);
    sim::SimScheduler::After(outcome.seconds, sim::Delivery::Worker, [ad, outcome, done] {
        const std::string name = detail::LogName(ad->kindName_);
        if (outcome.error) {
            const LoadAdError error = detail::MakeLoadError(*outcome.error, ad->unit_);
            sim::LogAdRecord("load_failed", name,
                             {{"adUnit", ad->unit_},
                              {"code", static_cast<int64_t>(error.GetCode())},
                              {"message", error.GetMessage()}});
            done(error);
            return;
        }
        {
            std::lock_guard lock(ad->mutex_);
            // Age counts from the end of the load, not from the request, and is set before done so
            // the app never receives an ad without it.
            ad->loadedAt_ = sim::SimScheduler::Now();
            ad->response_ = detail::MakeResponseInfo(ad->unit_);
        }
        sim::LogAdRecord("load", name, outcome.Record({{"adUnit", ad->unit_}}));
        done(std::nullopt);
    });
}

InterstitialAd::InterstitialAd(std::string unit)
    : FullScreenAd(std::move(unit), sim::SurfaceKind::Interstitial, "interstitial") {}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    // Uses new because make_shared cannot reach the private constructor. The shared_ptr is
    // required by shared_from_this in ShowAd and Fail.
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(adUnitId));
    LoadAd(ad, [ad, callback](std::optional<LoadAdError> error) {
        // Without a callback the load still runs and is logged, then the ad is released.
        if (!callback) return;
        if (error)
            callback(nullptr, error);
        else
            callback(ad, std::nullopt);
    });
}

void InterstitialAd::Show() {
    ShowAd(nullptr);
}

RewardedAd::RewardedAd(std::string unit)
    : FullScreenAd(std::move(unit), sim::SurfaceKind::Rewarded, "rewarded") {}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(adUnitId));
    // LoadAd sees the base class, so this closure keeps the RewardedAd pointer that the callback
    // needs.
    LoadAd(ad, [ad, callback](std::optional<LoadAdError> error) {
        if (!callback) return;
        if (error)
            callback(nullptr, error);
        else
            callback(ad, std::nullopt);
    });
}

// The callback travels with the screen request and runs when the reward is earned, which may be
// before the ad closes.
void RewardedAd::Show(std::function<void(const Reward&)> userRewardEarnedCallback) {
    ShowAd(std::move(userRewardEarnedCallback));
}

AppOpenAd::AppOpenAd(std::string unit)
    : FullScreenAd(std::move(unit), sim::SurfaceKind::AppOpen, "appOpen") {}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    std::shared_ptr<AppOpenAd> ad(new AppOpenAd(adUnitId));
    LoadAd(ad, [ad, callback](std::optional<LoadAdError> error) {
        if (!callback) return;
        // The callback gets either a null ad with an error or an ad with nullopt.
        if (error)
            callback(nullptr, error);
        else
            callback(ad, std::nullopt);
    });
}

void AppOpenAd::Show() {
    ShowAd(nullptr);
}

// Applies the same limit as ShowError but ignores whether the ad was shown or destroyed, so false
// does not promise that Show will work.
bool AppOpenAd::IsExpired() const {
    return AgeSeconds() > sim::Settings().admob.appOpenExpiryHours * 3600.0;
}

}  // namespace sdk::admob
