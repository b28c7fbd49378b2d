/*
 * Models the ads on a phone screen: a list of placed views and at most one full-screen surface,
 * held in one state behind a mutex. PresentFullScreen stores a request, EndOfFrame opens it, and
 * Step advances its clock until a click, CloseFullScreen or the unattended policy takes it down.
 * Callbacks are gathered under the lock and run after its release, so they may call back into the
 * screen. Rectangles are computed from dp on each query, in pixels with y growing upwards.
 */
#include "sdk/sim/AdScreen.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"
#include "sdk/common/SimConfig.h"

namespace sdk::sim {
namespace {

constexpr float kCloseDp = 40.f;
constexpr float kMarginDp = 12.f;
constexpr float kCollapseDp = 32.f;
constexpr float kFormButtonDp = 44.f;

// A view starts hidden. Its position in the list is its stacking order, the last being on top for
// clicks.
struct ViewState {
    uint64_t id = 0;
    std::string network;
    SurfaceKind kind = SurfaceKind::Banner;
    std::string label, unit;
    float widthDp = 320, heightDp = 50;
    ViewPlacement placement;
    bool visible = false;
    bool expanded = false;
    float expandedHeightDp = 250;
    AdScreen::ViewHandlers handlers;
};

// Between PresentFullScreen and EndOfFrame the request is pending: open is false and elapsed
// stands still. Once set, earned stays set, so the reward is granted at most once.
struct Full {
    uint64_t id = 0;
    AdScreen::FullScreenRequest req;
    bool open = false;
    double elapsed = 0;
    bool earned = false;
};

struct State {
    std::mutex mutex;
    std::vector<ViewState> views;
    std::optional<Full> full;
    // Views and full-screen surfaces draw from the same counter, which is incremented before use,
    // so 0 is never handed out.
    uint64_t nextId = 0;
};

State& S() {
    static State s;
    return s;
}

engine::StaticReset::Entry g_reset{"AdScreen", [] { AdScreen::Reset(); }};

// All four edges count as inside.
bool Inside(const engine::ScreenRect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

engine::ScreenRect Place(const ViewPlacement& p, float wDp, float hDp) {
    const engine::ScreenRect safe = engine::Screen::safeArea();
    // A view larger than the safe area is cut to it. At 320 dpi a 320 x 50 dp banner is 640 x 100
    // pixels; in a safe area 1080 wide starting at 0, midX is (1080 - 640) / 2 = 220.
    const float w = std::min(DpToPixels(wDp), safe.width);
    const float h = std::min(DpToPixels(hDp), safe.height);
    const float left = safe.x, right = safe.x + safe.width - w;
    const float midX = safe.x + (safe.width - w) * 0.5f;
    const float bottom = safe.y, top = safe.y + safe.height - h;
    const float midY = safe.y + (safe.height - h) * 0.5f;
    // Bottom centre is the fallback for a position number that the scheme does not list.
    float x = midX, y = bottom;
    switch (p.scheme) {
        case ViewPlacement::Scheme::Admob:
            switch (p.position) {
                case 0:
                    x = midX, y = top;
                    break;  // Top
                case 1:
                    x = midX, y = bottom;
                    break;  // Bottom
                case 2:
                    x = left, y = top;
                    break;  // TopLeft
                case 3:
                    x = right, y = top;
                    break;  // TopRight
                case 4:
                    x = left, y = bottom;
                    break;  // BottomLeft
                case 5:
                    x = right, y = bottom;
                    break;  // BottomRight
                case 6:
                    x = midX, y = midY;
                    break;  // Center
                default:
                    break;
            }
            break;
        case ViewPlacement::Scheme::Max:
            switch (p.position) {
                case 0:
                    x = left, y = top;
                    break;  // TopLeft
                case 1:
                    x = midX, y = top;
                    break;  // TopCenter
                case 2:
                    x = right, y = top;
                    break;  // TopRight
                case 3:
                    x = midX, y = midY;
                    break;  // Centered
                case 4:
                    x = left, y = midY;
                    break;  // CenterLeft
                case 5:
                    x = right, y = midY;
                    break;  // CenterRight
                case 6:
                    x = left, y = bottom;
                    break;  // BottomLeft
                case 7:
                    x = midX, y = bottom;
                    break;  // BottomCenter
                case 8:
                    x = right, y = bottom;
                    break;  // BottomRight
                default:
                    break;
            }
            break;
        case ViewPlacement::Scheme::MaxPoint:
            x = safe.x + DpToPixels(p.x);
            // The point is measured down from the top of the safe area to the view's top edge,
            // while y here grows upwards from the view's bottom edge. With a safe area 1920 high
            // from 0, an offset of 10 pixels and a height of 50, y is 1920 - 10 - 50 = 1860.
            y = safe.y + safe.height - DpToPixels(p.y) - h;
            break;
    }
    return {x, y, w, h};
}

Surface ViewSurface(const ViewState& v) {
    Surface s;
    s.id = v.id;
    s.network = v.network;
    s.kind = v.kind;
    s.label = v.label;
    s.unit = v.unit;
    s.rect = Place(v.placement, v.widthDp, v.expanded ? v.expandedHeightDp : v.heightDp);
    if (v.expanded) {
        // The control is a square in the view's top right corner, since y grows upwards.
        const float c = DpToPixels(kCollapseDp);
        s.controls.push_back({"collapse",
                              "Collapse",
                              {s.rect.x + s.rect.width - c, s.rect.y + s.rect.height - c, c, c},
                              true});
    }
    return s;
}

Surface FullSurface(const Full& f) {
    const auto W = static_cast<float>(engine::Screen::width());
    const auto H = static_cast<float>(engine::Screen::height());
    const engine::ScreenRect safe = engine::Screen::safeArea();
    Surface s;
    s.id = f.id;
    s.network = f.req.network;
    s.kind = f.req.kind;
    s.label = f.req.label;
    s.unit = f.req.unit;
    s.fullScreen = true;
    s.rewardEarned = f.earned;
    if (f.req.consentForm) {
        // The fractions centre the form: 0.07 + 0.86 + 0.07 and 0.275 + 0.45 + 0.275 both make 1.
        s.rect = {W * 0.07f, H * 0.275f, W * 0.86f, H * 0.45f};
        const float bh = DpToPixels(kFormButtonDp);
        const float m = DpToPixels(kMarginDp);
        // Three margins, left, middle and right, are taken off before the two buttons share the
        // width: 336 wide with margins of 12 gives (336 - 36) / 2 = 150 each.
        const float bw = (s.rect.width - 3 * m) * 0.5f;
        s.controls.push_back(
            {"decline", "Do not consent", {s.rect.x + m, s.rect.y + m, bw, bh}, true});
        s.controls.push_back(
            {"consent", "Consent", {s.rect.x + 2 * m + bw, s.rect.y + m, bw, bh}, true});
        // A form has no close control or countdown; it ends with an answer.
        return s;
    }
    s.rect = {0, 0, W, H};
    s.secondsLeft = std::max(0.0, f.req.durationSeconds - f.elapsed);
    const float c = DpToPixels(kCloseDp);
    const float m = DpToPixels(kMarginDp);
    const bool enabled = f.open && f.elapsed >= f.req.skipAfterSeconds;
    std::string text = "Close";
    if (!enabled) {
        // Rounded up, so 4.2 seconds left reads "Close in 5" and the text does not reach 0 while
        // there is still time to wait.
        const double wait = std::max(0.0, f.req.skipAfterSeconds - f.elapsed);
        text = "Close in " + std::to_string(static_cast<int>(std::ceil(wait)));
    }
    s.controls.push_back({"close",
                          text,
                          {safe.x + safe.width - m - c, safe.y + safe.height - m - c, c, c},
                          enabled});
    return s;
}

// What to run after the lock is released.
struct Actions {
    std::vector<std::function<void()>> calls;
    // Empty handlers are skipped, so an empty list tells Click that there is nothing to run.
    void Add(const std::function<void()>& f) {
        if (f) calls.push_back(f);
    }
    void Run() {
        for (auto& c : calls) c();
    }
};

void SetPause(bool paused) {
    if (auto* e = engine::Engine::Current()) e->SetApplicationPause(paused);
}

// Takes the full-screen surface down (lock held); the resume and callbacks go to `out`.
void TakeDown(State& st, Actions& out, std::optional<bool> answer) {
    // The caller must have checked that a surface exists. It is removed before any callback runs,
    // so a callback can present the next one at once.
    Full f = std::move(*st.full);
    st.full.reset();
    const bool pauses = f.req.pausesApplication;
    // Queued first, so the application is resumed before the close, answer or after-close reward
    // callbacks run.
    if (pauses) out.calls.push_back([] { SetPause(false); });
    if (f.req.consentForm) {
        if (f.req.onAnswer) {
            auto fn = f.req.onAnswer;
            // No answer counts as a refusal.
            const bool consented = answer.value_or(false);
            out.calls.push_back([fn, consented] { fn(consented); });
        }
        return;
    }
    out.Add(f.req.onClosed);
    // Queued after onClosed, and only if the surface was watched long enough to earn it.
    if (f.earned && f.req.rewarded && f.req.rewardTiming == RewardTiming::AfterClose)
        out.Add(f.req.onReward);
}

}  // namespace

const char* ToString(SurfaceKind kind) {
    switch (kind) {
        case SurfaceKind::Banner:
            return "banner";
        case SurfaceKind::Mrec:
            return "MREC";
        case SurfaceKind::Interstitial:
            return "interstitial";
        case SurfaceKind::Rewarded:
            return "rewarded";
        case SurfaceKind::AppOpen:
            return "app open";
        case SurfaceKind::ConsentForm:
            return "consent form";
    }
    return "?";
}

float DpToPixels(float dp) {
    // One dp is one pixel at 160 dpi, so 40 dp at 320 dpi is 80 pixels.
    return dp * engine::Screen::dpi() / 160.f;
}

std::vector<Surface> PhoneScreen::Surfaces() {
    State& st = S();
    std::lock_guard lock(st.mutex);
    // Listed from bottom to top: visible views in the order they were added, then the open
    // full-screen surface.
    std::vector<Surface> out;
    for (const auto& v : st.views)
        if (v.visible) out.push_back(ViewSurface(v));
    if (st.full && st.full->open) out.push_back(FullSurface(*st.full));
    return out;
}

std::optional<Surface> PhoneScreen::FullScreen() {
    State& st = S();
    std::lock_guard lock(st.mutex);
    if (!st.full || !st.full->open) return std::nullopt;
    return FullSurface(*st.full);
}

bool PhoneScreen::FullScreenShowing() {
    State& st = S();
    std::lock_guard lock(st.mutex);
    // True from the moment a request is accepted, even while it is pending; FullScreen returns
    // nothing until it is open.
    return st.full.has_value();
}

// Returns true when an ad surface took the click, and false when it belongs to whatever lies
// beneath.
bool PhoneScreen::Click(float x, float y) {
    State& st = S();
    Actions actions;
    {
        std::lock_guard lock(st.mutex);
        if (st.full) {
            // A pending surface already swallows clicks, so none reaches a view in the frame
            // before it opens.
            if (!st.full->open) return true;
            const Surface s = FullSurface(*st.full);
            for (const auto& c : s.controls) {
                if (!Inside(c.rect, x, y)) continue;
                // A close button still counting down takes the click without passing it on as an
                // ad click.
                if (!c.enabled) return true;
                if (c.id == "close") TakeDown(st, actions, std::nullopt);
                if (c.id == "consent") TakeDown(st, actions, true);
                if (c.id == "decline") TakeDown(st, actions, false);
                break;
            }
            // If a control took the surface down, st.full is empty, so only a click beside the
            // controls counts as a click on the ad.
            if (actions.calls.empty() && st.full && Inside(s.rect, x, y))
                actions.Add(st.full->req.onClicked);
        } else {
            // Walked backwards so that the topmost of overlapping views gets the click.
            for (auto it = st.views.rbegin(); it != st.views.rend(); ++it) {
                if (!it->visible) continue;
                const Surface s = ViewSurface(*it);
                if (!Inside(s.rect, x, y)) continue;
                bool collapse = false;
                for (const auto& c : s.controls)
                    if (c.id == "collapse" && Inside(c.rect, x, y)) collapse = true;
                actions.Add(collapse ? it->handlers.onCollapse : it->handlers.onClick);
                // A view without a handler still takes the click, so it does not fall through to a
                // view below or to the caller.
                if (actions.calls.empty()) return true;
                break;
            }
            if (actions.calls.empty()) return false;
        }
    }
    // Run after the lock is released, because the mutex is not recursive and a handler that
    // removes a view would lock it again.
    actions.Run();
    return true;
}

// The view stays out of Surfaces and takes no clicks until SetViewVisible is called with the
// returned id.
uint64_t AdScreen::AddView(std::string network, SurfaceKind kind, std::string label,
                           std::string unit, float widthDp, float heightDp, ViewPlacement placement,
                           ViewHandlers handlers) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    ViewState v;
    v.id = ++st.nextId;
    v.network = std::move(network);
    v.kind = kind;
    v.label = std::move(label);
    v.unit = std::move(unit);
    v.widthDp = widthDp;
    v.heightDp = heightDp;
    v.placement = placement;
    v.handlers = std::move(handlers);
    st.views.push_back(std::move(v));
    return st.views.back().id;
}

void AdScreen::RemoveView(uint64_t id) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    std::erase_if(st.views, [id](const ViewState& v) { return v.id == id; });
}

