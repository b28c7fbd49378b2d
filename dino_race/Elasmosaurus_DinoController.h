#pragma once
// The Elasmosaurus form: none; its moving animation is Walk (base rules).
#include "dino_race/DinoController.h"

class Elasmosaurus_DinoController : public DinoController {
public:
    Elasmosaurus_DinoController() { dinoType = DinoType::Elasmosaurus; }
};
