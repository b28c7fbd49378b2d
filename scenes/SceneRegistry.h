#pragma once
// The one way to register a scene: its id, its builder and, when it has tunables, the record
// they are read into from its data file. Every build of a registered scene gets a SceneBuild
// with the launch options given here; the scene's extensions run after the builder unless it
// ran them itself.
//
//   SceneRegistry scenes(launch);
//   scenes.Add(SceneId::Loader, BuildLoaderScene);
//   scenes.Add<RaceSceneSettings>(SceneId::VehicleRace, BuildRaceScene);
//
// A settings record `S` names its file relative to the data folder in `S::kFile` and reads
// itself with `void Read(engine::DataReader& doc)`. The file is read and checked once, here;
// every problem (file and JSON pointer) is kept in problems(), and each build gets the same
// record.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"
#include "engine/platform/LaunchOptions.h"
#include "scenes/SceneBuild.h"
#include "scenes/SceneIds.h"

class SceneRegistry {
public:
    using Builder = std::function<void(SceneBuild&)>;

    explicit SceneRegistry(engine::LaunchOptions launch);

    // A later registration of the same id replaces the earlier one.
    void Add(SceneId id, Builder build);
    template <class Settings, class F>
    void Add(SceneId id, F build) {
        auto settings = ReadSettings<Settings>();
        Add(id, [settings, build = std::move(build)](SceneBuild& b) { build(b, *settings); });
    }
    // For a builder overloaded on its arguments: the record's type picks the overload.
    template <class Settings>
    void Add(SceneId id, void (*build)(SceneBuild&, const Settings&)) {
        auto settings = ReadSettings<Settings>();
        Add(id, [settings, build](SceneBuild& b) { build(b, *settings); });
    }

    const engine::LaunchOptions& launch() const { return *launch_; }
    const engine::DataErrors& problems() const { return problems_; }
    bool ok() const { return problems_.ok(); }

private:
    template <class Settings>
    std::shared_ptr<const Settings> ReadSettings() {
        auto settings = std::make_shared<Settings>();
        engine::DataReader::ReadFile(launch_->dataDir + "/" + Settings::kFile, problems_,
                                     [&](engine::DataReader& doc) { settings->Read(doc); });
        return settings;
    }

    std::shared_ptr<const engine::LaunchOptions> launch_;
    engine::DataErrors problems_;
};

// Every scene of the game. The program calls it once, after the engine and its modules exist
// and before the first scene loads. False, after logging every problem, when a scene's data is
// broken: the program must not start then.
bool RegisterScenes(const engine::LaunchOptions& launch);
