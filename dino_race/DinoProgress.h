#pragma once
// What the dino race keeps between runs, in the preference store: the player's gold
// ("UserGoldBars"), the level position ("LevelIndexer", levels played through) and the
// tutorial step ("TutNode"). All integers, 0 when absent.
class DinoProgress {
public:
    static constexpr const char* kGoldKey = "UserGoldBars";
    static constexpr const char* kLevelKey = "LevelIndexer";
    static constexpr const char* kTutorialKey = "TutNode";

    static int Gold();
    static void AddGold(int amount);  // never below 0
    static int LevelIndexer();
    static void SetLevelIndexer(int value);
    static int TutNode();
    static void SetTutNode(int value);
};
