#pragma once
// The Lystrosaurus form: none; the base rules roll it through mud.
#include "dino_race/DinoController.h"

class Lystrosaurus_DinoController : public DinoController {
public:
    Lystrosaurus_DinoController() { dinoType = DinoType::Lystrosaurus; }
};
