#include "game/world/encounterLight.h"

EncounterLight::EncounterLight()
    : material(gInternTable->intern("DefaultGameLightMaterial")),
      renderBin(gInternTable->intern("EncounterLightBin"))
{
}

ColorF EncounterLight::editorColour(U32 roll)
{
   if (roll < 33)
      return ColorF(0.04f, 0.05f, 0.84f, 0.5f);
   if (roll < 66)
      return ColorF(0.15f, 0.2f, 0.94f, 0.6f);
   return ColorF(0.35f, 0.4f, 1.0f, 0.7f);
}
