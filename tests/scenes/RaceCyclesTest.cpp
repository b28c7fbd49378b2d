// Races played one after another in one process leave nothing behind: every time the loader
// comes back, what lives outside the scenes being built (the persistent scene) and the loader
// itself are what they were after the first race.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "scenes/SceneRegistry.h"
#include "tests/scenes/ScenesFixture.h"

namespace scenestest {
namespace {

struct Counts {
    size_t persistentObjects = 0, persistentComponents = 0;
    size_t loaderObjects = 0, loaderComponents = 0;
    bool operator==(const Counts&) const = default;
};

size_t Live(const engine::Scene& s) {
    size_t n = 0;
    for (const auto& o : s.objects()) n += !o->isDestroyed();
    return n;
}

TEST(RaceCycles, EveryReturnToTheLoaderFindsWhatTheFirstOneFound) {
    engine::LaunchOptions o = ScenesLaunch();
    o.autoplay = true;  // the bot races, takes the reward and starts the next race
    testsupport::TestGame t{ScenesWiring(), o};
    ASSERT_TRUE(RegisterScenes(t.services().options()));

    std::vector<Counts> visits;
    engine::SceneManager::AddSceneLoadedListener([&](engine::Scene& s) {
        if (s.buildIndex() != BuildIndex(SceneId::Loader)) return;
        engine::Scene& kept = t.engine().persistentScene();
        visits.push_back({Live(kept), kept.components().size(), Live(s), s.components().size()});
    });
    t.engine().SwitchScene(BuildIndex(SceneId::Loader));
    // About a minute and a half per race, loader and result screens included.
    for (int i = 0; i < 90 * 6 && visits.size() < 6; ++i) t.Seconds(1);

    // The first visit starts the services that live for the run; compare from the second.
    ASSERT_GE(visits.size(), 6u) << "five races finished and left through the loader";
    const Counts& first = visits[1];
    for (size_t i = 2; i < visits.size(); ++i) {
        SCOPED_TRACE("return " + std::to_string(i));
        EXPECT_EQ(visits[i].persistentObjects, first.persistentObjects);
        EXPECT_EQ(visits[i].persistentComponents, first.persistentComponents);
        EXPECT_EQ(visits[i].loaderObjects, first.loaderObjects);
        EXPECT_EQ(visits[i].loaderComponents, first.loaderComponents);
    }
}

}  // namespace
}  // namespace scenestest
