#pragma once

// The COLLADA document's lights and scene listing for the editors (loadColladaLights and
// enumColladaForImport, through the importer's entry points: ts/collada/colladaLibrary.h).

#include "platform/types.h"

class GuiTreeViewCtrl;
class MatrixF;
class SimGroup;

/// Places the document's lights as PointLight and SpotLight objects in 'group' (when there is one),
/// moved by 'base'; false when the document cannot be read.
bool placeColladaLights(const char* path, SimGroup* group, const MatrixF& base);
/// Lists the document's nodes, meshes, lights, materials and animations in the tree and stores the
/// counts in its fields; false when the document cannot be read.
bool listColladaScene(const char* path, GuiTreeViewCtrl* tree);
