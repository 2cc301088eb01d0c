#pragma once

// ScenePolyhedralSpace: a scene space (no zones of its own) shaped by its box or a convex body,
// the base of occlusion volumes and sound spaces.

#include "scene/sceneSpace.h"
#include "scene/zones/scenePolyhedralObject.h"

typedef ScenePolyhedralObject<SceneSpace, SceneSpace::NextFreeSpaceMask> ScenePolyhedralSpace;
