/*
 * Reads the town's table from JSON, checks it and loads the prefabs that go with it. Register ties
 * four files to one table, whose loader runs LoadTownFile and then LoadTownTemplates; the order
 * matters, because the first replaces the whole table and the second fills prefabs into it, one
 * coin for each fountain. LoadTownTable works in stages: single fields first, then rules between
 * fields, then the layout check, each later stage needing a clean result from those before.
 * Problems are collected in DataErrors so that a designer sees many at once. LoadProcessContent
 * fills the process-wide set that Get and Find read.
 */
#include "meta/TownContent.h"

#include <algorithm>
#include <map>
#include <set>

#include "boot/HapticsManager.h"
#include "boot/PrefsManager.h"
#include "boot/SplashManager.h"
#include "engine/data/ContentSet.h"
#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"
#include "engine/data/EnumTable.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Prefab.h"
#include "meta/MetaPrefabLoaders.h"
#include "meta/TownCheck.h"
#include "meta/idleManager.h"

using engine::DataReader;

namespace {

void ReadBox(DataReader& r, TownBox& box) {
    r.Required("position", box.position);
    r.Optional("size", box.size);
    r.Optional("color", box.color);
    // Tested after the optional read, so a size left at its default has to pass as well.
    if (box.size.x <= 0.f || box.size.y <= 0.f || box.size.z <= 0.f)
        r.Error("size", "every side must be greater than 0");
}

void ReadWalker(DataReader& w, TownTable& t) {
    w.Object("normal", [&](DataReader& n) {
        // A negative speed is allowed; the autoplay bot mirrors its stick when it meets one.
        n.Required("moveSpeed", t.walker.moveSpeed, -100.f, 100.f);
        n.Required("rotateSpeed", t.walker.rotateSpeed, 0.f, 10000.f);
        // The bot cuts this value to a whole number to get the cash of one payment, so the minimum
        // of 1 keeps that from becoming 0.
        n.Required("CoinsGivingSpeed", t.walker.CoinsGivingSpeed, 1.f, 10000.f);
        n.Required("WalkAnim", t.walker.WalkAnim, 0.f, 1.f);
        n.Required("capsuleHeight", t.walker.capsuleHeight, 0.1f, 20.f);
    });
    w.Object("boost", [&](DataReader& b) {
        b.Required("moveSpeedFactor", t.boost.moveSpeedFactor, 0.f, 100.f);
        b.Required("rotateSpeedFactor", t.boost.rotateSpeedFactor, 0.f, 100.f);
        b.Required("coinsGivingSpeedFactor", t.boost.coinsGivingSpeedFactor, 0.f, 100.f);
        b.Required("WalkAnim", t.boost.WalkAnim, 0.f, 1.f);
        b.Required("capsuleHeight", t.boost.capsuleHeight, 0.1f, 20.f);
    });
    w.Required("start", t.walkerStart);
    // The layout check widens every obstacle by this radius, so a larger value can close gaps and
    // make pads unreachable.
    w.Optional("radius", t.walkerRadius, 0.05f, 5.f);
}

// The bounds hold x and z, with z stored in their y. Points on the edge count as inside.
bool Inside(const TownTable& t, const engine::Vector3& p) {
    return p.x >= t.boundsMin.x && p.x <= t.boundsMax.x && p.z >= t.boundsMin.y &&
           p.z <= t.boundsMax.y;
}

}  // namespace

void RegisterTownEnums() {
    // Runs before every table load, so a second call must leave the existing registration alone.
    if (engine::EnumTable::Find("TownRewardKind")) return;
    // The "kind" of a reward pad is read through this table by name. The numbers stand for the
    // values of TownRewardKind, so the two have to be changed together.
    engine::EnumTable::Register(engine::EnumTable(
        "TownRewardKind", {{"Item", 0}, {"Building", 1}, {"Atm", 2}, {"CashBag", 3}}));
}

// Names a stall or pad may not use as its key, because its saved integer would then overwrite
// another setting. The list is built on the first call and shared afterwards. A new preference key
// elsewhere in the game has to be added here to be protected.
const std::vector<std::string>& ReservedPrefKeys() {
    // The owners' names where they publish them; the ads and analytics layers keep theirs
    // inside, so those are written out here.
    static const std::vector<std::string> keys = {SplashManager::kLevelKey,
                                                  PrefsManager::kLevelIndexKey,
                                                  PrefsManager::kUserCashKey,
                                                  PrefsManager::kVehicleIndexKey,
                                                  PrefsManager::kVehiclePercentageKey,
                                                  idleManager::kRendererIndexKey,
                                                  HapticsManager::kVibrationKey,
                                                  "SoundToggle",
                                                  "MusicToggle",
                                                  "HapticsToggle",
                                                  "AdmobInterAd",
                                                  "ApplovinInterAd",
                                                  "AdsRemoved",
                                                  "ShowAppOpenAfterwards",
                                                  "FBCount",
                                                  "SessionCount",
                                                  "TotalPlayTime",
                                                  "UserTransactionCountSoFar",
                                                  "InstallSource",
                                                  "InstallDate",
                                                  "FirstTime_ZK_EventsTrackerRun"};
    return keys;
}

