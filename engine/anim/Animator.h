#pragma once
// Animation state driven by named parameters. There is no skeletal animation: game logic sets
// parameters, tests and the renderer (simple poses) read them back. A parameter is created by
// its first Set (or declared with AddParameter, as an authored controller would); setting it
// later as another type logs a warning and changes nothing. Reading an unknown parameter gives
// 0 / false.
//
// Triggers stay set until ResetTrigger or ConsumeTrigger (what a state transition would do);
// TriggerCount counts every SetTrigger, so a repeated trigger is visible even while it is set.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };

    // Stable id of a parameter name, for the id overloads (computed once by callers).
    static int StringToHash(std::string_view name);

    // Playback speed multiplier, read by whatever poses the model.
    float speed = 1.f;

    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool GetTrigger(std::string_view name) const;  // set and not yet reset/consumed
    bool ConsumeTrigger(std::string_view name);    // true if it was set; clears it
    int TriggerCount(std::string_view name) const;

    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;

    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;

    void AddParameter(std::string_view name, ParameterType type, float defaultValue = 0.f);
    bool HasParameter(std::string_view name) const;
    std::optional<ParameterType> GetParameterType(std::string_view name) const;
    int parameterCount() const { return static_cast<int>(params_.size()); }

    // Jumps to a state by name (recorded; no state machine runs).
    void Play(std::string_view stateName);
    const std::string& currentState() const { return state_; }
    int playCount() const { return playCount_; }

    // Changes of any parameter so far; a pose can skip work when it has not moved.
    uint64_t revision() const { return revision_; }

private:
    struct Param {
        std::string name;
        ParameterType type = ParameterType::Float;
        float f = 0.f;
        int i = 0;
        bool b = false;  // bool value, or trigger set
        int triggers = 0;
    };
    Param* Find(int id);
    const Param* Find(int id) const;
    Param* Prepare(int id, ParameterType type);

    std::unordered_map<int, Param> params_;
    std::string state_;
    int playCount_ = 0;
    uint64_t revision_ = 0;
};

}  // namespace engine
