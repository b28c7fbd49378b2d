#pragma once
// The dino interface's tunables (data/dino/ui.json): the feedback control's contact address,
// how long the finish's confetti plays before the progression panel, from which player level
// the upgrade cards are offered, and how long the failed panel shows before the race behind it
// pauses. Read once at start-up; a problem stops the program with file and JSON pointer.
#include <string>

namespace engine {
class DataReader;
}

struct DinoInterfaceSettings {
    static constexpr const char* kFile = "dino/ui.json";

    std::string contactMail = "support@morphway.games";
    float postFinishDelay = 1.6f;  // seconds
    int showUpgradeCardsOnLev = 1;
    float failedPauseDelay = 1.2f;  // seconds; 0: the race behind the panel runs on

    void Read(engine::DataReader& doc);
};
