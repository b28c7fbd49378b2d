/*
 * Turns the JSON files of the dino race into checked tables. The loaders here read into a local
 * table through ReadRoot and hand it over only if the document added no error, so a refused file
 * leaves the caller's value as it was. Rules that span tables are checked afterwards. There are
 * two routes: Register hooks the loaders into a ContentSet, where shared names tie the files
 * together, and DinoContent::Load reads a directory directly and ends in CheckSet. Get prefers the
 * process's set, falls back to the directory, and caches the result.
 */
#include "dino_race/DinoContent.h"

#include <map>
#include <optional>
#include <set>

#include "engine/core/StaticReset.h"
#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"

using engine::DataErrors;
using engine::DataReader;
using engine::Vector2;
using engine::Vector3;

namespace {

std::string g_dir = "data";
std::optional<DinoContent> g_content;
// Load number of the set that g_content was copied from; Get copies again when the set reports a
// different one.
uint64_t g_setLoad = 0;
// Filled by the direct load in Get; copying from a set leaves it alone.
DataErrors g_problems;
// Puts the values above back to their initial state. A new global needs its line here as well, or
// its value outlives a reset.
engine::StaticReset::Entry g_reset{"DinoContent", [] {
                                       g_dir = "data";
                                       g_content.reset();
                                       g_setLoad = 0;
                                       g_problems.Clear();
                                   }};

// Runs `fn` on the document root and reports whether it added no error.
template <class F>
bool ReadRoot(const nlohmann::json& doc, const std::string& file, DataErrors& errors, F fn) {
    // The enum names have to be registered before fn reads a field through them. Doing it per
    // document lets each loader be called on its own, in whatever order.
    RegisterDinoEnums();
    // The list may already hold errors of other files, so only the growth counts: 3 before and 3
    // after is a success, 3 before and 4 after refuses this document.
    const size_t before = errors.errorCount();
    DataReader root(doc, file, errors);
    if (root.ExpectObject()) {
        fn(root);
        // Runs before the counts are compared, so whatever it reports refuses the document as
        // well.
        root.Finish();
    }
    return errors.errorCount() == before;
}

// Reads one species' stats. Problems go to the reader's error list and reading carries on, so one
// pass can report several; the caller drops the whole table if there were any.
void ReadStats(DataReader& r, DinoStats& s) {
    r.Required("mass", s.mass, 1, 10000);
    r.Required("gravity", s.gravity, 0.f, 1000.f);
    r.Required("frontRayCastBabyToAdult", s.frontRayCastBabyToAdult);
    r.Required("frontRayOriginOffset", s.frontRayOriginOffset);
    r.Required("bottomRaycastDistance", s.bottomRaycastDistance, 0.f, 100.f);
    r.Required("babyToAdultScale", s.babyToAdultScale);
    r.Optional("canJump", s.canJump);
    r.Optional("jumpPush", s.jumpPush);
    // The limits keep the value strictly between 0 and 1, so neither end can come from the data.
    r.Required("accelerationSmoothness", s.accelerationSmoothness, 0.01f, 0.99f);
    r.Required("rotationSpeed", s.rotationSpeed, 0.f, 100.f);
    r.Optional("upgradeSpeedBonusPerLevel", s.upgradeSpeedBonusPerLevel, 0.f, 0.5f);
    // The two-part values are read without limits, so their parts are checked by hand. A ray
    // length of 0 passes, while a scale of 0 is refused below.
    if (s.frontRayCastBabyToAdult.x < 0.f || s.frontRayCastBabyToAdult.y < 0.f)
        r.Error("frontRayCastBabyToAdult", "ray lengths must not be negative");
    if (s.babyToAdultScale.x <= 0.f || s.babyToAdultScale.y <= 0.f)
        r.Error("babyToAdultScale", "scales must be above 0");
    r.Array("behaviourBasedControllerStats", [&](DataReader& e, size_t) {
        BehaviourBasedStats row;
        e.RequiredEnum("behaviour", "Behaviours", row.behaviour);
        e.Object("dinoControllerStats", [&](DataReader& c) {
            c.Required("speed", row.dinoControllerStats.speed, 0.f, 200.f);
            c.Required("accSmoothnessModifier", row.dinoControllerStats.accSmoothnessModifier, 0.f,
                       10.f);
        });
        s.behaviourBasedControllerStats.push_back(row);
    });
    // Tested only when the member is present, so a missing list does not also get the message
    // about an empty one.
    if (r.Has("behaviourBasedControllerStats") && s.behaviourBasedControllerStats.empty())
        r.Error("behaviourBasedControllerStats", "a species needs at least one speed row");
}

// Reports a species met before in the same table. The set's insert tells through `second` whether
// the value was new. The set has to outlive the single row, which is why the loaders create it
// outside their row callback.
template <class Row>
void CheckUniqueSpecies(DataReader& e, DinoType t, std::set<int>& seen) {
    if (!seen.insert(static_cast<int>(t)).second)
        e.Error("dinoType", "second row for " + ToString(t) + " (lookups take the first)");
}

}  // namespace