// Fills a local table and hands it over only when there was no error, so on failure `out` keeps
// what it held. Problems are added to `errors` on every path.
bool LoadTownTable(const nlohmann::json& doc, const std::string& file, TownTable& out,
                   engine::DataErrors& errors) {
    RegisterTownEnums();
    // A separate list lets the ok() tests below judge this table alone, whatever errors the caller
    // has already collected.
    engine::DataErrors mine;
    TownTable t;
    DataReader r(doc, file, mine);
    if (!r.ExpectObject()) {
        errors.Merge(mine);
        return false;
    }
    r.Ignore("notes");
    r.Object("walker", [&](DataReader& w) { ReadWalker(w, t); });
    r.Optional("SkeetsTime", t.SkeetsTime, 0.1f, 600.f);
    r.Optional("idleNoticeAfter", t.idleNoticeAfter, 0.f, 3600.f);
    // Must be read before the stalls and reward pads, because checkInside compares their positions
    // with these bounds while the arrays are being read.
    r.Object("bounds", [&](DataReader& b) {
        b.Required("min", t.boundsMin);
        b.Required("max", t.boundsMax);
        // Equal sides are refused too, since a town without width or depth has no room to walk in.
        if (t.boundsMin.x >= t.boundsMax.x || t.boundsMin.y >= t.boundsMax.y)
            b.Error("max", "must be greater than min on both axes");
    });
    r.Required("roomWall", t.roomWall);
    r.Required("endGate", t.endGate);
    r.Required("EntPt", t.EntPt);
    r.Required("guideLineOrigin", t.guideLineOrigin);
    r.Object("finishDoor", [&](DataReader& d) { ReadBox(d, t.finishDoor); });
    r.Object("otherRoom", [&](DataReader& d) { ReadBox(d, t.otherRoom); });
    r.Object("colours", [&](DataReader& c) {
        c.Required("ground", t.ground);
        c.Required("pad", t.pad);
        c.Required("path", t.path);
    });

    const auto& reserved = ReservedPrefKeys();
    // Reports through the reader of the stall or pad at hand, so the error points at that entry's
    // own key.
    auto checkKey = [&](DataReader& at, const std::string& key) {
        if (key.empty())
            at.Error("key", "must not be empty");
        else if (std::find(reserved.begin(), reserved.end(), key) != reserved.end())
            at.Error("key", "\"" + key + "\" is a preference key of another part of the game");
    };
    auto checkInside = [&](DataReader& at, const char* field, const engine::Vector3& p) {
        if (!Inside(t, p)) at.Error(field, "lies outside the town's bounds");
    };

    r.Array("stalls", [&](DataReader& s, size_t) {
        TownStall st;
        s.Required("key", st.key);
        s.Required("price", st.price, 0, 1000000);
        s.Required("position", st.position);
        s.Object("building", [&](DataReader& b) { ReadBox(b, st.building); });
        s.Optional("Firstpoint", st.Firstpoint);
        s.Optional("inOtherRoom", st.inOtherRoom);
        checkKey(s, st.key);
        checkInside(s, "position", st.position);
        // Added even if this entry had errors, so the index in the vector matches the index in the
        // JSON pointers built below.
        t.stalls.push_back(st);
    });
    r.Array("rewardPads", [&](DataReader& p, size_t) {
        TownRewardPad pad;
        p.Required("key", pad.key);
        p.RequiredEnum("kind", "TownRewardKind", pad.kind);
        p.Required("position", pad.position);
        p.Optional("time", pad.time, 0.f, 1.f);
        p.Optional("inOtherRoom", pad.inOtherRoom);
        // Pads that pay cash need an amount and have no box. The other two kinds need a box, which
        // the layout check treats as an obstacle.
        const bool cash = pad.kind == TownRewardKind::Atm || pad.kind == TownRewardKind::CashBag;
        if (cash) {
            p.Required("RewardAmount", pad.RewardAmount, 1, 1000000);
        } else {
            p.Object("item", [&](DataReader& b) { ReadBox(b, pad.item); });
        }
        // The range of the read above lets 0 through, so that value is refused here.
        if (pad.time <= 0.f) p.Error("time", "a pad that never fills never asks for its ad");
        checkKey(p, pad.key);
        checkInside(p, "position", pad.position);
        t.rewardPads.push_back(pad);
    });
    r.Required("CashPts", t.CashPts);
    r.Required("bootPts", t.bootPts);
    // Only the fountain's numbers come from the table; its coin prefab is made later by
    // LoadTownTemplates.
    r.OptionalArray("fountains", [&](DataReader& f, size_t) {
        TownFountain fo;
        f.Required("position", fo.position);
        f.Required("endingPosition", fo.endingPosition);
        f.Required("totalNumOfCoins", fo.totalNumOfCoins, 0, 200);
        f.Required("speed", fo.speed, 0.05f, 60.f);
        f.Optional("Delay", fo.Delay, 0.f, 60.f);
        f.Required("every", fo.every, 0.1f, 3600.f);
        t.fountains.push_back(fo);
    });
    r.OptionalArray("props", [&](DataReader& p, size_t) {
        TownProp pr;
        p.Object("box", [&](DataReader& b) { ReadBox(b, pr.box); });
        p.Optional("amplitude", pr.amplitude);
        p.Optional("velocity", pr.velocity);
        t.props.push_back(pr);
    });
    r.Finish();

    // The rules below compare fields with each other, so they wait until every field was read
    // without error; otherwise they would judge default values and report false problems.
    if (mine.ok()) {
        if (!Inside(t, t.walkerStart))
            mine.Error(file, "/walker/start", "lies outside the town's bounds");
        // The start is compared with the wall only once the wall lies within the bounds, so one
        // wrong wall does not give two errors. The first room is on the side with the larger z.
        if (t.roomWall <= t.boundsMin.y || t.roomWall >= t.boundsMax.y)
            mine.Error(file, "/roomWall", "must lie between the bounds' min and max z");
        else if (t.walkerStart.z <= t.roomWall)
            mine.Error(file, "/roomWall", "the walker would start behind the closed fence");
        // With roomWall at -5, a pad at z -8 must be marked inOtherRoom and a pad at z -3 must not
        // be. A pad exactly at -5 belongs to the first room.
        auto checkSide = [&](const std::string& at, const engine::Vector3& p, bool other) {
            if ((p.z < t.roomWall) != other)
                mine.Error(file, at + "/position",
                           other ? "an other-room pad must lie beyond roomWall (smaller z)"
                                 : "lies beyond roomWall: mark it inOtherRoom or move it");
        };
        for (size_t i = 0; i < t.stalls.size(); ++i)
            checkSide("/stalls/" + std::to_string(i), t.stalls[i].position,
                      t.stalls[i].inOtherRoom);
        for (size_t i = 0; i < t.rewardPads.size(); ++i)
            checkSide("/rewardPads/" + std::to_string(i), t.rewardPads[i].position,
                      t.rewardPads[i].inOtherRoom);
        const auto firsts = std::count_if(t.stalls.begin(), t.stalls.end(),
                                          [](const TownStall& s) { return s.Firstpoint; });
        // Neither none nor several will do. The reader still reports into `mine`, so this error
        // also holds back the layout check below.
        if (firsts != 1)
            r.Error("stalls", "exactly one stall must be the first building (Firstpoint), found " +
                                  std::to_string(firsts));
        for (size_t i = 0; i < t.stalls.size(); ++i)
            if (t.stalls[i].Firstpoint && t.stalls[i].inOtherRoom)
                mine.Error(file, "/stalls/" + std::to_string(i),
                           "the first building cannot lie in the room it opens");
        // Asked again because the rules above may have added errors; the flood is worth running
        // only on a layout whose start, wall and sides agree.
        if (mine.ok()) CheckTownLayout(t, file, mine);
        // A stall counts cash under its key and a building pad writes 10 there: one key for
        // both would unlock the one from the other.
        std::set<std::string> stallKeys;
        for (const auto& s : t.stalls) stallKeys.insert(s.key);
        // Runs even when the layout check found problems, so key clashes show up in the same pass.
        for (size_t i = 0; i < t.rewardPads.size(); ++i)
            if (stallKeys.count(t.rewardPads[i].key))
                mine.Error(file, "/rewardPads/" + std::to_string(i) + "/key",
                           "\"" + t.rewardPads[i].key + "\" is also a cash stall's key");
    }
    // Merged before the test, so the caller gets the messages whether the load failed or not.
    errors.Merge(mine);
    if (!mine.ok()) return false;
    // Replaces the whole table, prefabs included, so templates loaded into `out` earlier would be
    // lost.
    out = std::move(t);
    return true;
}

