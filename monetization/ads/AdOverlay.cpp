/*
 * Draws the simulated phone's ads over the game's window and hands presses to them. Install hooks
 * Paint and Press into the renderer; Paint then copies the phone's current surfaces each time and
 * draws each one either as a placed view or as a full-screen page, and Press forwards pointer-down
 * positions to the phone. The ad state itself, such as countdowns and enabled controls, belongs to
 * the phone and is only read here. Rectangles have their origin at the bottom left, with y growing
 * upwards.
 */
#include "monetization/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/render/RenderSystem.h"
#include "sdk/sim/Phone.h"

namespace Monetization::AdsManagement {
namespace {

using engine::Color;
using engine::OverlayPainter;
using engine::ScreenRect;
using sdk::sim::DpToPixels;
using sdk::sim::PhoneScreen;
using sdk::sim::Surface;
using sdk::sim::SurfaceControl;
using sdk::sim::SurfaceKind;

// The renderer it is installed on, by its life cell: a new engine gets a fresh install.
std::weak_ptr<engine::RenderSystem*> g_render;
std::vector<Surface> g_surfaces;  // kept between frames so that their storage is reused
// A static reset forgets the renderer and the copied surfaces, so the next Install hooks in again.
engine::StaticReset::Entry g_reset{"AdOverlay", [] {
                                       g_render.reset();
                                       g_surfaces.clear();
                                   }};

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.11f, 0.12f, 0.15f, 1};
const Color kBadge{0.98f, 0.76f, 0.18f, 1};

// AppLovin is matched as part of the name, Consent only as the whole; other names, an empty one
// included, get the AdMob blue.
Color NetworkColor(const std::string& network) {
    if (network.find("AppLovin") != std::string::npos) return Color::Hex(0x0E8A7E);
    if (network == "Consent") return Color::Hex(0x5B4BC4);
    return Color::Hex(0x2F6FDE);  // AdMob
}

Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Moves the edges in by d. The size stops at 0: a width of 10 with d 6 gives 0, not -2.
ScreenRect Inset(const ScreenRect& r, float d) {
    return {r.x + d, r.y + d, std::max(0.f, r.width - 2 * d), std::max(0.f, r.height - 2 * d)};
}

const char* KindTitle(SurfaceKind kind) {
    switch (kind) {
        case SurfaceKind::Banner:
            return "Banner";
        case SurfaceKind::Mrec:
            return "MREC";
        case SurfaceKind::Interstitial:
            return "Interstitial";
        case SurfaceKind::Rewarded:
            return "Rewarded video";
        case SurfaceKind::AppOpen:
            return "App open ad";
        case SurfaceKind::ConsentForm:
            return "Your privacy";
    }
    return "";
}

// The little "Ad" mark real ads carry in a corner.
void Badge(OverlayPainter& p, const ScreenRect& ad) {
    // Limited to 40 percent of the height for low ads: a 50 dp banner gets the full 16 dp, a 30 dp
    // one 12 dp. The mark sits in the top left corner.
    const float h = std::min(DpToPixels(16), ad.height * 0.4f);
    const ScreenRect r{ad.x + DpToPixels(3), ad.y + ad.height - h - DpToPixels(3), h * 1.6f, h};
    p.FillRect(r, kBadge, h * 0.25f);
    p.Text("Ad", r, h * 0.7f, kInk, 0.5f, 0.5f, true);
}

void Button(OverlayPainter& p, const SurfaceControl& c, const Color& accent) {
    const float radius = std::min(c.rect.width, c.rect.height) * 0.5f;
    if (c.id == "close") {
        if (c.enabled) {
            p.FillRect(c.rect, Color{0, 0, 0, 0.55f}, radius);
            p.FillRect(Inset(c.rect, DpToPixels(2)), Color{0.92f, 0.92f, 0.94f, 1}, radius);
            p.Text("\u00D7", c.rect, c.rect.height * 0.8f, kInk, 0.5f, 0.5f, true);
        } else {
            // The wait does not fit the small square: a pill that grows to the left of it.
            const float w = std::max(c.rect.width, DpToPixels(92));
            // The right edge stays that of the square: 30 dp wide at x 300 dp, it becomes a 92 dp
            // pill from 238 to 330.
            const ScreenRect pill{c.rect.x + c.rect.width - w, c.rect.y, w, c.rect.height};
            p.FillRect(pill, Color{0, 0, 0, 0.55f}, radius);
            p.Text(c.text, pill, std::min(c.rect.height * 0.42f, DpToPixels(13)),
                   Color{1, 1, 1, 0.85f});
        }
        return;
    }
    const bool primary = c.id == "consent";
    // Disabled grey wins over the accent of the consent button. The fill lies inset on a darker
    // rect, whose rim shows as the border.
    const Color fill = !c.enabled ? Color{0.6f, 0.6f, 0.6f, 1} : primary ? accent : kWhite;
    p.FillRect(c.rect, Darker(accent, 0.8f), DpToPixels(6));
    p.FillRect(Inset(c.rect, DpToPixels(1.5f)), fill, DpToPixels(5));
    const float size = std::min(c.rect.height * 0.4f, DpToPixels(14));
    p.Text(c.text.empty() ? c.id : c.text, c.rect, size, primary ? kWhite : kInk, 0.5f, 0.5f, true);
}

void View(OverlayPainter& p, const Surface& s) {
    const Color base = NetworkColor(s.network);
    p.FillRect(s.rect, Darker(base, 0.7f), DpToPixels(2));
    p.FillRect(Inset(s.rect, DpToPixels(2)), base, DpToPixels(1));
    // A share of the height, capped in dp: a 50 dp banner gives 17, capped to 14, and a 250 dp
    // MREC 22.5, capped to 18.
    const float size = std::min(s.rect.height * (s.kind == SurfaceKind::Mrec ? 0.09f : 0.34f),
                                DpToPixels(s.kind == SurfaceKind::Mrec ? 18 : 14));
    p.Text(s.label, Inset(s.rect, DpToPixels(6)), size, kWhite, 0.5f, 0.5f, true);
    Badge(p, s.rect);
    for (const SurfaceControl& c : s.controls) Button(p, c, base);
}

void FullScreen(OverlayPainter& p, const Surface& s) {
    const auto W = static_cast<float>(p.width()), H = static_cast<float>(p.height());
    const Color accent = NetworkColor(s.network);
    const float dp = DpToPixels(1);
    char line[64];

    // The consent form is drawn in its own s.rect, while the ads further down lay out their card
    // from the window size alone.
    if (s.kind == SurfaceKind::ConsentForm) {
        p.FillRect({0, 0, W, H}, Color{0, 0, 0, 0.55f});
        p.FillRect(s.rect, kWhite, 14 * dp);
        const ScreenRect head{s.rect.x, s.rect.y + s.rect.height - 56 * dp, s.rect.width, 56 * dp};
        p.Text(KindTitle(s.kind), Inset(head, 12 * dp), 20 * dp, kInk, 0.5f, 0.5f, true);
        const ScreenRect body{s.rect.x + 18 * dp, s.rect.y + 70 * dp, s.rect.width - 36 * dp,
                              s.rect.height - 140 * dp};
        p.Text(s.label.empty() ? std::string_view("We and our partners use data for ads.")
                               : std::string_view(s.label),
               body, 14 * dp, Color{0.3f, 0.32f, 0.36f, 1}, 0.5f, 0.5f);
        for (const SurfaceControl& c : s.controls) Button(p, c, accent);
        return;
    }

    // The ad covers the phone: a dark page with the creative's card in the middle.
    p.FillRect({0, 0, W, H}, Color{0.04f, 0.05f, 0.07f, 0.94f});
    // On a 360 by 800 dp screen the card is 302.4 dp wide and 368 dp high; the dp limits matter
    // only on larger windows. Its text rows are fractions counted from the bottom: label from 24
    // percent, kind from 46, network from 62.
    const float cw = std::min(W * 0.84f, 420 * dp), ch = std::min(H * 0.46f, 400 * dp);
    const ScreenRect card{(W - cw) * 0.5f, (H - ch) * 0.5f, cw, ch};
    p.FillRect(card, accent, 18 * dp);
    const ScreenRect head{card.x, card.y + card.height * 0.62f, card.width, card.height * 0.3f};
    p.Text(s.network, head, 26 * dp, kWhite, 0.5f, 0.5f, true);
    const ScreenRect kind{card.x, card.y + card.height * 0.46f, card.width, card.height * 0.16f};
    p.Text(KindTitle(s.kind), kind, 18 * dp, Color{1, 1, 1, 0.85f});
    const ScreenRect label{card.x + 14 * dp, card.y + card.height * 0.24f, card.width - 28 * dp,
                           card.height * 0.2f};
    p.Text(s.label, label, 13 * dp, Color{1, 1, 1, 0.7f});

    // Rounded up, so that 0.2 seconds still reads 1 and 0 comes only when the time is over;
    // negative values count as 0.
    const int left = static_cast<int>(std::ceil(std::max(0.0, s.secondsLeft)));
    // A rewarded ad goes by rewardEarned, not by the time left. The earned text has no
    // placeholder, and snprintf ignores the spare argument.
    if (s.kind == SurfaceKind::Rewarded)
        std::snprintf(line, sizeof line, s.rewardEarned ? "Reward earned" : "Reward in %d s", left);
    else if (left > 0)
        std::snprintf(line, sizeof line, "Ad ends in %d s", left);
    else
        std::snprintf(line, sizeof line, "Thanks for watching");
    const ScreenRect pill{card.x + card.width * 0.2f, card.y + 16 * dp, card.width * 0.6f, 36 * dp};
    p.FillRect(pill, Color{0, 0, 0, 0.3f}, 18 * dp);
    p.Text(line, pill, 15 * dp, kWhite, 0.5f, 0.5f, true);
    Badge(p, {0, 0, W, H});
    for (const SurfaceControl& c : s.controls) Button(p, c, accent);
}

}  // namespace