bool LoadDinoData(const nlohmann::json& doc, const std::string& file, DinoDataSO& out,
                  DataErrors& errors) {
    DinoDataSO table;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        std::set<int> seen;
        root.Array("dinoDatas", [&](DataReader& e, size_t) {
            DinoData row;
            // Only a species that was really read enters the duplicate check. A failed read would
            // otherwise bring in the row's default and blame a species the row never named.
            if (e.RequiredEnum("dinoType", "DinoType", row.dinoType))
                CheckUniqueSpecies<DinoData>(e, row.dinoType, seen);
            e.RequiredEnum("bestForBehaviour", "Behaviours", row.bestForBehaviour);
            e.Object("dinoStats", [&](DataReader& s) { ReadStats(s, row.dinoStats); });
            e.Ignore("notes");
            // The row is kept even if it had errors, which does no harm: the table reaches `out`
            // only when the whole document added none.
            table.dinoDatas.push_back(std::move(row));
        });
    });
    if (ok) out = std::move(table);
    return ok;
}

// The sprite names are taken over as text; whether the interface's sprite table knows them is not
// checked here.
bool LoadDinoSprites(const nlohmann::json& doc, const std::string& file,
                     std::vector<DinoSpritesData>& out, DataErrors& errors) {
    std::vector<DinoSpritesData> table;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        std::set<int> seen;
        root.Array("dinoSpritesData", [&](DataReader& e, size_t) {
            DinoSpritesData row;
            if (e.RequiredEnum("dinoType", "DinoType", row.dinoType))
                CheckUniqueSpecies<DinoSpritesData>(e, row.dinoType, seen);
            e.Required("iconSprite", row.iconSprite);
            e.Required("progImage", row.progImage);
            e.Required("progSilhouette", row.progSilhouette);
            e.Required("upgradeCardImage", row.upgradeCardImage);
            table.push_back(std::move(row));
        });
    });
    if (ok) out = std::move(table);
    return ok;
}

bool LoadDinoUpgradePrices(const nlohmann::json& doc, const std::string& file,
                           std::vector<DinoUpgradePrices>& out, DataErrors& errors) {
    std::vector<DinoUpgradePrices> table;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        std::set<int> seen;
        root.Array("dinoUpgradePrices", [&](DataReader& e, size_t) {
            DinoUpgradePrices row;
            if (e.RequiredEnum("dinoType", "DinoType", row.dinoType))
                CheckUniqueSpecies<DinoUpgradePrices>(e, row.dinoType, seen);
            // DataManager::GetDinoUpgradePrice falls back to the last entry for levels outside the
            // list, so a list needs at least one.
            if (e.Required("upgradePrices", row.upgradePrices)) {
                if (row.upgradePrices.empty())
                    e.Error("upgradePrices", "a price list must not be empty");
                // Each negative price is reported at its own element: {50, -5, -1} marks elements
                // 1 and 2. A price of 0 is accepted.
                for (size_t i = 0; i < row.upgradePrices.size(); ++i)
                    if (row.upgradePrices[i] < 0)
                        e.Field("upgradePrices").Element(i).Error("a price must not be negative");
            }
            table.push_back(std::move(row));
        });
    });
    if (ok) out = std::move(table);
    return ok;
}

