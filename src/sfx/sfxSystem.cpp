#include "sfx/sfxSystem.h"

void SFXSystem::update() {}
