/*
 * Fills, replaces and empties an owner's material override slot, and deletes overrides the owner
 * made once they are replaced or released. Ownership is judged by recomputing the name from the
 * owner, so the owner's name and id must be the same at creation and at clean-up.
 */
#include "gameObjects/materialOverrideSlot.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/util/str.h"
#include "materials/materialOverrideUniform.h"
#include "ts/tsShapeInstance.h"

namespace
{
/// The name of the override an owner makes for itself; the owner's id tells owners apart, named or not.
String ownOverrideName(const SimObject* owner)
{
   // An owner called "door" with id 1205 gives "door_1205", an unnamed one "_1205", and no owner
   // "_0".
   return String::formatted("%s_%i", owner && owner->getName() ? owner->getName() : "",
                            owner ? S32(owner->getId()) : 0);
}

/// Deletes an override the owner made itself once nothing groups it.
void deleteOwnOverride(MaterialOverrideUniform* uniform, const SimObject* owner)
{
   // An override that was added to "MaterialCleanup" has a group, so it is left for that group to
   // delete.
   if (uniform && !uniform->getGroup() && uniform->getName() &&
       ownOverrideName(owner) == String(uniform->getName()))
      uniform->deleteObject();
}
} // namespace

void releaseMaterialOverride(MaterialOverrideSlot& slot, SimObject* owner)
{
   MaterialOverrideUniform* previous = slot.get();
   slot = nullptr;
   deleteOwnOverride(previous, owner);
}

void ensureMaterialOverride(MaterialOverrideSlot& slot, SimObject* owner, TSShapeInstance* shapeInstance,
                            MaterialOverrideUniform* uniform, bool apply)
{
   if (!uniform)
   {
      uniform = new MaterialOverrideUniform();
      const String name = ownOverrideName(owner);
      // On failure the slot keeps its former override and nothing is applied.
      if (!uniform->registerWithSimNamed(name.chars()))
      {
         Con::errorPrintf("ensureMaterialOverride: could not register the override \"%s\"", name.chars());
         delete uniform;
         return;
      }
      if (SimGroup* cleanup = Sim::lookupObjectOf<SimGroup>("MaterialCleanup"))
         cleanup->addObject(uniform);
   }
   MaterialOverrideUniform* previous = slot.get();
   slot = uniform;
   // Without this test, passing the override already in the slot could delete the one just stored.
   if (previous != uniform)
      deleteOwnOverride(previous, owner);
   if (apply)
      applyMaterialOverride(slot, shapeInstance);
}

void applyMaterialOverride(MaterialOverrideSlot& slot, TSShapeInstance* shapeInstance)
{
   if (shapeInstance)
      shapeInstance->applyMaterialOverride(slot.get());
}
