#include "game/display/playerBloodMaterials.h"

#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"

const char* const PlayerBloodMaterials::kMaterialNames[SlotCount] = {
    "DefaultBloodSplatterMaterial", "DefaultWallBloodMaterial", "DefaultWallDripMaterial"};

PlayerBloodMaterials::PlayerBloodMaterials()
{
   MaterialManager* manager = MaterialManager::get();
   for (S32 i = 0; i < SlotCount; i++)
   {
      MatInstance* instance = manager ? manager->instanceFromName(kMaterialNames[i]) : nullptr;
      if (instance && !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCT::format()))
      {
         delete instance;
         instance = nullptr;
      }
      instances[i] = instance;
   }
}

PlayerBloodMaterials::~PlayerBloodMaterials()
{
   for (MatInstance*& instance : instances)
   {
      delete instance;
      instance = nullptr;
   }
}
