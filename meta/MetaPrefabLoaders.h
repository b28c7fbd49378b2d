#pragma once
// Town components that templates may carry ({"type": "MoveCoins", "speed": 0.8}). Once per
// process, before the town's templates are loaded.
void RegisterMetaPrefabLoaders();
