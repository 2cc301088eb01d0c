// The script face of the collision check editor: its registration and its debug mode.

#include "game/levelgen/editors/levelCollisionCheckEditor.h"

#include "console/console.h"
#include "game/levelgen/editors/levelEditorRegistration.h"

#include <cstdlib>

IMPLEMENT_LEVEL_EDITOR_CLASS(LevelCollisionCheckEditor);

ConsoleMethod(LevelCollisionCheckEditor, getDebugMode, S32, 2, 2, "")
{
   return object->debugMode;
}

ConsoleMethod(LevelCollisionCheckEditor, setDebugMode, void, 3, 3, "")
{
   object->setDebugMode(S32(std::strtol(argv[2], nullptr, 10)));
}
