// The script face of the render passes and bins: their console classes, the bins' fields, the
// pass methods and their engine-API exports, and the custom-bin lookups scene objects use.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneObject.h"

IMPLEMENT_CONOBJECT(RenderBinManager);
IMPLEMENT_CONOBJECT(RenderObjectMgr);
DefineSimCreateExport(RenderPassManager);
DefineSimCreateExport(RenderBinManager);
DefineSimCreateExport(RenderObjectMgr);

ConsoleDocClass(RenderPassManager,
                "@brief The bins that draw one view, kept in render order.\n\n"
                "Each render instance submitted to the pass goes to every bin registered for its type; "
                "the pass then sorts and draws the bins one after another and clears them.\n\n"
                "@ingroup RenderBin\n");
ConsoleDocClass(RenderBinManager,
                "@brief The base of every render bin: it collects the render instances of its binType "
                "and otherBinTypes that its pass hands it, for its subclass to sort and draw.\n\n"
                "@ingroup RenderBin\n");
ConsoleDocClass(RenderObjectMgr,
                "@brief A render bin for objects that draw themselves: each instance calls its "
                "object's render function.\n\n"
                "@ingroup RenderBin\n");

namespace
{
/// Scene objects turn their "renderType" text into a slot of the custom-bin table and back.
struct CustomBinNamesInstaller
{
   // The constructor runs while static objects are initialised, so the two lookups are in place
   // before any script creates a scene object. SceneObject reaches the table through function
   // pointers: indexOf turns a bin name into a 1-based slot, with 0 for none, and nameOf turns a
   // slot back into a name.
   CustomBinNamesInstaller()
   {
      SceneObject::RenderBinNames names;
      names.indexOf = &RenderPassManager::customBinIndex;
      names.nameOf = &RenderPassManager::customBinName;
      SceneObject::setRenderBinNames(names);
   }
};
CustomBinNamesInstaller gCustomBinNamesInstaller;
} // namespace

void RenderBinManager::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RenderBinManager);
   registerField("binType", TypeRealString, Offset(mBinType, RenderBinManager),
                 "Sets the render bin type which limits what render instances are added to this bin.");
   registerField("otherBinTypes", TypeRealString, Offset(mOtherBinTypes, RenderBinManager),
                 "Other bin types to render");
   // This is a plain field without a setter, so writing it only stores the number.
   // RenderPassManager::addManager reads the order when it inserts the bin, so set it before the
   // bin is added to a pass.
   registerField("renderOrder", TypeF32, Offset(mRenderOrder, RenderBinManager),
                 "Defines the order for rendering in relation to other bins.");
   registerField("processAddOrder", TypeF32, Offset(mProcessAddOrder, RenderBinManager),
                 "Defines the order for adding instances in relation to other bins.");
   registerField("depthOffset", TypeF32, Offset(mDepthOffset, RenderBinManager),
                 "Defines the depth offset to apply to the projection matrix.");
   Parent::initPersistFields();
}

// clang-format off
DefineEngineMethod(RenderBinManager, getBinType, const char*, (), ,
   "Returns the bin type string.")
{
   return object->getBinType().chars();
}

DefineEngineMethod(RenderPassManager, addManager, void, ( RenderBinManager* renderBin ), ,
   "Add as a render bin manager to the pass.")
{
   // A null bin makes the call do nothing, so addManager is reached only with a bin to register
   // and attach.
   if (renderBin)
      object->addManager(renderBin);
}

DefineEngineMethod(RenderPassManager, removeManager, void, ( RenderBinManager* renderBin ), ,
   "Removes a render bin manager.")
{
   // Removal only detaches the bin. The script still has to delete it if it is no longer wanted.
   if (renderBin)
      object->removeManager(renderBin);
}

DefineEngineMethod(RenderPassManager, getManager, const char*, ( S32 index ), ,
   "Returns the render bin manager at the index or null if the index is out of range.")
{
   RenderBinManager* bin = object->getManager(index);
   // The bin is returned as its object id, so bins without a name can be found too. An index
   // outside the list gives empty text, not "0": with three bins, 0 to 2 return ids, while -1 and
   // 3 return "".
   return bin ? bin->getIdString() : "";
}

DefineEngineMethod(RenderPassManager, getManagerCount, S32, (), ,
   "Returns the total number of bin managers.")
{
   return object->getManagerCount();
}

DefineEngineMethod(RenderPassManager, setupRenderTypes, void, ( const char* list ), ( "" ),
   "")
{
   // The table is static and shared by the whole process, so the pass object the script calls this
   // on plays no part, and the new list applies to all passes.
   RenderPassManager::setupRenderTypes(list);
}
// clang-format on
