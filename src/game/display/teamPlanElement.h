#pragma once

// "teamPlanElement": the dynamic field, "<kind> <type index>", that a pooled prefab instance writes
// on each of its objects; the objects' team-colour hooks read it back.

#include "core/util/vector.h"
#include "platform/types.h"

class SimObject;

struct TeamPlanElement
{
   /// -1 when the object is no plan element.
   S32 kind = -1;
   U32 typeIndex = 0x0FFFFFFF;
};

/// The field of the object; kind -1 when it is absent or does not hold two integers.
TeamPlanElement readTeamPlanElement(SimObject* object);
/// Writes the field for kind codes 1 to 22 and 31; false (nothing written) for other kinds.
bool writeTeamPlanElement(SimObject* object, S32 kind, U32 typeIndex);

class SceneObject;

class MatInstance;

/// For an object marked as a team plan element: its material instances take the team colours of
/// its kind under its id, and the prefab instances holding it collect their material slots again.
void applyDisplayTeamColors(SceneObject* object, const Vector<MatInstance*>& instances);
/// For an object marked as a team plan element: the team material manager lets go of its id.
void clearDisplayTeamColors(SceneObject* object);

/// Every pooled prefab instance holding the object collects its material slots again (its team
/// colours replaced its material instances).
void refreshPrefabInstancesContaining(SceneObject* object);
