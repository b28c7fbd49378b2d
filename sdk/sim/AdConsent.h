#pragma once
// What the consent platform has recorded about personalised ads. On a phone the consent SDK
// writes the user's choice into the app's preferences (the IAB TCF keys) and every ad SDK reads
// it from there with each request; here the simulated consent SDK sets it and the simulated ad
// SDKs mark a request made without consent as non-personalised ("nonPersonalised" in its load
// record of the event log).
namespace sdk::sim {

enum class AdConsent {
    Unknown,      // the consent SDK has not answered yet: decided by where the device is
    NotRequired,  // outside the regions that need consent
    Pending,      // consent is needed and not given yet
    Consented,
    Declined,
};

void SetAdConsent(AdConsent consent);
AdConsent CurrentAdConsent();
// True when an ad request now may not use personal data: consent needed and not given. While
// the consent SDK has not answered, the simulated geography ("ump.geography") decides.
bool NonPersonalisedAds();

}  // namespace sdk::sim
