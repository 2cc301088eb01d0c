#pragma once

// The GUI editor's process-wide awake flag: true while a GUI editor control is awake. Controls that
// would take the mouse or hide editor-only behaviour read it; the editor sets it.
//
// The editor lives above the controls, so controls that take part in editing (a tab book or a tab
// page clicked in the editor selects itself) reach it through hooks the awake editor fills in and
// clears when it sleeps. Each is null while no editor is awake.

class GuiControl;

extern bool guiEditorActive;

struct GuiEditorHooks
{
   /// Replaces the awake editor's selection by the control alone.
   void (*setSelection)(GuiControl* control) = nullptr;
   /// The container the awake editor adds new controls to (the content control when none is set).
   GuiControl* (*currentAddSet)() = nullptr;
};

extern GuiEditorHooks guiEditorHooks;

/// Asks the awake editor to select the control alone; false (nothing done) when no editor is awake.
bool guiEditorSelect(GuiControl* control);
/// The awake editor's current add set, or null when no editor is awake.
GuiControl* guiEditorCurrentAddSet();
