#pragma once
// Opening and closing animation of a panel, on the engine's tweens (scaled time). The parts are
// optional:
//   background   a dimmer image whose opacity fades to bgFade, and back to 0 on closing
//   content      the panel's content, popping from scale 0 up to popScaleFact and back to 1
//   sequential   elements popping one after another once the content has settled
//   latePop      one element popping latePopTime after the panel opened
// Opening, in seconds after Open (d = openDelay):
//   background and content   from d, over openTime
//   sequential[i]            from d + openTime + i * (sequentialPopupTime + sequentialPopupDelay),
//                            over sequentialPopupTime (each starts a delay after the last ended)
//   latePop                  from d + latePopTime, over sequentialPopupTime
// Every part starts at opacity or scale 0 at once, and ends visible. Closing stops what is
// left of the opening and takes the background to 0 and the content (with the other parts
// inside it) to scale 0 over closeTime; neither call shows or hides objects. Both stop any
// other tween running on these parts.
#include <vector>

namespace engine {
class Image;
class Transform;
}  // namespace engine

class PanelAnimation {
public:
    struct Settings {
        float openTime = 0.5f, closeTime = 0.5f;  // seconds
        float bgFade = 0.3f;                      // background opacity when open
        float popScaleFact = 1.2f;                // overshoot of a pop
        float sequentialPopupTime = 0.15f, sequentialPopupDelay = 0.1f;  // seconds
        float latePopTime = 2.f;                                         // seconds
        float openDelay = 0.f;                                           // seconds
    };
    struct Parts {
        engine::Image* background = nullptr;
        engine::Transform* content = nullptr;
        std::vector<engine::Transform*> sequential;
        engine::Transform* latePop = nullptr;
    };

    static void Open(const Parts& parts, const Settings& settings);
    static void Close(const Parts& parts, const Settings& settings);

    // Seconds after Open at which sequential element i starts to pop.
    static float SequentialStart(const Settings& settings, int i);
    // Seconds after Open at which every part has come to rest.
    static float OpenDuration(const Parts& parts, const Settings& settings);
    // Scale of a pop at normalised time t (0..1): up to `overshoot` at 60 % of the time, then
    // settling to 1.
    static float Pop(float t, float overshoot);
};