bool LoadPlatformData(const nlohmann::json& doc, const std::string& file, PlatformDataSO& out,
                      DataErrors& errors) {
    PlatformDataSO table;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        // Named colours have to be complete before the pieces are read, because readColor resolves
        // names against this map at once.
        std::map<std::string, engine::Color> palette;
        root.Object("colors", [&](DataReader& c) {
            c.ForEachMember([&](const std::string& name, DataReader& v) {
                engine::Color col;
                // A colour that cannot be read stays out of the palette, so a piece that names it
                // is reported as well.
                if (v.Get(col)) palette[name] = col;
            });
        });
        // Accepts a palette name or a direct colour. A string without a leading # is looked up, so
        // "sand" takes the palette's entry; a string such as "#ff8800" or a value that is no
        // string goes to the reader's own colour parsing.
        auto readColor = [&](DataReader& piece, engine::Color& out) {
            // The field is fetched by hand below to look at its type first, so its absence has to
            // be reported by hand too.
            if (!piece.Has("color")) {
                piece.Error("missing required field \"color\"");
                return;
            }
            DataReader v = piece.Field("color");
            if (v.value().is_string() && !v.value().get<std::string>().starts_with("#")) {
                const std::string name = v.value().get<std::string>();
                if (auto it = palette.find(name); it != palette.end())
                    out = it->second;
                else
                    v.Error("unknown colour \"" + name + "\" (not in /colors)");
                return;
            }
            v.Get(out);
        };
        std::set<int> seen;
        root.Array("platformHandlers", [&](DataReader& e, size_t) {
            PlatformTemplate t;
            // The order of the two conditions matters: a type that failed to read must not enter
            // the set, where it would count as a repeat of the default one.
            if (e.RequiredEnum("platformType", "PlatformType", t.platformType) &&
                !seen.insert(static_cast<int>(t.platformType)).second)
                e.Error("platformType", "second template for " + ToString(t.platformType) +
                                            " (lookups take the first)");
            // The Dev/endPoint marker: where the next segment starts.
            e.Object("Dev", [&](DataReader& dev) { dev.Required("endPoint", t.endPoint); });
            e.Array("pieces", [&](DataReader& p, size_t) {
                SegmentPiece piece;
                std::string kind;
                if (p.Required("kind", kind)) {
                    // Static, so the map is built on first use and shared by the later pieces. An
                    // unknown word is reported and leaves the piece's default kind, which the
                    // checks further down then go by.
                    static const std::map<std::string, SegmentPiece::Kind> kinds = {
                        {"ground", SegmentPiece::Kind::Ground},
                        {"breakable", SegmentPiece::Kind::Breakable},
                        {"stopper", SegmentPiece::Kind::Stopper},
                        {"finish", SegmentPiece::Kind::Finish},
                        {"decor", SegmentPiece::Kind::Decor}};
                    if (auto it = kinds.find(kind); it != kinds.end())
                        piece.kind = it->second;
                    else
                        p.Error("kind", "unknown piece kind \"" + kind +
                                            "\" (ground, breakable, stopper, finish, decor)");
                }
                p.Required("name", piece.name);
                p.Required("position", piece.position);
                p.Optional("rotation", piece.rotation);
                // The sides are judged only if the size could be read, so one broken field gives
                // one message. A flat piece with a side of 0 is refused as well.
                if (p.Required("size", piece.size) &&
                    (piece.size.x <= 0.f || piece.size.y <= 0.f || piece.size.z <= 0.f))
                    p.Error("size", "every side must be above 0");
                readColor(p, piece.color);
                p.Optional("alpha", piece.alpha, 0.f, 1.f);
                // Depends on the kind read above, so `kind` has to be handled before this point.
                const bool detected = piece.kind == SegmentPiece::Kind::Ground ||
                                      piece.kind == SegmentPiece::Kind::Breakable;
                // Behaviours are required on these two kinds and an error on the others, so a
                // value written on a stopper or a piece of decor is not silently dropped.
                if (detected) {
                    p.RequiredEnum("behaviours", "Behaviours", piece.behaviours);
                } else if (p.Has("behaviours")) {
                    p.Error("behaviours", "only ground and breakable pieces carry behaviours");
                }
                p.Optional("extraForce", piece.extraForce);
                p.OptionalEnum("forceMode", "ForceMode", piece.forceMode);
                p.Optional("forceOnLocalForward", piece.forceOnLocalForward);
                // The piece counts are looked at for breakables alone. Each axis takes 1 to 6,
                // which makes 6 * 6 * 6 = 216 the largest product.
                if (piece.kind == SegmentPiece::Kind::Breakable) {
                    if (!HasBit(piece.behaviours, Behaviours::Rock | Behaviours::Timber))
                        p.Error("behaviours", "a breakable obstacle must be Rock or Timber");
                    p.Optional("piecesX", piece.piecesX, 1, 6);
                    p.Optional("piecesY", piece.piecesY, 1, 6);
                    p.Optional("piecesZ", piece.piecesZ, 1, 6);
                }
                // The name goes through a local string, since piece.mesh holds the parsed
                // primitive type. Without the member nothing is parsed and piece.mesh keeps its
                // default.
                std::string mesh;
                if (p.Optional("mesh", mesh) && !engine::ParsePrimitiveType(mesh, piece.mesh))
                    p.Error("mesh", "unknown mesh \"" + mesh + "\"");
                t.pieces.push_back(std::move(piece));
            });
            e.Ignore("notes");
            table.platformHandlers.push_back(std::move(t));
        });
    });
    if (ok) out = std::move(table);
    return ok;
}

