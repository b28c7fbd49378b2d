/*
 * Clears both links on a static reset, so no settings pointer or callback carries over past it.
 */
#include "monetization/events/AdsManagerLink.h"

#include "engine/core/StaticReset.h"

namespace Monetization {
namespace {
engine::StaticReset::Entry g_reset{"AdsManagerLink", [] {
                                       AdsManagerLink::settings = nullptr;
                                       AdsManagerLink::setAdsRemoved = nullptr;
                                   }};
}
}  // namespace Monetization
