// The script face of GuiMeshRoadEditorCtrl: its class record, fields and methods.

#include "environment/editors/guiMeshRoadEditorCtrl.h"
#include "environment/editors/splineEditorConsole.h"
#include "math/mathTypes.h"

// Makes the mesh road editor usable from script by registering its creation function, type, fields
// and methods. The fields are bound directly to members, many of them inherited from the spline
// editor, so a script's write takes effect without a call into the control. The methods shared
// with other spline editors come from macros.
DefineSimCreateExport(GuiMeshRoadEditorCtrl);
SIM_REF_TYPE(GuiMeshRoadEditorCtrl);

ConsoleDocClass(GuiMeshRoadEditorCtrl,
                "@brief GUI tool that makes up the Mesh Road Editor\n\nEditor use only.\n\n@internal");

SPLINE_EDITOR_CONSOLE_TYPE(GuiMeshRoadEditorCtrl, TypeGuiMeshRoadEditorCtrl)

void GuiMeshRoadEditorCtrl::initPersistFields()
{
   // Guards against registering the same fields twice if this function runs again.
   REGISTER_FIELDS_ONCE(GuiMeshRoadEditorCtrl);
   Parent::initPersistFields();
   registerField("DefaultWidth", TypeF32, Offset(mDefaultWidth, GuiMeshRoadEditorCtrl));
   registerField("DefaultDepth", TypeF32, Offset(mDefaultDepth, GuiMeshRoadEditorCtrl));
   registerField("DefaultNormal", TypePoint3F, Offset(mDefaultNormal, GuiMeshRoadEditorCtrl));
   registerField("HoverSplineColor", TypeColorI, Offset(mHoverSplineColor, GuiMeshRoadEditorCtrl));
   registerField("SelectedSplineColor", TypeColorI, Offset(mSelectedSplineColor, GuiMeshRoadEditorCtrl));
   registerField("HoverNodeColor", TypeColorI, Offset(mHoverNodeColor, GuiMeshRoadEditorCtrl));
   // Bound without a setter, so scripts can both read the flag and set or clear it themselves.
   registerField("isDirty", TypeBool, Offset(mIsDirty, GuiMeshRoadEditorCtrl));
   // createRoad copies these three names into a new road, so changing them does not alter roads
   // that already exist.
   registerField("topMaterialName", TypeString, Offset(mTopMaterialName, GuiMeshRoadEditorCtrl),
                 "Default Material used by the Mesh Road Editor on upper surface road creation.");
   registerField("bottomMaterialName", TypeString, Offset(mBottomMaterialName, GuiMeshRoadEditorCtrl),
                 "Default Material used by the Mesh Road Editor on bottom surface road creation.");
   registerField("sideMaterialName", TypeString, Offset(mSideMaterialName, GuiMeshRoadEditorCtrl),
                 "Default Material used by the Mesh Road Editor on side surface road creation.");
}

// The macros take the class name and generate its script methods; the selection macro also
// receives the names used for the road getter and setter.
SPLINE_EDITOR_NODE_METHODS(GuiMeshRoadEditorCtrl)
SPLINE_EDITOR_DEPTH_METHODS(GuiMeshRoadEditorCtrl)
SPLINE_EDITOR_SELECTION_METHODS(GuiMeshRoadEditorCtrl, getSelectedRoad, setSelectedRoad)

ConsoleMethod(GuiMeshRoadEditorCtrl, matchTerrainToRoad, void, 2, 2, "")
{
   // Kept for the editor scripts, which call it; it changes nothing.
   (void)object;
   (void)argc;
   (void)argv;
}