// Reads the level list with its shuffle type and reward. It checks only what the document shows by
// itself; whether the named templates and looks exist is settled in CheckSet or through the set's
// names.
bool LoadDinoLevels(const nlohmann::json& doc, const std::string& file, DinoLevelTable& out,
                    DataErrors& errors) {
    DinoLevelTable table;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        root.RequiredEnum("levelShuffleType", "LevelShuffleType", table.levelShuffleType);
        root.Required("leveRewardValue", table.leveRewardValue, 0, 1000000);
        root.Array("levels", [&](DataReader& e, size_t i) {
            LevelDataSO level;
            // The default name counts from 1 while error paths count from 0, so the level at
            // /levels/0 is called "Level 1" unless it brings its own name.
            level.name = "Level " + std::to_string(i + 1);
            e.Optional("name", level.name);
            e.Array("dinoTypes", [&](DataReader& d, size_t) {
                int64_t v = 0;
                // List elements have no field name to read by, so the enum table is fetched
                // explicitly and the number it yields is cast. An element that fails is left out.
                if (d.GetEnum(*engine::EnumTable::Find("DinoType"), v)) {
                    // Has to run before the push below, or each species would find itself and
                    // count as offered twice.
                    if (level.HaveDino(static_cast<DinoType>(v)))
                        d.Error(ToString(static_cast<DinoType>(v)) + " is offered twice");
                    level.dinoTypes.push_back(static_cast<DinoType>(v));
                }
            });
            // The list can also end up empty because its elements failed to read. Those have their
            // own errors already, so the size in the document decides: [] gets this message, a
            // list with one misspelt species does not.
            if (e.Has("dinoTypes") && e.Field("dinoTypes").IsArray() && level.dinoTypes.empty() &&
                e.Field("dinoTypes").size() == 0)
                e.Error("dinoTypes", "a level must offer at least one species");
            e.RequiredEnum("progressingDino", "DinoType", level.progressingDino);
            e.Optional("look", level.look);
            e.Required("progressionPercentage", level.progressionPercentage);
            e.Array("platformTypes", [&](DataReader& p, size_t) {
                int64_t v = 0;
                if (!p.GetEnum(*engine::EnumTable::Find("PlatformType"), v)) return;
                const auto t = static_cast<PlatformType>(v);
                // The course puts these two kinds at its ends itself, so a level lists only what
                // lies between them.
                if (t == PlatformType::Start || t == PlatformType::End)
                    p.Error(ToString(t) + " is added by the course itself");
                level.platformTypes.push_back(t);
            });
            table.levels.push_back(std::move(level));
        });
        // Checks presence and type first, so that a missing or mistyped member is not called empty
        // too.
        if (root.Has("levels") && root.Field("levels").IsArray() &&
            root.Field("levels").size() == 0)
            root.Error("levels", "at least one level is needed");
    });
    if (ok) out = std::move(table);
    return ok;
}

