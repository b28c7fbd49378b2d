/*
 * Fills the interface tunables from an opened data document, field by field, with a range for each
 * number and a stricter test for the mail contact.
 */
#include "dino_race/ui/DinoInterfaceSettings.h"

#include "engine/data/DataReader.h"
#include "engine/platform/Application.h"

void DinoInterfaceSettings::Read(engine::DataReader& doc) {
    doc.Ignore("notes");
    if (doc.Required("contactMail", contactMail)) {
        std::string reason;
        // In a mailto: URL a '?' starts header fields and '&' separates them, so an address
        // holding either would not stay a plain recipient.
        const bool address = contactMail.find('@') != std::string::npos &&
                             contactMail.find_first_of("?&/ ") == std::string::npos;
        if (!address || !engine::Application::IsOpenableURL("mailto:" + contactMail, &reason))
            doc.Error("contactMail", "expected a mail address such as name@example.com" +
                                         (reason.empty() ? std::string() : ": " + reason));
    }
    doc.Required("postFinishDelay", postFinishDelay, 0.f, 10.f);
    doc.Required("showUpgradeCardsOnLev", showUpgradeCardsOnLev, 0, 1000);
    doc.Required("failedPauseDelay", failedPauseDelay, 0.f, 10.f);
}
