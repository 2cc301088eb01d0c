// The script face of the editor icon registry: functions of the namespace "EditorIconRegistry",
// called without an object.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/simObject.h"
#include "gfx/gfxTextureObject.h"
#include "gui/utility/editorIconRegistry.h"

#include <strings.h>

namespace
{
/// An optional flag: true when absent, else "true" in any case or a non-zero number.
bool overwriteArgument(S32 argc, const char** argv, S32 index)
{
   // argc counts the function name in argv[0]. For add the flag has index 3: with argc 3 it is
   // absent and the result is true, with argc 4 argv[3] decides.
   return argc <= index || Con::textToBool(argv[index]);
}

const char* pathText(GFXTextureObject* texture)
{
   // The path goes into the console's return buffer because the caller reads the pointer after
   // this function has returned. A null texture gives an empty string.
   return texture ? Con::cstringToReturnBuffer(texture->getPath().chars()) : "";
}

void iconAdd(SimObject*, S32 argc, const char** argv)
{
   EditorIconRegistry::get().add(argv[1], argv[2], overwriteArgument(argc, argv, 3));
}

void iconClear(SimObject*, S32, const char**)
{
   EditorIconRegistry::get().clear();
}

const char* iconByClassName(SimObject*, S32, const char** argv)
{
   // A name that no class has still returns the default icon's path, if there is one, after the
   // registry's error line.
   return pathText(EditorIconRegistry::get().findIcon(argv[1]));
}

const char* iconBySimObject(SimObject*, S32, const char** argv)
{
   SimObject* object = Sim::lookupObject(argv[1]);
   // An object that cannot be found gives an empty string and not the default icon, so a script
   // can tell the two cases apart when a default is loaded.
   if (!object)
   {
      Con::warnPrintf("EditorIconRegistry::findIcon, parameter %s was not a SimObject!", argv[1]);
      return "";
   }
   return pathText(EditorIconRegistry::get().findIcon(object));
}

void iconLoadFromPath(SimObject*, S32 argc, const char** argv)
{
   EditorIconRegistry::get().loadFromPath(argv[1], overwriteArgument(argc, argv, 2));
}

// The last two numbers are the least and greatest argc, function name included: 3 and 4 here mean
// two required arguments and an optional flag, and 1 and 1 below mean none.
ConsoleConstructor gIconAdd("EditorIconRegistry", "add", iconAdd, "", 3, 4);
ConsoleConstructor gIconClear("EditorIconRegistry", "clear", iconClear, "", 1, 1);
ConsoleConstructor gIconByClassName("EditorIconRegistry", "findIconByClassName", iconByClassName, "", 2, 2);
ConsoleConstructor gIconBySimObject("EditorIconRegistry", "findIconBySimObject", iconBySimObject, "", 2, 2);
ConsoleConstructor gIconLoadFromPath("EditorIconRegistry", "loadFromPath", iconLoadFromPath, "", 2, 3);
} // namespace