bool LoadDinoAiValues(const nlohmann::json& doc, const std::string& file, DinoAiValues& out,
                      DataErrors& errors) {
    DinoAiValues v;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        // x is the minimum and y the maximum: {2, 5} and {3, 3} pass, {5, 2} is refused. y needs
        // no test against 0, since it may not be below x. The same holds for safeTime.
        if (root.Required("randomSwitchingTime", v.randomSwitchingTime) &&
            (v.randomSwitchingTime.x < 0.f || v.randomSwitchingTime.y < v.randomSwitchingTime.x))
            root.Error("randomSwitchingTime", "expected 0 <= min <= max seconds");
        if (root.Required("safeTime", v.safeTime) &&
            (v.safeTime.x < 0.f || v.safeTime.y < v.safeTime.x))
            root.Error("safeTime", "expected 0 <= min <= max seconds");
        // Three computer racers and the player make four, the number of lanes that
        // LoadDinoSceneValues insists on.
        root.Required("computerRacers", v.computerRacers, 0, 3);
        root.Optional("names", v.names);
    });
    if (ok) out = std::move(v);
    return ok;
}

namespace {

// What each kind needs so that the player's racer can get through it.
std::optional<DinoType> NeededFor(PlatformType t) {
    switch (t) {
        case PlatformType::Rock:
        case PlatformType::Timber:
            return DinoType::Styracosaurus;
        case PlatformType::Wall:
            return DinoType::Tupuxuara;
        case PlatformType::LandSliding1:
        case PlatformType::LandSliding2:
            return DinoType::Ankylosaurus;
        // Kinds without a case make no demand on a level's offer. A new kind that only one species
        // can pass needs a case above, or CheckLevelNeeds lets levels through without that
        // species.
        default:
            return std::nullopt;
    }
}

// Walks the enum values from 0 to kDinoTypeCount - 1, so the enumerators have to stay consecutive
// from 0. Each missing species gives its own error, and the gaps show up in one run.
void CheckSpeciesRows(const DinoDataSO& table, const std::string& file, DataErrors& errors) {
    for (int i = 0; i < kDinoTypeCount; ++i) {
        const auto t = static_cast<DinoType>(i);
        bool found = false;
        for (const DinoData& d : table.dinoDatas) found = found || d.dinoType == t;
        if (!found) errors.Error(file, "/dinoDatas", "no row for " + ToString(t));
    }
}

// Covers more than the levels can ask for: Start and End may not be listed in a level, yet the
// course needs their templates.
void CheckTemplateKinds(const PlatformDataSO& table, const std::string& file, DataErrors& errors) {
    for (int i = 0; i < kPlatformTypeCount; ++i)
        if (!table.GetPlatform(static_cast<PlatformType>(i)))
            errors.Error(file, "/platformHandlers",
                         "no template for " + ToString(static_cast<PlatformType>(i)));
}

// Reports each platform a level's species cannot get through. A Wall as third entry of the first
// level, without Tupuxuara on offer, is reported at /levels/0/platformTypes/2.
void CheckLevelNeeds(const DinoLevelTable& table, const std::string& file, DataErrors& errors) {
    for (size_t li = 0; li < table.levels.size(); ++li) {
        const LevelDataSO& level = table.levels[li];
        for (size_t k = 0; k < level.platformTypes.size(); ++k) {
            const PlatformType t = level.platformTypes[k];
            // `need` is tested before it is dereferenced; for kinds without a required species it
            // holds no value.
            if (auto need = NeededFor(t); need && !level.HaveDino(*need))
                errors.Error(
                    file, "/levels/" + std::to_string(li) + "/platformTypes/" + std::to_string(k),
                    ToString(t) + " cannot be passed without " + ToString(*need) +
                        ", which the level does not offer");
        }
    }
}

// Shared by CheckSet and the levels entry in Register, so both routes word the problem alike.
std::string NoTemplate(PlatformType t, const std::string& platformsFile) {
    return ToString(t) + " has no template in " + platformsFile;
}

// Groups of names through which the set ties files together: the species, platform and world
// entries define names, the levels entry uses them. Both sides have to pass the same constant for
// a name to be found.
constexpr const char* kSpeciesNames = "DinoSpecies";
constexpr const char* kTemplateNames = "DinoTemplates";
constexpr const char* kLookNames = "DinoWorldLooks";

std::string NoLook(const std::string& look, const std::string& worldFile) {
    return "no look \"" + look + "\" in " + worldFile;
}

// Loads one file of the set with a document loader.
template <class T, class F>
bool LoadOne(engine::ContentLoad& load, T& out, F loader) {
    // The entries that use this helper register exactly one file, so index 0 is the whole list.
    const std::string path = load.File(0);
    auto doc = engine::JsonFile::Load(path, load.errors());
    // Without a parsed document the loader is not called and the entry fails.
    return doc && loader(*doc, path, out, load.errors());
}

}  // namespace

