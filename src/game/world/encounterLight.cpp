#include "game/world/encounterLight.h"

EncounterLight::EncounterLight()
    : material(gInternTable->intern("DefaultGameLightMaterial")),
      renderBin(gInternTable->intern("EncounterLightBin"))
{
}
