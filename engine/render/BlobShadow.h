#pragma once
// A soft dark disc on the ground under a moving object (a character, a vehicle). The ground is the
// highest top of an opaque mesh outside the object's own tree below the object, within
// maxDistance; the disc fades and shrinks with the height.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class BlobShadow : public Component {
public:
    float radius = 0.7f;  // world units at ground contact
    float opacity = 0.4f;
    float maxDistance = 12.f;

    static const std::vector<BlobShadow*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