namespace {
// Finds the view and runs `f` on it under the lock; an unknown id does nothing. `f` must not call
// other screen methods, which would lock the same mutex again.
template <class F>
void WithView(uint64_t id, F&& f) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    for (auto& v : st.views)
        if (v.id == id) return f(v);
}
}  // namespace

void AdScreen::SetViewVisible(uint64_t id, bool visible) {
    WithView(id, [&](ViewState& v) { v.visible = visible; });
}

bool AdScreen::ViewVisible(uint64_t id) {
    // Remains false for an unknown id.
    bool visible = false;
    WithView(id, [&](ViewState& v) { visible = v.visible; });
    return visible;
}

void AdScreen::SetViewPlacement(uint64_t id, ViewPlacement placement) {
    WithView(id, [&](ViewState& v) { v.placement = placement; });
}

void AdScreen::SetViewLabel(uint64_t id, std::string label) {
    WithView(id, [&](ViewState& v) { v.label = std::move(label); });
}

void AdScreen::SetViewSize(uint64_t id, float widthDp, float heightDp) {
    WithView(id, [&](ViewState& v) {
        v.widthDp = widthDp;
        v.heightDp = heightDp;
    });
}

void AdScreen::SetViewExpanded(uint64_t id, bool expanded, float expandedHeightDp) {
    WithView(id, [&](ViewState& v) {
        v.expanded = expanded;
        v.expandedHeightDp = expandedHeightDp;
    });
}

