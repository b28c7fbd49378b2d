#pragma once
// The species' looks: low-poly models composed of primitive parts (body, neck, head with eyes,
// tail, legs, and each species' own features), one colour scheme per species so the six tell
// apart at a glance, and the collider that fits each. Parts are named for DinoPose ("LegFL",
// "WingL", "Head", "Tail", ...).
#include "dino_race/DinoEnums.h"
#include "engine/render/CompositeModel.h"

struct DinoBody {
    float radius = 0.5f;  // capsule, world units at scale 1
    float height = 1.5f;
};

engine::CompositeModel DinoModel(DinoType type);
DinoBody DinoBodyOf(DinoType type);
engine::Color DinoColor(DinoType type);
// Where the eyes sit on the head (young and old), in model space.
engine::Vector3 DinoEyePosition(DinoType type, bool young);