// The path is also the file name that the errors carry.
bool LoadTownFile(const std::string& path, TownTable& out, engine::DataErrors& errors) {
    auto doc = engine::JsonFile::Load(path, errors);
    if (!doc) return false;
    return LoadTownTable(*doc, path, out, errors);
}

// The pointer leads into `stalls` and is good only while that vector stays unchanged. A table
// accepted by LoadTownTable has exactly one such stall; null is for a table that was not filled.
const TownStall* TownTable::FirstStall() const {
    for (const auto& s : stalls)
        if (s.Firstpoint) return &s;
    return nullptr;
}

// Counts uses over stalls and pads together and returns each shared key once, in alphabetical
// order: stalls a, a, b with pads c, c give a and c. In an accepted table no key is shared between
// a stall and a pad, so the sharing is among stalls or among pads.
std::vector<std::string> TownTable::SharedKeys() const {
    std::map<std::string, int> uses;
    for (const auto& s : stalls) ++uses[s.key];
    for (const auto& p : rewardPads) ++uses[p.key];
    std::vector<std::string> out;
    for (const auto& [k, n] : uses)
        if (n > 1) out.push_back(k);
    return out;
}

bool LoadTownTemplates(const std::string& dataDir, TownTable& t, engine::DataErrors& errors) {
    RegisterMetaPrefabLoaders();
    // Success is measured against this count, so errors left by a broken table do not make good
    // templates fail: 3 before and 3 after still returns true.
    const size_t before = errors.errorCount();
    t.cashPot = engine::Prefab::Load(dataDir + "/" + TownContent::kCashPotFile, errors);
    t.hoverPad = engine::Prefab::Load(dataDir + "/" + TownContent::kHoverPadFile, errors);
    const std::string coinPath = dataDir + "/" + TownContent::kCoinFile;
    if (auto doc = engine::JsonFile::Load(coinPath, errors)) {
        // Checked as authored even when no fountain uses it (or the table could not be read).
        if (t.fountains.empty()) engine::Prefab::FromJson(*doc, coinPath, errors);
        // Each fountain flies its coins at its own pace: its copy of the template says so.
        for (size_t i = 0; i < t.fountains.size(); ++i) {
            // A fresh copy for each fountain, because the pace is written into the JSON before the
            // prefab is made from it. Fountains with speeds 2 and 5 thus get two prefabs from one
            // file.
            nlohmann::json copy = *doc;
            bool moves = false;
            // The document's shape has not been checked yet at this point, so each level is tested
            // before it is used.
            if (copy.is_object() && copy.contains("components") && copy["components"].is_array())
                for (auto& c : copy["components"])
                    if (c.is_object() && c.value("type", "") == "MoveCoins") {
                        // Overrides whatever speed and delay the coin's file gives; the values in
                        // the table win.
                        c["speed"] = t.fountains[i].speed;
                        c["Delay"] = t.fountains[i].Delay;
                        moves = true;
                    }
            if (!moves) {
                errors.Error(coinPath, "/components", "a coin needs a MoveCoins component");
                // Every copy comes from the same document and would lack the component too, so one
                // report is enough.
                break;
            }
            t.fountains[i].coin = engine::Prefab::FromJson(copy, coinPath, errors);
            if (!t.fountains[i].coin) break;  // the same problems for every copy: once
        }
    }
    return errors.errorCount() == before;
}

