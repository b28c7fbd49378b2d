#pragma once
// Prefab loader of this module:
//   {"type": "AudioSource", "clip": "click", "loop": false, "volume": 1, "mute": false,
//    "playOnAwake": true}
// `clip` names a file of data/audio without its extension; a missing or damaged file is an
// error of the prefab.
namespace engine {

void RegisterAudioPrefabLoaders();

}  // namespace engine
