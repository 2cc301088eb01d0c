// The script face of the resource manager: reloading one resource, and keeping or dropping the
// set of resources loaded now.

#include "console/engineAPI.h"
#include "core/resourceManager.h"

// clang-format off
DefineEngineFunctionWithLimits(reloadResource, void, ( const char* path ), , 2, 2,
   "Force the resource at specified input path to be reloaded\n"
   "@param path Path to the resource to be reloaded\n\n"
   "@tsexample\n"
   "reloadResource( \"art/shapes/box.dts\" );\n"
   "@endtsexample\n\n"
   "@note Currently used by editors only\n"
   "@ingroup Editors\n"
   "@internal")
{
   ResourceManager::instance().notifiedFileChanged(Korvex::Path(path), false);
}

DefineEngineFunctionWithLimits(resourceClearSaved, void, (), , 0, 0, "")
{
   ResourceManager::instance().clearSaved();
}

DefineEngineFunctionWithLimits(resourceSaveCurrent, void, (), , 0, 0, "")
{
   ResourceManager::instance().saveCurrent();
}
// clang-format on
