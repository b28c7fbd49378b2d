/*
 * Fills an AudioSource from prefab data, going through its setters so that their checks and side
 * effects apply.
 */
#include "engine/audio/AudioPrefabLoaders.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterAudioPrefabLoaders() {
    ComponentRegistry::Register<AudioSource>("AudioSource", [](AudioSource& s, DataReader& r) {
        std::string clip;
        if (r.Optional("clip", clip) && !clip.empty()) {
            std::string error;
            // Passing `error` makes Find return the reason instead of logging it, so the failure
            // is reported against the prefab's "clip" field.
            if (auto c = AudioClip::Find(clip, &error))
                s.SetClip(std::move(c));
            else
                r.Error("clip", error);
        }
        // Starts from the source's current value; the setter runs only if Optional returns true.
        bool loop = s.loop();
        if (r.Optional("loop", loop)) s.SetLoop(loop);
        float volume = s.volume();
        if (r.Optional("volume", volume, 0.f, 1.f)) s.SetVolume(volume);
        bool mute = s.mute();
        if (r.Optional("mute", mute)) s.SetMute(mute);
        r.Optional("playOnAwake", s.playOnAwake);
    });
}

}  // namespace engine
