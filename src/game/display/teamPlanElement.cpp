/*
 * Tags a sim object with a plan kind and type index, kept as text in a dynamic field, and uses the
 * tag to give or take its team colours. Applying records override uniforms under the object's id
 * and clearing releases that id, so the tag must be written before the first and still be there
 * for the second.
 */
#include "game/display/teamPlanElement.h"

#include "console/simObject.h"
#include "core/strings/internTable.h"
#include "game/display/teamMaterialManager.h"
#include "game/match/dedavudeZozoroz.h"
#include "scene/sceneObject.h"

#include <cstdio>

namespace
{
StringTableEntry fieldName()
{
   static StringTableEntry name = gInternTable->intern("teamPlanElement");
   return name;
}
} // namespace

TeamPlanElement readTeamPlanElement(SimObject* object)
{
   TeamPlanElement element;
   const char* text = object ? object->lookupFieldValue(fieldName(), nullptr) : nullptr;
   S32 kind = 0;
   S32 typeIndex = 0;
   // Both numbers must parse or the defaults stay: a field of 7 alone gives kind -1.
   if (text && std::sscanf(text, "%i %i", &kind, &typeIndex) == 2)
   {
      element.kind = kind;
      element.typeIndex = U32(typeIndex);
   }
   return element;
}

bool writeTeamPlanElement(SimObject* object, S32 kind, U32 typeIndex)
{
   if (!object || !((kind >= 1 && kind <= 22) || kind == 31))
      return false;
   char text[32];
   std::snprintf(text, sizeof(text), "%i %i", kind, S32(typeIndex));
   object->storeFieldValue(fieldName(), nullptr, text);
   return true;
}

void applyDisplayTeamColors(SceneObject* object, const Vector<MatInstance*>& instances)
{
   const TeamPlanElement element = readTeamPlanElement(object);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TeamMaterialManager* materials = manager ? manager->teamMaterials() : nullptr;
   // Kind -1 also covers a null object, so getId is not reached with one.
   if (element.kind == -1 || !materials)
      return;
   for (MatInstance* instance : instances)
      materials->acquireMaterialInstance(instance, element.kind, object->getId());
   // Has to follow the loop above, which makes the entries that receive the colours.
   Vector<MaterialOverrideEntry> entries;
   materials->visitEntriesForObject(object->getId(), entries);
   applyTeamTintConstants(entries, manager);
   refreshPrefabInstancesContaining(object);
}

void clearDisplayTeamColors(SceneObject* object)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TeamMaterialManager* materials = manager ? manager->teamMaterials() : nullptr;
   if (readTeamPlanElement(object).kind != -1 && materials)
      materials->releaseObjectLists(object->getId());
}
