// What the editors take from a COLLADA document besides its shape: loadColladaLights places the
// document's lights in the level as PointLight and SpotLight objects, and enumColladaForImport lists
// the document's nodes, meshes, lights, materials and animations in the import dialog's tree view.
// Both read the document through the COLLADA importer (ts/collada/colladaScene.cpp), loaded at the
// first call.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "math/mMatrix.h"
#include "scene/sceneObject.h"
#include "ts/collada/colladaLibrary.h"
#include "ts/tsShape.h"

namespace
{
/// The group that receives the lights: the named one (made inside "MissionGroup" when missing), else
/// "MissionGroup"; null when neither exists.
SimGroup* lightTargetGroup(const char* name)
{
   SimGroup* mission = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   if (!name || !*name)
      return mission;
   if (SimGroup* existing = Sim::lookupObjectOf<SimGroup>(name))
      return existing;
   SimGroup* created = new SimGroup();
   if (!created->registerWithSimNamed(name))
   {
      created->deleteObject();
      return mission;
   }
   if (mission)
      mission->addObject(created);
   return created;
}

} // namespace

ConsoleFunction(loadColladaLights, bool, 2, 4, "(filename, parentGroup=MissionGroup, baseObject=)")
{
   SimGroup* group = lightTargetGroup(argc > 2 ? argv[2] : nullptr);
   MatrixF base;
   if (argc > 3)
      if (SceneObject* object = Sim::lookupObjectOf<SceneObject>(argv[3]))
         base = object->transformRef();
   return colladaLibrary().loadLights(argv[1], group, base);
}

ConsoleFunction(enumColladaForImport, bool, 3, 3, "")
{
   GuiTreeViewCtrl* tree = Sim::lookupObjectOf<GuiTreeViewCtrl>(argv[2]);
   if (!tree)
   {
      Con::errorPrintf("enumColladaScene::Could not find GuiTreeViewCtrl '%s'", argv[2]);
      return false;
   }
   if (cachedShapeIsUsable(Korvex::Path(argv[1])))
      return false;
   return colladaLibrary().listForImport(argv[1], tree);
}
