// The script face of the light editor: its registration and the methods on the selected light.

#include "game/levelgen/editors/levelLightEditor.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/strings/internTable.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/editors/levelEditorRegistration.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/encounterLight.h"

#include <cstdlib>
#include <strings.h>

// Gives scripts the light editor's actions and access to the selected light's fields. Getters and
// setters ask getSelectedLight for the light at the moment of the call and keep no pointer between
// calls, so without a valid selection a getter returns an empty string and a setter does nothing.
// Brightness, shadow and hard edge changes rebuild the light after the write, while colour and
// material are just stored. The calls that create, delete, duplicate or rebuild lights run inside
// a SimFloatEnvironmentScope.
IMPLEMENT_LEVEL_EDITOR_CLASS(LevelLightEditor);

using LevelPrep::boolArgument;

namespace
{
// The value is taken by copy so that its address can be handed to the console formatter. T must
// match the console type id, as F32 does TypeF32, because the id decides how that address is read.
template<class T> const char* formatField(S32 type, T value)
{
   return Con::formatTypedValue(type, &value, 0, nullptr, 0);
}
} // namespace

// The counts 6, 6 include the method name and the object, so a script passes exactly four numbers,
// starting at argv[2]. Text that is not a number reads as 0.
ConsoleMethod(LevelLightEditor, createNewLight, void, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   object->createNewLight(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4])),
                          F32(std::atof(argv[5])));
}

ConsoleMethod(LevelLightEditor, deleteSelectedLight, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->deleteSelectedLight();
}

ConsoleMethod(LevelLightEditor, duplicateObjects, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->duplicateObjects();
}

ConsoleMethod(LevelLightEditor, getSelectedLightBrightness, const char*, 2, 2, "")
{
   const EncounterLight* light = object->getSelectedLight();
   // The empty string lets a script tell a missing light from a brightness of zero.
   return light ? formatField(TypeF32, light->brightness) : "";
}

ConsoleMethod(LevelLightEditor, getSelectedLightCastsShadows, const char*, 2, 2, "")
{
   const EncounterLight* light = object->getSelectedLight();
   return light ? formatField(TypeBool, light->castsShadows) : "";
}

ConsoleMethod(LevelLightEditor, getSelectedLightColor, const char*, 2, 2, "")
{
   const EncounterLight* light = object->getSelectedLight();
   return light ? formatField(TypeColorF, light->colour) : "";
}

ConsoleMethod(LevelLightEditor, getSelectedLightHardEdge, const char*, 2, 2, "")
{
   const EncounterLight* light = object->getSelectedLight();
   return light ? formatField(TypeBool, light->hardEdge) : "";
}

ConsoleMethod(LevelLightEditor, getSelectedLightMaterial, const char*, 2, 2, "")
{
   const EncounterLight* light = object->getSelectedLight();
   // A light without a material and a missing light both read as an empty string.
   return light && light->material ? light->material : "";
}

ConsoleMethod(LevelLightEditor, setSelectedLightBrightness, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   if (EncounterLight* light = object->getSelectedLight())
   {
      light->brightness = F32(std::atof(argv[2]));
      light->rebuild(true);
   }
}

ConsoleMethod(LevelLightEditor, setSelectedLightCastsShadows, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   if (EncounterLight* light = object->getSelectedLight())
   {
      light->castsShadows = boolArgument(argv[2]);
      light->rebuild(true);
   }
}

ConsoleMethod(LevelLightEditor, setSelectedLightColor, void, 3, 3, "")
{
   if (EncounterLight* light = object->getSelectedLight())
   {
      const char* text = argv[2];
      // The colour comes as one string, so it is passed as an argument list of length one and
      // parsed straight into the light's field.
      Con::parseTypedValue(TypeColorF, &light->colour, 0, 1, &text, nullptr, 0);
   }
}

ConsoleMethod(LevelLightEditor, setSelectedLightHardEdge, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   if (EncounterLight* light = object->getSelectedLight())
   {
      light->hardEdge = boolArgument(argv[2]);
      light->rebuild(true);
   }
}

ConsoleMethod(LevelLightEditor, setSelectedLightMaterial, void, 3, 3, "")
{
   // The argument text belongs to the call, so the light keeps the intern table's pointer instead.
   if (EncounterLight* light = object->getSelectedLight())
      light->material = gInternTable->intern(argv[2]);
}
