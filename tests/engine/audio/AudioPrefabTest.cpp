// Sound sources authored in prefabs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPrefabLoaders.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/data/Prefab.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// Parses a prefab, instantiates it and checks the live source, then parses a faulty one and checks
// the reported paths. Clip names are resolved during parsing, as the faulty prefab shows, so the
// clip directory and the loaders are set up first.
TEST(AudioPrefab, BuildsAuthoredSourcesAndReportsUnknownClips) {
    testsupport::TestEngine t;
    AudioClip::SetDirectory(testsupport::SourceDir() + "/data/audio");
    RegisterAudioPrefabLoaders();

    DataErrors errors;
    auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
        "name": "Music",
        "components": [{"type": "AudioSource", "clip": "music_meta", "loop": true, "volume": 0.25}]
    })"),
                                   "music.json", errors);
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* go = Instantiate(*prefab);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "music_meta");
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_TRUE(s->isPlaying());  // play on awake is the default
    // 720 frames of 1/60 s are 12 seconds; a looping source is still playing then, whatever the
    // clip's length.
    t.Frames(60 * 12);
    EXPECT_TRUE(s->isPlaying());

    // A fresh collector keeps the count below to this prefab. Parsing goes on after the unknown
    // clip, so the volume of 2 is reported as well.
    DataErrors bad;
    EXPECT_FALSE(Prefab::FromJson(nlohmann::json::parse(R"({
        "components": [{"type": "AudioSource", "clip": "nope", "volume": 2}]
    })"),
                                  "bad.json", bad));
    const auto lines = bad.Lines();
    ASSERT_EQ(lines.size(), 2u) << bad.Format();
    EXPECT_NE(bad.Format().find("bad.json: /components/0/clip: cannot load"), std::string::npos)
        << bad.Format();
    EXPECT_NE(bad.Format().find("/components/0/volume"), std::string::npos) << bad.Format();
}
