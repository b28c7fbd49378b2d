// The simulated ads in a real window (Xvfb): drawn where the ad screen puts them, on top of the
// game, and taking the presses that land on them, also while a full-screen ad pauses the game.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "monetization/ads/AdOverlay.h"
#include "sdk/sim/AdScreen.h"
#include "sdk/sim/AdSimSystem.h"
#include "tests/engine/render/WindowedFixture.h"

using namespace engine;
using rendertest::Near;
using rendertest::Pixels;
using sdk::sim::AdScreen;
using sdk::sim::SurfaceKind;

namespace {

const Color kGame = Color::Hex(0x20C040);  // the game's full-screen button
const Color kAdmob = Color::Hex(0x2F6FDE);

Vector2 Centre(const ScreenRect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

class AdOverlayWindow : public rendertest::WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        if (HasFatalFailure()) return;
        sdk::sim::AdScreen::Reset();
        sdk::sim::AdSimSystem::Install(*engine_);
        ASSERT_TRUE(Monetization::AdsManagement::AdOverlay::Install(*engine_));
        // The game: one button over the whole screen that counts the presses it gets.
        GameObject* canvas = GameObject::Create("Canvas");
        auto* root = canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* rt = RectTransform::Create("Game", root);
        rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rt->gameObject()->AddComponent<Image>()->color = kGame;
        rt->gameObject()->AddComponent<Button>()->onClick.AddListener([this] { ++gamePresses; });
    }
    void TearDown() override {
        AdScreen::Reset();
        WindowedTest::TearDown();
    }
    int gamePresses = 0;
};

TEST_F(AdOverlayWindow, BannerIsDrawnWhereTheScreenPutsItAndTakesItsPresses) {
    int bannerClicks = 0;
    const uint64_t id =
        AdScreen::AddView("AdMob", SurfaceKind::Banner, "AdMob banner", "unit", 320, 50,
                          sdk::sim::ViewPlacement::Admob(1), {[&] { ++bannerClicks; }, nullptr});
    AdScreen::SetViewVisible(id, true);
    Frames(3);
    const ScreenRect r = AdScreen::View(id)->rect;
    const Pixels px = Read();
    Keep("ad_banner");
    // Inside, below the label: the network's colour; outside it the game is untouched.
    EXPECT_TRUE(Near(px.At(Centre(r).x, r.y + r.height * 0.15f), kAdmob, 0.03f));
    EXPECT_FALSE(Near(px.At(Centre(r)), kGame, 0.1f));
    EXPECT_GT(px.Count(kAdmob, 0.03f, r.x, r.y, r.x + r.width, r.y + r.height),
              r.width * r.height * 0.5f);
    const float above = r.y + r.height;
    EXPECT_EQ(px.Count(kAdmob, 0.03f, 0, static_cast<int>(above) + 2, px.width, px.height), 0);
    EXPECT_TRUE(Near(px.At(Centre(r).x, above + 20), kGame, 0.02f));

    Click(Centre(r));
    Frames(2);
    EXPECT_EQ(bannerClicks, 1);
    EXPECT_EQ(gamePresses, 0);
    Click({Centre(r).x, above + 40});
    Frames(2);
    EXPECT_EQ(gamePresses, 1);
    EXPECT_EQ(bannerClicks, 1);

    AdScreen::SetViewVisible(id, false);
    Frames(1);
    // The game shows there again (in whatever tint the pointer over it gives the button).
    const Pixels after = Read();
    EXPECT_TRUE(Near(after.At(Centre(r)), after.At(Centre(r).x, above + 20), 0.02f));
    EXPECT_FALSE(Near(after.At(Centre(r)), kAdmob, 0.1f));
}

TEST_F(AdOverlayWindow, InterstitialCoversThePausedGameUntilItsCloseControlIsPressed) {
    int closed = 0;
    AdScreen::FullScreenRequest req;
    req.network = "AdMob";
    req.kind = SurfaceKind::Interstitial;
    req.label = "AdMob interstitial";
    req.durationSeconds = 30;
    req.skipAfterSeconds = 0;
    req.onClosed = [&] { ++closed; };
    ASSERT_TRUE(AdScreen::PresentFullScreen(std::move(req)));
    Frames(1);  // opens at the end of the frame that asked
    ASSERT_TRUE(engine_->applicationPaused());
    Frames(3);
    const auto full = AdScreen::FullScreen();
    ASSERT_TRUE(full);
    const Pixels px = Read();
    Keep("ad_interstitial");
    // The game is dimmed away and the ad's card fills the middle.
    EXPECT_EQ(px.Count(kGame, 0.05f, 0, 0, px.width, px.height), 0);
    EXPECT_GT(px.Count(kAdmob, 0.03f, 0, 0, px.width, px.height), px.width * px.height / 10);

    // A press beside the close control belongs to the ad, never to the paused game.
    Click({px.width * 0.5f, px.height * 0.1f});
    Frames(2);
    EXPECT_TRUE(engine_->applicationPaused());
    EXPECT_EQ(closed, 0);

    const auto& close = full->controls.front();
    ASSERT_EQ(close.id, "close");
    ASSERT_TRUE(close.enabled);
    Click(Centre(close.rect));
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdScreen::FullScreen());
    EXPECT_FALSE(engine_->applicationPaused());
    EXPECT_EQ(gamePresses, 0);
    EXPECT_TRUE(Near(Read().At(px.width / 2, px.height / 2), kGame, 0.02f));
}

}  // namespace