// Reads the camera's start and limits, the lanes and a few scene values. Single numbers get their
// range in the call; pairs are compared by hand where their order matters.
bool LoadDinoSceneValues(const nlohmann::json& doc, const std::string& file, DinoSceneValues& out,
                         DataErrors& errors) {
    DinoSceneValues v;
    const bool ok = ReadRoot(doc, file, errors, [&](DataReader& root) {
        root.Object("camera", [&](DataReader& c) {
            c.Required("startDistance", v.startDistance, 0.f, 200.f);
            c.Required("startHorizontalAngle", v.startHorizontalAngle, -90.f, 90.f);
            c.Required("startVerticleAngle", v.startVerticleAngle, -360.f, 360.f);
            c.Required("distanceChangeMinMax", v.distanceChangeMinMax);
            c.Required("horizontalAnglesMinMax", v.horizontalAnglesMinMax);
            c.Required("speedAnglesMinMax", v.speedAnglesMinMax);
            // Strictly increasing: equal bounds are refused here, unlike the time ranges in
            // LoadDinoAiValues.
            if (c.Required("transitionSpeedMinMax", v.transitionSpeedMinMax) &&
                v.transitionSpeedMinMax.y <= v.transitionSpeedMinMax.x)
                c.Error("transitionSpeedMinMax", "expected min < max");
            c.Required("constantOffset", v.constantOffset);
            c.Required("newRotation", v.newRotation, -360.f, 360.f);
            c.Required("yRotationSpeed", v.yRotationSpeed, 0.f, 100.f);
            c.Required("changeFactor", v.changeFactor, 0.f, 100.f);
            // This pair runs the other way round from the other MinMax values: {5, -3} passes and
            // {-3, 5} is refused. Equal bounds pass.
            if (c.Required("zMinMax", v.zMinMax) && v.zMinMax.y > v.zMinMax.x)
                c.Error("zMinMax", "x is the upper bound and y the lower one");
            c.Required("farClipPlane", v.farClipPlane, 1.f, 100000.f);
        });
        // The order of the lanes carries meaning, as the first belongs to the player; only the
        // count can be checked here.
        if (root.Required("lanes", v.lanes) && v.lanes.size() != 4)
            root.Error("lanes", "expected 4 lanes (the player's first), got " +
                                    std::to_string(v.lanes.size()));
        root.Required("startZ", v.startZ, 0.f, 20.f);
        root.Required("popingUpTime", v.popingUpTime, 0.f, 5.f);
        root.Required("musicVolume", v.musicVolume, 0.f, 1.f);
    });
    if (ok) out = std::move(v);
    return ok;
}

// The cross-table checks of the direct route. Register reaches the same ends through defined and
// used names, so a rule added here needs its counterpart there, or the two routes accept different
// data.
void DinoContent::CheckSet(const DinoContent& c, const std::string& dir, DataErrors& errors) {
    const std::string levels = dir + "/levels.json", platforms = dir + "/platforms.json";
    CheckSpeciesRows(c.dinoData, dir + "/species.json", errors);
    CheckTemplateKinds(c.platforms, platforms, errors);
    for (size_t li = 0; li < c.levels.levels.size(); ++li) {
        const LevelDataSO& level = c.levels.levels[li];
        for (size_t k = 0; k < level.platformTypes.size(); ++k)
            if (!c.platforms.GetPlatform(level.platformTypes[k]))
                errors.Error(
                    levels, "/levels/" + std::to_string(li) + "/platformTypes/" + std::to_string(k),
                    NoTemplate(level.platformTypes[k], platforms));
    }
    CheckLevelNeeds(c.levels, levels, errors);
    for (size_t li = 0; li < c.levels.levels.size(); ++li) {
        const std::string& look = c.levels.levels[li].look;
        // An empty look means that the level names none, which is allowed.
        if (!look.empty() && !c.world.looks.count(look))
            errors.Error(levels, "/levels/" + std::to_string(li) + "/look",
                         NoLook(look, dir + "/world.json"));
    }
}

