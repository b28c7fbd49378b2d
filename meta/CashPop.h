#pragma once
// The cash counter answers every change of its amount, drawn only: the pill swells and settles
// back (spending on a stall, a coin landing, a reward counting up). Watches the counter's text;
// writes nothing but its own scale.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}  // namespace engine

class CashPop : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Text> text;
    float seconds = 0.22f;
    float grow = 0.12f;  // fraction of its size at the top of the swell

    void Start() override;
    void LateUpdate() override;

private:
    std::string last_;
    engine::Vector3 rest_{1, 1, 1};
    float t_ = 1.f;
};
