#pragma once
// Prefab loaders of the race's course components, by type name: "SimplePlatform",
// "PlateformBehaviour", "CarPusher", "BallHurdle", "VehicleUpForce", "VehicleBackForce",
// "DisableButtons", "FinishLine", "PlatformLook" (plus the physics components). Idempotent.
void RegisterRacePrefabLoaders();
