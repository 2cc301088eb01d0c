// The script face of GuiRoadEditorCtrl: its class record, fields and methods.

#include "environment/editors/guiRoadEditorCtrl.h"
#include "environment/editors/splineEditorConsole.h"

// Exposes the decal road editor control to scripts: shared macros supply the node and selection
// methods, and two hand-written methods add road deletion and the selected node's index.
DefineSimCreateExport(GuiRoadEditorCtrl);
SIM_REF_TYPE(GuiRoadEditorCtrl);

ConsoleDocClass(GuiRoadEditorCtrl,
                "@brief GUI tool that makes up the Decal Road Editor\n\nEditor use only.\n\n@internal");

SPLINE_EDITOR_CONSOLE_TYPE(GuiRoadEditorCtrl, TypeGuiRoadEditorCtrl)

void GuiRoadEditorCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiRoadEditorCtrl);
   Parent::initPersistFields();
   // Offset ties a script field straight to a member, so a write from script lands there without
   // passing through a setter of this class.
   registerField("DefaultWidth", TypeF32, Offset(mDefaultWidth, GuiRoadEditorCtrl));
   registerField("HoverSplineColor", TypeColorI, Offset(mHoverSplineColor, GuiRoadEditorCtrl));
   registerField("SelectedSplineColor", TypeColorI, Offset(mSelectedSplineColor, GuiRoadEditorCtrl));
   registerField("HoverNodeColor", TypeColorI, Offset(mHoverNodeColor, GuiRoadEditorCtrl));
   registerField("isDirty", TypeBool, Offset(mIsDirty, GuiRoadEditorCtrl));
   registerField("materialName", TypeString, Offset(mMaterialName, GuiRoadEditorCtrl),
                 "Default Material used by the Road Editor on road creation.");
}

SPLINE_EDITOR_NODE_METHODS(GuiRoadEditorCtrl)
SPLINE_EDITOR_SELECTION_METHODS(GuiRoadEditorCtrl, getSelectedRoad, setSelectedRoad)

ConsoleMethod(GuiRoadEditorCtrl, deleteRoad, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // True is the withUndo argument, which asks for the deletion to be recorded so that it can be
   // undone.
   object->deleteSelectedRoad(true);
}

ConsoleMethod(GuiRoadEditorCtrl, getSelectedNode, S32, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Scripts get -1 while no node is selected.
   return object->mSelectedNode;
}
