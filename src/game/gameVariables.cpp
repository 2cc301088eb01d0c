#include "game/gameVariables.h"

void registerGameVariables() {}
