/*
 * Looks up a stage's textures by the address of their feature type and starts a pass with empty
 * slots.
 */
#include "materials/materialPassData.h"

#include <cstring>

GFXTextureObject* MaterialStageData::getTex(const MaterialFeatureType& type) const
{
   for (const Slot& slot : mSlots)
   {
      if (slot.type == &type)
         return slot.texture;
   }
   return nullptr;
}

void MaterialStageData::setTex(const MaterialFeatureType& type, GFXTextureObject* texture)
{
   for (Slot& slot : mSlots)
   {
      if (slot.type == &type)
      {
         // Setting null keeps the slot, but features() then leaves the type out.
         slot.texture = texture;
         return;
      }
   }
   mSlots.push_back(Slot{&type, texture});
}

ShaderFeatureSet MaterialStageData::features() const
{
   ShaderFeatureSet set;
   for (const Slot& slot : mSlots)
   {
      if (slot.texture)
         set.insert(*slot.type);
   }
   return set;
}

PassData::PassData()
{
   // The raw pointer and byte arrays have no initialisers; the reference-counted members construct
   // themselves and must not be cleared this way.
   memset(targets, 0, sizeof(targets));
   memset(texKinds, 0, sizeof(texKinds));
   memset(constHandles, 0, sizeof(constHandles));
   memset(texHandles, 0, sizeof(texHandles));
   memset(targetParamHandles, 0, sizeof(targetParamHandles));
   memset(targetSizeHandles, 0, sizeof(targetSizeHandles));
}
