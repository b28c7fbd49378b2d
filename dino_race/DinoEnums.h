#pragma once
// Enumerations of the dino race. The numeric values are fixed: the dino tables store them and
// may also write the names (RegisterDinoEnums makes the data loader accept both).
#include <cstdint>
#include <string>

enum class DinoType : int32_t {
    Struthiomimus = 0,
    Elasmosaurus = 1,
    Styracosaurus = 2,
    Tupuxuara = 3,
    Ankylosaurus = 4,
    Lystrosaurus = 5,
};
inline constexpr int kDinoTypeCount = 6;

enum class PlayerType : int32_t { Player = 0, AI = 1 };

enum class LevelSate : int32_t { ToBeStarted = 0, InPlay = 1, Won = 2, Failed = 3 };

// Platform behaviours as a bit set (there is no member with the value 8).
enum class Behaviours : int32_t {
    None = 0,
    Road = 1,
    UpwardSlope = 2,
    DownwardSlope = 4,
    VerticalClimb = 16,
    Water = 32,
    Mud = 64,
    Rock = 128,
    Timber = 256,
    Jump = 512,
    LandSlide = 1024,
};
inline constexpr int32_t kBehavioursAllBits = 2039;

constexpr Behaviours operator|(Behaviours a, Behaviours b) {
    return static_cast<Behaviours>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr Behaviours operator&(Behaviours a, Behaviours b) {
    return static_cast<Behaviours>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr Behaviours operator~(Behaviours a) {
    return static_cast<Behaviours>(~static_cast<int32_t>(a));
}
// The bit test: `bits` shares at least one bit with `set`.
constexpr bool HasBit(Behaviours set, Behaviours bits) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(bits)) != 0;
}
// Every bit of `need` is in `have` (the speed table's subset rule).
constexpr bool ContainsAll(Behaviours have, Behaviours need) {
    return (static_cast<int32_t>(need) & ~static_cast<int32_t>(have)) == 0;
}

enum class PlatformType : int32_t {
    Start = 0,
    ShortRoad = 1,
    MediumRoad = 2,
    LongRoad = 3,
    Water1 = 4,
    Water2 = 5,
    Rock = 6,
    Timber = 7,
    Wall = 8,
    GliderDrop = 9,
    JumpDrop = 10,
    Mud1 = 11,
    Mud2 = 12,
    LandSliding1 = 13,
    LandSliding2 = 14,
    UpwardSlop = 15,
    End = 16,
};
inline constexpr int kPlatformTypeCount = 17;

enum class LevelShuffleType : int32_t { Random = 0, Sequenced = 1 };

// The animator's "State" integer.
enum class DinoAnimType : int32_t {
    Idle = 0,
    Attack = 1,
    GetHit1 = 2,
    Jump = 3,
    Roll = 4,
    TailAttack = 5,
    Death = 6,
    GetHit3 = 7,
    JumpForward = 8,
    Prancing = 9,
    Swim = 10,
    Eat = 11,
    Walk = 12,
    Prancing3 = 13,
    LookAround = 14,
    Run = 15,
    Lay = 16,
    Fly = 17,
    Glide = 18,
};

// An index into the eye meshes' blend shapes; 0 is the base shape.
enum class DinoEyeballType : int32_t {
    Simple = 0,
    Glider = 1,
    Angry = 2,
    Small = 3,
    Big = 4,
    BigDonut = 5,
    Cross = 6,
};
inline constexpr int kDinoEyeballTypeCount = 7;

enum class DinoSpriteType : int32_t { Icon = 0, Silhouette = 1, Progression = 2, UpgradeCard = 3 };

enum class SoundType : int32_t {
    ShiftingSound = 0,
    TapSound = 1,
    WinSound = 2,
    RockBreak = 3,
    TimberBreak = 4,
    CashCollection = 5,
    counting = 6,
    BgMeta = 7,
    buildingUnlocked = 8,
    SkeetsGain = 9,
    RewardedBtn = 10,
};

std::string ToString(DinoType t);
std::string ToString(PlatformType t);
std::string ToString(Behaviours b);  // "Road|Water"; "None" for 0
std::string ToString(DinoAnimType t);

// Registers DinoType, Behaviours (flags), PlatformType, LevelShuffleType, DinoAnimType,
// DinoEyeballType, DinoSpriteType and SoundType with the data loader. Idempotent.
void RegisterDinoEnums();
