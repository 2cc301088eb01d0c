/*
 * Explodes a prefab into a group as soon as the action is built, then lets undo delete that group
 * and redo make a new one. The prefab is looked up by id on each redo, so it must be registered
 * under that id again by then.
 */
#include "gameObjects/world/explodePrefabUndoAction.h"

#include "console/console.h"
#include "console/sim.h"
#include "gameObjects/world/prefab.h"

ExplodePrefabUndoAction::ExplodePrefabUndoAction(Prefab* prefab)
    : UndoAction("Explode Prefab"), mPrefabId(prefab ? prefab->getId() : 0)
{
   redo();
}

void ExplodePrefabUndoAction::redo()
{
   Prefab* prefab = dynamic_cast<Prefab*>(Sim::objectById(mPrefabId));
   if (!prefab)
   {
      Con::errorPrintf("ExplodePrefabUndoAction::redo - Prefab (%i) not found.", S32(mPrefabId));
      return;
   }
   const char* base = prefab->getName() && prefab->getName()[0] ? prefab->getName() : "prefab";
   SimGroup* group = prefab->explode();
   mGroup = group;
   // A failed explosion leaves mGroup null, so a following undo logs an error and deletes nothing.
   if (!group)
      return;
   String wanted(base);
   wanted += "_exploded";
   const String name = Sim::getUniqueName(wanted.chars());
   group->assignName(name.chars());
}

void ExplodePrefabUndoAction::undo()
{
   SimGroup* group = mGroup;
   if (!group)
   {
      Con::errorPrintf("ExplodePrefabUndoAction::undo - NULL Group");
      return;
   }
   mGroup = nullptr;
   group->deleteObject();
}
