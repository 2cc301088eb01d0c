// The scene's script functions about zones.

#include "console/console.h"
#include "console/engineAPI.h"
#include "scene/sceneManager.h"
#include "scene/zones/sceneZoneSpace.h"
#include "scene/zones/sceneZoneSpaceManager.h"

// clang-format off
DefineEngineFunction(sceneGetZoneOwner, const char*, ( S32 zoneId ), ( -1 ),
   "Return the SceneObject that contains the given zone.\n\n@param zoneId ID of zone.\n@return A SceneObject or NULL if the given @a zoneId is invalid.\n\n@note Only valid on the client.\n@ingroup Game")
{
   SceneManager* manager = SceneManager::global();
   // There is a manager only while the "Scene" module is up. Each failure in this function prints
   // its own console line and returns an empty string, so a script cannot tell the reasons apart
   // by the result.
   if (!manager)
   {
      Con::errorPrintf("sceneGetZoneOwner - Only valid on client!");
      return "";
   }
   SceneZoneSpaceManager* zones = manager->getZoneManager();
   if (!zones)
   {
      Con::errorPrintf("sceneGetZoneOwner - Scene is not using zones!");
      return "";
   }
   // Negative ids are as invalid as ids past the last zone.
   if (zoneId < 0 || !zones->isValidZoneId(U32(zoneId)))
   {
      Con::errorPrintf("sceneGetZoneOwner - Invalid zone ID: %i", zoneId);
      return "";
   }
   SceneZoneSpace* owner = zones->getZoneOwner(U32(zoneId));
   // An owner that is not properly added yields the same empty string as a bad id, but without a
   // console message, since the zone id itself was valid.
   return owner && owner->isProperlyAdded() ? owner->getIdString() : "";
}

DefineEngineFunction(sceneDumpZoneStates, void, ( bool updateFirst ), ( true ),
   "Dump the current zoning states of all zone spaces in the scene to the console.\n\n@param updateFirst If true, zoning states are brought up to date first; if false, the zoning states are dumped as is.\n\n@note Only valid on the client.\n@ingroup Game")
{
   SceneManager* manager = SceneManager::global();
   if (!manager)
   {
      Con::errorPrintf("sceneDumpZoneStates - Only valid on client!");
      return;
   }
   if (!manager->getZoneManager())
   {
      Con::errorPrintf("sceneDumpZoneStates - Scene is not using zones!");
      return;
   }
   // With updateFirst the dump is not a pure read: zoning is brought up to date before printing.
   // Pass false to see the states just as they stand.
   manager->getZoneManager()->dumpZoneStates(updateFirst);
}
// clang-format on