void AdOverlay::Paint(OverlayPainter& painter) {
    if (PhoneScreen::ViewCount() == 0 && !PhoneScreen::FullScreenShowing()) return;
    g_surfaces = PhoneScreen::Surfaces();
    // Drawn in list order, so a later surface covers an earlier one.
    for (const Surface& s : g_surfaces) {
        if (s.fullScreen)
            FullScreen(painter, s);
        else
            View(painter, s);
    }
}

// True means that an ad took the press. The pointer id is ignored, so any finger counts.
bool AdOverlay::Press(int, engine::Vector2 screenPos, engine::PointerPhase phase) {
    // An ad acts on the press; the window keeps the rest of a taken press away from the game.
    if (phase != engine::PointerPhase::Down) return false;
    return PhoneScreen::Click(screenPos.x, screenPos.y);
}

// The cell expires with its renderer, so a torn-down engine reads as not installed without further
// notice.
bool AdOverlay::installed() {
    auto cell = g_render.lock();
    return cell && *cell;
}

bool AdOverlay::Install(engine::Engine& engine) {
    auto* render = engine.GetSystem<engine::RenderSystem>();
    if (!render) return false;
    // A second painter on the same renderer would draw the ads twice, so a repeated call stops
    // here and still reports success.
    if (auto cell = g_render.lock(); cell && *cell == render) return true;
    render->AddOverlayPainter(&AdOverlay::Paint);
    render->SetPointerInterceptor(&AdOverlay::Press);
    g_render = render->lifeCell();
    engine::Debug::LogVerbose("Ads: the simulated ads are drawn in the window");
    return true;
}

// Drops the result, as a run without a renderer is no error here.
void InstallAdOverlay(engine::Engine& engine) {
    AdOverlay::Install(engine);
}

}  // namespace Monetization::AdsManagement
