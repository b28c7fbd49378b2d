#pragma once
// Prefab loaders of this module and its enumerations ("PrimitiveType", "RenderMode",
// "CameraClearFlags", "ParticleShape", "ParticleLook"; names or numbers):
//   {"type": "MeshRenderer", "mesh": "Cube", "color": "#E0302A", "renderMode": "Transparent",
//    "unlit": false, "emission": 0, "specular": 0}
//   {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000,
//    "clearFlags": "Skybox", "backgroundColor": "#5DA9E9", "depth": 0}
//   {"type": "Light", "color": "#FFF4E0", "intensity": 0.85}
//   {"type": "BlobShadow", "radius": 0.7, "opacity": 0.4, "maxDistance": 12}
//   {"type": "LineRenderer", "useWorldSpace": true, "loop": false, "width": 0.1 (or startWidth /
//    endWidth), "color": ... (or startColor / endColor), "positions": [[0, 0, 0], [0, 0, 5]]}
//   {"type": "ParticleSystem", "duration": 1, "looping": false, "playOnAwake": true,
//    "startDelay": 0, "startLifetime": 1 or [min, max], "startSpeed": ..., "startSize": ...,
//    "startColor": ..., "startColor2": ... (random between the two), "endTint": ...,
//    "endSizeScale": 1, "gravityModifier": 0, "drag": 0, "rateOverTime": 10,
//    "bursts": [{"time": 0, "count": 20}], "shape": "Cone", "shapeRadius": 0.5,
//    "shapeAngle": 25, "shapeBoxSize": [1, 1, 1], "look": "Puff" (or "Streak", "Flake"),
//    "streakSeconds": 0.05, "spin": 180 or [min, max] (degrees per second), "maxParticles": 500,
//    "randomSeed": 0}
namespace engine {

void RegisterRenderPrefabLoaders();

}  // namespace engine
