#pragma once
// The Struthiomimus form: none; runs.
#include "dino_race/DinoController.h"

class Struthiomimus_DinoController : public DinoController {
public:
    Struthiomimus_DinoController() { dinoType = DinoType::Struthiomimus; }
};
