/*
 * Writes ad responses and errors as JSON-like text, and derives the dp size of an adaptive banner
 * from the screen's pixels and density.
 */
#include "sdk/admob/AdMobTypes.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"

namespace sdk::admob {

std::string ResponseInfo::ToString() const {
    return "{ \"Response ID\": \"" + responseId_ + "\", \"Mediation Adapter Class Name\": \"" +
           adapter_ + "\" }";
}

std::string AdError::ToString() const {
    return "{ \"Code\": " + std::to_string(code_) + ", \"Message\": \"" + message_ +
           "\", \"Domain\": \"" + GetDomain() + "\" }";
}

std::string LoadAdError::ToString() const {
    return "{ \"Code\": " + std::to_string(GetCode()) + ", \"Message\": \"" + GetMessage() +
           "\", \"Domain\": \"" + GetDomain() + "\", \"Response Info\": " + info_.ToString() + " }";
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    const float density = engine::Screen::dpi() / 160.f;
    const int screenWidthDp = static_cast<int>(std::lround(engine::Screen::width() / density));
    const int screenHeightDp = static_cast<int>(std::lround(engine::Screen::height() / density));
    // FullWidth is -1, so it is tested before the clamp, which would turn it into a width of 1.
    const int w = width == FullWidth ? screenWidthDp : std::clamp(width, 1, screenWidthDp);
    // Anchored adaptive banners keep the 320 x 50 aspect, between 50 dp and the smaller of
    // 90 dp and 15 % of the screen's height.
    const int maxHeight = std::max(50, std::min(90, screenHeightDp * 15 / 100));
    // A width of 360 gives 56.25, rounded to 56; 800 gives 125, cut to 90 on a tall screen. At a
    // screen height of 300 dp, 15 % is 45, so maxHeight rises to 50 and the clamp's bounds stay in
    // order.
    AdSize s(w, std::clamp(static_cast<int>(std::lround(w * 50.0 / 320.0)), 50, maxHeight));
    s.AdType = Type::AnchoredAdaptive;
    return s;
}

}  // namespace sdk::admob
