// The script face of the level editor base: its class registration, its field, isActive and the match
// manager's setActiveEditor.

#include "game/levelgen/editors/levelElementEditor.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "game/levelgen/editors/levelEditorRegistration.h"
#include "gui/worldEditor/gizmoProfile.h"

IMPLEMENT_LEVEL_EDITOR_CLASS(LevelElementEditor);

void LevelElementEditor::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LevelElementEditor);
   declareEditorFields();
}

void LevelElementEditor::declareEditorFields()
{
   SimObject::initPersistFields();
   registerField("gizmoProfile", TypeGizmoProfile, Offset(gizmoProfile, LevelElementEditor));
}

ConsoleMethod(LevelElementEditor, isActive, bool, 2, 2, "")
{
   return object->isActive();
}

ConsoleFunction(setActiveEditor, void, 2, 2, "")
{
   LevelElementEditor::setActiveEditor(Sim::lookupObject(argv[1]));
}
