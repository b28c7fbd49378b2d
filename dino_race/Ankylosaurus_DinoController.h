#pragma once
// The Ankylosaurus form: none; the base rules let it survive a landslide.
#include "dino_race/DinoController.h"

class Ankylosaurus_DinoController : public DinoController {
public:
    Ankylosaurus_DinoController() { dinoType = DinoType::Ankylosaurus; }
};
