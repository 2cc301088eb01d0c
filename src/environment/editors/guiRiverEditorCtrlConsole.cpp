// The script face of GuiRiverEditorCtrl: its class record, fields and methods.

#include "environment/editors/guiRiverEditorCtrl.h"
#include "environment/editors/splineEditorConsole.h"
#include "math/mathTypes.h"

DefineSimCreateExport(GuiRiverEditorCtrl);
SIM_REF_TYPE(GuiRiverEditorCtrl);

ConsoleDocClass(GuiRiverEditorCtrl,
                "@brief GUI tool that makes up the River Editor\n\nEditor use only.\n\n@internal");

SPLINE_EDITOR_CONSOLE_TYPE(GuiRiverEditorCtrl, TypeGuiRiverEditorCtrl)

void GuiRiverEditorCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiRiverEditorCtrl);
   Parent::initPersistFields();
   // The members are inherited from the spline editor base and bound by offset, so a script's
   // write lands straight in the member that the base code uses.
   registerField("DefaultWidth", TypeF32, Offset(mDefaultWidth, GuiRiverEditorCtrl));
   registerField("DefaultDepth", TypeF32, Offset(mDefaultDepth, GuiRiverEditorCtrl));
   registerField("DefaultNormal", TypePoint3F, Offset(mDefaultNormal, GuiRiverEditorCtrl));
   registerField("HoverSplineColor", TypeColorI, Offset(mHoverSplineColor, GuiRiverEditorCtrl));
   registerField("SelectedSplineColor", TypeColorI, Offset(mSelectedSplineColor, GuiRiverEditorCtrl));
   registerField("HoverNodeColor", TypeColorI, Offset(mHoverNodeColor, GuiRiverEditorCtrl));
   // A plain field, so scripts can set the flag back to false as well as read it.
   registerField("isDirty", TypeBool, Offset(mIsDirty, GuiRiverEditorCtrl));
}

// The shared script methods are declared for this class by name. Rivers take the depth set too, as
// their nodes carry a depth, and name the selection pair after the river.
SPLINE_EDITOR_NODE_METHODS(GuiRiverEditorCtrl)
SPLINE_EDITOR_DEPTH_METHODS(GuiRiverEditorCtrl)
SPLINE_EDITOR_SELECTION_METHODS(GuiRiverEditorCtrl, getSelectedRiver, setSelectedRiver)
