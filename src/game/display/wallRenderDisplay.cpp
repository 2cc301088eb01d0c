// The display's side of the wall render tables: the material instances of a wall look are made from
// the materials of their names.

#include "game/match/wallRenderTables.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"

namespace
{
WallMaterialInstance wallMaterialInstance(const char* materialName)
{
   MaterialManager* manager = MaterialManager::get();
   if (!manager || !materialName || !*materialName)
      return WallMaterialInstance();
   return WallMaterialInstance(manager->instanceFromName(materialName));
}

struct InstallWallMaterials
{
   InstallWallMaterials() { gWallMaterialInstanceHook = wallMaterialInstance; }
} gInstallWallMaterials;
} // namespace