// Registers each table under a key with its file. From fetches them by the same keys and types, so
// a change to either has to be made in both places.
void DinoContent::Register(engine::ContentSet& set) {
    using engine::ContentLoad;
    set.Register<DinoDataSO>("dino.species", {"dino/species.json"},
                             [](ContentLoad& load, DinoDataSO& out) {
                                 // Stops before the row check, which would otherwise report every
                                 // species as missing from a table that was not filled.
                                 if (!LoadOne(load, out, LoadDinoData)) return false;
                                 // Taken after LoadOne, so the result below depends on the row
                                 // check alone and not on errors other entries left in the list.
                                 const size_t before = load.errors().errorCount();
                                 CheckSpeciesRows(out, load.File(0), load.errors());
                                 // Names are defined even if the row check found gaps, so levels
                                 // that use the species present get no further errors.
                                 for (const DinoData& d : out.dinoDatas)
                                     load.names().Define(kSpeciesNames, ToString(d.dinoType));
                                 return load.errors().errorCount() == before;
                             },
                             {kSpeciesNames});
    set.Register<std::vector<DinoSpritesData>>(
        "dino.sprites", {"dino/sprites.json"},
        [](ContentLoad& load, std::vector<DinoSpritesData>& out) {
            return LoadOne(load, out, LoadDinoSprites);
        });
    set.Register<std::vector<DinoUpgradePrices>>(
        "dino.prices", {"dino/prices.json"},
        [](ContentLoad& load, std::vector<DinoUpgradePrices>& out) {
            return LoadOne(load, out, LoadDinoUpgradePrices);
        });
    set.Register<PlatformDataSO>("dino.platforms", {"dino/platforms.json"},
                                 [](ContentLoad& load, PlatformDataSO& out) {
                                     if (!LoadOne(load, out, LoadPlatformData)) return false;
                                     const size_t before = load.errors().errorCount();
                                     // Needs the complete table, which is why it runs here and not
                                     // inside LoadPlatformData.
                                     CheckTemplateKinds(out, load.File(0), load.errors());
                                     for (const PlatformTemplate& t : out.platformHandlers)
                                         load.names().Define(kTemplateNames,
                                                             ToString(t.platformType));
                                     return load.errors().errorCount() == before;
                                 },
                                 {kTemplateNames});
    set.Register<DinoLevelTable>(
        "dino.levels", {"dino/levels.json"}, [](ContentLoad& load, DinoLevelTable& out) {
            if (!LoadOne(load, out, LoadDinoLevels)) return false;
            // The platforms path only serves the message text; this entry does not open that file.
            const std::string file = load.File(0), platforms = load.Path("dino/platforms.json");
            // Records which species, templates and looks the levels mention, each with its place
            // in the file, such as /levels/1/dinoTypes/2. The other tables are not touched here;
            // the set matches the names with their definitions.
            for (size_t li = 0; li < out.levels.size(); ++li) {
                const LevelDataSO& level = out.levels[li];
                const std::string at = "/levels/" + std::to_string(li);
                for (size_t k = 0; k < level.dinoTypes.size(); ++k)
                    load.names().Use(kSpeciesNames, ToString(level.dinoTypes[k]), file,
                                     at + "/dinoTypes/" + std::to_string(k));
                for (size_t k = 0; k < level.platformTypes.size(); ++k)
                    load.names().Use(kTemplateNames, ToString(level.platformTypes[k]), file,
                                     at + "/platformTypes/" + std::to_string(k),
                                     NoTemplate(level.platformTypes[k], platforms));
                if (!level.look.empty())
                    load.names().Use(kLookNames, level.look, file, at + "/look",
                                     NoLook(level.look, load.Path("dino/world.json")));
            }
            // Counted after the names were recorded, so this entry's result reflects only the
            // species needs.
            const size_t before = load.errors().errorCount();
            CheckLevelNeeds(out, file, load.errors());
            return load.errors().errorCount() == before;
        });
    set.Register<DinoSceneValues>("dino.scene", {"dino/scene.json"},
                                  [](ContentLoad& load, DinoSceneValues& out) {
                                      return LoadOne(load, out, LoadDinoSceneValues);
                                  });
    set.Register<DinoAiValues>(
        "dino.ai", {"dino/ai.json"},
        [](ContentLoad& load, DinoAiValues& out) { return LoadOne(load, out, LoadDinoAiValues); });
    set.Register<DinoWorldLooks>("dino.world", {"dino/world.json"},
                                 [](ContentLoad& load, DinoWorldLooks& out) {
                                     if (!LoadOne(load, out, LoadDinoWorldLooks)) return false;
                                     // The keys of the map are the names that a level's `look` may
                                     // give.
                                     for (const auto& [name, look] : out.looks)
                                         load.names().Define(kLookNames, name);
                                     return true;
                                 },
                                 {kLookNames});
}