void TownContent::Register(engine::ContentSet& set) {
    // The table's own file has to stay first in this list, since the loader asks for it as
    // File(0).
    set.Register<TownTable>(
        kTable, {kFile, kCashPotFile, kHoverPadFile, kCoinFile},
        [](engine::ContentLoad& load, TownTable& out) {
            // The templates are checked even when the table is broken: every
            // problem at once.
            const bool table = LoadTownFile(load.File(0), out, load.errors());
            // Allowed, but a designer should know: those pads move one saved integer together.
            std::string shared;
            for (const std::string& k : out.SharedKeys())
                shared += (shared.empty() ? "" : ", ") + k;
            // A warning only: the result below depends on the table and the templates, so shared
            // keys do not fail the load.
            if (!shared.empty())
                load.errors().Warning(load.File(0), "",
                                      "keys shared by several stalls or pads (one saved integer "
                                      "each): " +
                                          shared);
            // Run as its own statement and not inside the final &&, which would skip the templates
            // after a failed table.
            const bool templates = LoadTownTemplates(load.dataDir(), out, load.errors());
            return table && templates;
        });
}

const TownTable& TownContent::Get() {
    return engine::ContentSet::Process().Get<TownTable>(kTable);
}

const TownTable* TownContent::Find() {
    return engine::ContentSet::Process().Find<TownTable>(kTable);
}

// Registers the table only if the set does not have it yet, so it can be called again to load
// anew. The result tells whether the load succeeded.
bool TownContent::LoadProcessContent(const std::string& dataDir) {
    engine::ContentSet& set = engine::ContentSet::Process();
    if (!set.Has(kTable)) Register(set);
    return set.LoadLogged(dataDir);
}