// Reports hidden views as well, unlike Surfaces; an unknown id gives nothing.
std::optional<Surface> AdScreen::View(uint64_t id) {
    std::optional<Surface> out;
    WithView(id, [&](ViewState& v) { out = ViewSurface(v); });
    return out;
}

size_t PhoneScreen::ViewCount() {
    State& st = S();
    std::lock_guard lock(st.mutex);
    return st.views.size();
}

bool AdScreen::PresentFullScreen(FullScreenRequest request) {
    State& st = S();
    std::lock_guard lock(st.mutex);
    // One surface at a time, pending or open; a refused request is discarded and none of its
    // callbacks run.
    if (st.full) return false;
    Full f;
    f.id = ++st.nextId;
    f.req = std::move(request);
    st.full = std::move(f);
    return true;
}

bool AdScreen::CloseFullScreen() {
    State& st = S();
    Actions actions;
    {
        std::lock_guard lock(st.mutex);
        if (!st.full || !st.full->open) return false;
        // Closes regardless of the skip time. A consent form closed this way answers as declined.
        TakeDown(st, actions, st.full->req.consentForm ? std::optional<bool>(false) : std::nullopt);
    }
    actions.Run();
    return true;
}

bool AdScreen::ClickFullScreen() {
    State& st = S();
    std::function<void()> fn;
    {
        std::lock_guard lock(st.mutex);
        if (!st.full || !st.full->open) return false;
        // Copied under the lock, so the handler may close the surface that owns it.
        fn = st.full->req.onClicked;
    }
    if (fn) fn();
    return true;
}

