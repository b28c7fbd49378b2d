#pragma once
// Prefab loaders of this module and the "Ease" enumeration of data files.
//   {"type": "Animator", "speed": 1, "state": "Idle",
//    "parameters": [{"name": "Forward", "type": "Float", "default": 0}, ...]}
//   {"type": "BlendShapes", "count": 7, "weights": [100, 0, 0]}
// Parameter types: Float, Int, Bool, Trigger. Ease names: those of engine::Ease ("OutQuad").
namespace engine {

void RegisterAnimPrefabLoaders();

}  // namespace engine
