// The script face of the decal manager: the global decal functions, which work on the module's
// manager, and the manager's class registration.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "lighting/common/decalManager.h"
#include "math/mathTypes.h"
#include "platform/platformFilePaths.h"

// Registers the class and its pointer type with the console. These are definitions, so they belong
// in one source file and not in the header.
IMPLEMENT_CONOBJECT(DecalManager);
OBJECT_POINTER_CONSOLE_TYPE(DecalManager)
SIM_REF_TYPE(DecalManager);
DefineSimCreateExport(DecalManager);
ConsoleDocClass(DecalManager, "The scene object that owns, clips and draws every decal of the level.\n");

// clang-format off
DefineEngineFunction(decalManagerAddDecal, S32,
   (Point3F position, Point3F normal, F32 rot, F32 scale, DecalData* decalData, bool isImmortal), (false),
   "Adds a decal at the position facing along the normal, turned by rot radians; its id or -1.\n")
{
   // Bad arguments are refused before anything is created, so such a call leaves the instance list
   // as it was.
   if (!decalData)
   {
      Con::errorPrintf("decalManagerAddDecal - Invalid Decal DataBlock");
      return -1;
   }
   // A zero normal has no plane to project onto.
   if (!(normal.len() >= 0.0001f))
   {
      // The negated comparison also brings a normal with NaN parts here, which a plain less-than
      // test would let through.
      Con::errorPrintf("decalManagerAddDecal - Invalid normal");
      return -1;
   }
   // A missing manager gives a null decal and so shares the error below; past that test the
   // manager is known to exist.
   DecalManager* manager = DecalManager::instance;
   DecalInstance* decal = manager ? manager->addDecalInstanceRotated(position, normal, rot, decalData, scale, -1,
                                                                     isImmortal ? DECAL_PERMANENT : 0)
                                  : nullptr;
   if (!decal)
   {
      Con::errorPrintf("decalManagerAddDecal - Unable to create decal instance.");
      return -1;
   }
   Vector<DecalInstance*>& list = manager->instanceList();
   // The id is the index the decal is about to take, so it must be read before push_back: with
   // three entries in the list, the new decal gets id 3 and sits at index 3.
   // decalManagerRemoveDecal relies on this match.
   decal->id = S32(list.size());
   list.push_back(decal);
   return decal->id;
}

DefineEngineFunction(decalManagerClear, void, (), ,
   "Removes every decal and the decal store.\n")
{
   if (DecalManager::instance)
      DecalManager::instance->clearData();
}

DefineEngineFunction(decalManagerDirty, bool, (), ,
   "Whether saved decals changed since the last load or save.\n")
{
   return DecalManager::instance && DecalManager::instance->isDirty();
}

DefineEngineFunction(decalManagerLoad, bool, (const char* fileName), ,
   "Loads a decal file in place of the current decals.\n")
{
   return DecalManager::instance && DecalManager::instance->loadDecals(fileName);
}

DefineEngineFunction(decalManagerRemoveDecal, bool, (S32 decalID), ,
   "Removes the decal of that id; false when there is none.\n")
{
   DecalManager* manager = DecalManager::instance;
   // The id is used directly as an index, so its range is checked first: a list of three accepts 0
   // to 2.
   if (!manager || decalID < 0 || decalID >= S32(manager->instanceList().size()))
      return false;
   DecalInstance* decal = manager->instanceList()[decalID];
   // A slot within range may still hold null, which counts as no decal.
   if (!decal)
      return false;
   manager->removeDecalInstance(decal);
   return true;
}

DefineEngineFunction(decalManagerSave, void, (String decalSaveFile), (""),
   "Saves the saved decals, by default beside the mission file.\n")
{
   if (!DecalManager::instance)
      return;
   String name = decalSaveFile;
   // A given name is used as it stands. Only an empty one is built from the mission file, so
   // "levels/a.mis" becomes "levels/a.mis.decals" before it is expanded.
   if (name.hasNoChars())
   {
      // Room for the longest folder in front of a mission name of any length.
      const String mission = String::formatted("%s.decals", Con::readVariable("$Client::MissionFile"));
      Vector<char> full;
      full.setSize(mission.byteLength() + 4096);
      name = Platform::expandToFullPath(mission.chars(), full.address(), full.size());
   }
   DecalManager::instance->saveDecals(name);
}
// clang-format on