bool AdScreen::Unattended() {
    if (SimConfig::Current().run.autoplay) return true;
    auto* e = engine::Engine::Current();
    // With no engine at all there is nobody to click, so that counts as unattended too.
    return !e || e->config().headless;
}

void AdScreen::EndOfFrame() {
    State& st = S();
    Actions actions;
    {
        std::lock_guard lock(st.mutex);
        // Each surface passes here once: it opens at the first frame end after it was presented.
        if (!st.full || st.full->open) return;
        st.full->open = true;
        // The pause goes first, so onOpened already finds the application paused.
        if (st.full->req.pausesApplication) actions.calls.push_back([] { SetPause(true); });
        actions.Add(st.full->req.onOpened);
    }
    actions.Run();
}

void AdScreen::Step(double realDelta) {
    State& st = S();
    Actions actions;
    const bool unattended = Unattended();
    {
        std::lock_guard lock(st.mutex);
        if (!st.full || !st.full->open) return;
        Full& f = *st.full;
        // A negative delta counts as zero, so the countdown cannot run backwards.
        f.elapsed += std::max(0.0, realDelta);
        if (f.req.consentForm) {
            // Needs autoAnswer as well; otherwise the form waits for a click even in an unattended
            // run.
            if (unattended && f.req.autoAnswer && f.elapsed >= f.req.durationSeconds) {
                TakeDown(st, actions, f.req.autoConsent);
            }
        } else {
            // Tested before closing, so one long step past both limits still earns the reward.
            // With a duration of 5 and a linger of 1, a step from 4.9 to 6.5 sets earned and then
            // closes.
            if (f.req.rewarded && !f.earned && f.elapsed >= f.req.durationSeconds) {
                f.earned = true;
                if (f.req.rewardTiming == RewardTiming::BeforeClose) actions.Add(f.req.onReward);
            }
            bool close = false;
            if (unattended) {
                switch (f.req.policy) {
                    case ClosePolicy::Watch:
                        close = f.elapsed >= f.req.durationSeconds + f.req.lingerSeconds;
                        break;
                    case ClosePolicy::Early:
                        // Closing before durationSeconds forfeits the reward: with a duration of
                        // 30 and closeAfterSeconds of 5, the surface goes at 5 with earned still
                        // false.
                        close = f.elapsed >= f.req.closeAfterSeconds;
                        break;
                    case ClosePolicy::Manual:
                        break;
                }
            }
            // `f` refers into st.full, which TakeDown empties, so it must not be used after this.
            if (close) TakeDown(st, actions, std::nullopt);
        }
    }
    actions.Run();
}

void AdScreen::Reset() {
    State& st = S();
    std::lock_guard lock(st.mutex);
    // Everything is dropped without running callbacks. Ids start again from 1, so one kept from
    // before a reset may name a different view.
    st.views.clear();
    st.full.reset();
    st.nextId = 0;
}

}  // namespace sdk::sim
