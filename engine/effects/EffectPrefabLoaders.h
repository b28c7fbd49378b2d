#pragma once
// Prefab loaders of the effect drivers and the developer cameras (numbers in their fields'
// units; ranges checked):
//   {"type": "SqueezeDriver", "amount": 1, "stiffness": 180, "damping": 11, "popSquash": 0.4,
//    "landingSpeed": 4, "landingSquash": 0.04, "maxSquash": 0.45}
//   {"type": "AttractionDriver", "point": [0, 0, 0], "strength": 0}
//   {"type": "DeformationDriver", "amplitude": 0.08, "frequency": 2, "speed": 6}
//   {"type": "LiquidWobbleDriver", "amplitude": 0.12, "wavelength": 6, "speed": 1.5,
//    "choppiness": 0.6, "foamWidth": 1.2, "foam": 0.85, "wobble": 0.04, "wobbleDamping": 2.5,
//    "cellSize": 1}
//   {"type": "FollowOffsetCamera", "offset": [0, 5.5, -9], "keepStartOffset": false,
//    "lookAtTarget": true, "lookOffset": [0, 1, 4]}   (the target is wired by the scene)
//   {"type": "FreeFlyCamera", "speed": 12, "minSpeed": 0.5, "maxSpeed": 400,
//    "wheelFactor": 1.25, "lookSensitivity": 0.25}
namespace engine {

void RegisterEffectPrefabLoaders();

}  // namespace engine