// Collects the eight tables into a value of its own. The set has to hold them already, under the
// keys and types that Register used.
DinoContent DinoContent::From(const engine::ContentSet& set) {
    DinoContent c;
    c.dinoData = set.Get<DinoDataSO>("dino.species");
    c.sprites = set.Get<std::vector<DinoSpritesData>>("dino.sprites");
    c.prices = set.Get<std::vector<DinoUpgradePrices>>("dino.prices");
    c.platforms = set.Get<PlatformDataSO>("dino.platforms");
    c.levels = set.Get<DinoLevelTable>("dino.levels");
    c.ai = set.Get<DinoAiValues>("dino.ai");
    c.scene = set.Get<DinoSceneValues>("dino.scene");
    c.world = set.Get<DinoWorldLooks>("dino.world");
    return c;
}

// Goes on after a failed file, so one call collects the problems of the whole directory. A table
// whose file was refused keeps what `out` held before. The result looks at the entire error list,
// so errors already in it on entry make this return false.
bool DinoContent::Load(const std::string& dir, DinoContent& out, DataErrors& errors) {
    auto load = [&](const char* name, auto&& fn) {
        const std::string path = dir + "/" + name;
        if (auto doc = engine::JsonFile::Load(path, errors)) fn(*doc, path);
    };
    load("species.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoData(d, f, out.dinoData, errors);
    });
    load("sprites.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoSprites(d, f, out.sprites, errors);
    });
    load("prices.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoUpgradePrices(d, f, out.prices, errors);
    });
    load("platforms.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadPlatformData(d, f, out.platforms, errors);
    });
    load("levels.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoLevels(d, f, out.levels, errors);
    });
    load("ai.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoAiValues(d, f, out.ai, errors);
    });
    load("scene.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoSceneValues(d, f, out.scene, errors);
    });
    load("world.json", [&](const nlohmann::json& d, const std::string& f) {
        LoadDinoWorldLooks(d, f, out.world, errors);
    });
    // The cross checks need complete tables. After a refused species file, for instance, they
    // would report each species as missing and bury the real cause.
    if (errors.ok()) CheckSet(out, dir, errors);
    return errors.ok();
}

// Returns the cached content, loading or copying it first if needed. The reference is good until
// SetDataDir or a static reset drops the cache, and a reload of the set overwrites the tables
// behind it, so callers should not hold on to rows.
const DinoContent& DinoContent::Get() {
    const engine::ContentSet& set = engine::ContentSet::Process();
    // The levels table stands for the whole set: if it is there, the set is used and the data
    // directory is ignored.
    if (set.Find<DinoLevelTable>("dino.levels")) {
        // A copy per load of the set, so tables reloaded there are seen here.
        if (!g_content || g_setLoad != set.loadNumber()) {
            g_content = From(set);
            g_setLoad = set.loadNumber();
        }
        return *g_content;
    }
    if (!g_content) {
        DinoContent c;
        g_problems.Clear();
        // With the default directory this reads data/dino. The result is not tested, because the
        // problems are logged and kept for Problems.
        Load(g_dir + "/dino", c, g_problems);
        if (!g_problems.empty()) g_problems.Log();
        // Stored even after problems, so the load is not repeated on each call; tables whose files
        // were refused then hold their defaults.
        g_content = std::move(c);
    }
    return *g_content;
}

// Calls Get first, so that a direct load has happened before the list is read. If the content
// comes from the process's set, the list does not describe that set's errors.
const DataErrors& DinoContent::Problems() {
    Get();
    return g_problems;
}

// Loads nothing itself: dropping the cache makes the next Get read from the new place. The
// directory is the parent of "dino", not that folder itself.
void DinoContent::SetDataDir(const std::string& dir) {
    g_dir = dir;
    g_content.reset();
}
