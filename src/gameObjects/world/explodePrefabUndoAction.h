#pragma once

// ExplodePrefabUndoAction: exploding a prefab as an undo step. Made for a prefab, it explodes it at
// once into a group of the mission group named after the prefab with "_exploded" appended; undo
// deletes that group, redo explodes the prefab (found again by id) once more. Editors record it
// together with the prefab's deletion, so undoing the pair brings the prefab and its children back.

#include "console/simSet.h"
#include "util/undo.h"

class Prefab;

class ExplodePrefabUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit ExplodePrefabUndoAction(Prefab* prefab);

   void undo() override;
   void redo() override;

   /// The group of the last explosion; null before one, after undo, or when it was deleted.
   SimGroup* explodedGroup() const { return mGroup; }
   SimObjectId prefabId() const { return mPrefabId; }

private:
   SimObjectId mPrefabId;
   SimObjectPtr<SimGroup> mGroup;
};
