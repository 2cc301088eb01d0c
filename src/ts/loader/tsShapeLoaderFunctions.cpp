// The shape loader's script face: the loadable formats for file dialogs, registered at start-up.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "core/module.h"
#include "ts/loader/tsShapeLoader.h"

namespace
{
// The formats are registered through this module's start-up step, description first and then the
// extension without a dot.
class ShapeLoaderModule : public Module
{
public:
   // Asks for initialisation after GFX.
   ShapeLoaderModule() { addDependency(ModeInitialize, DependencyAfter, "GFX"); }
   const char* moduleName() const override { return "ShapeLoader"; }
   void initialize() override
   {
      TSShapeLoader::registerShapeFormat("Korvex DTS", "dts");
      TSShapeLoader::registerShapeFormat("Korvex DSQ", "dsq");
   }
};
ShapeLoaderModule gShapeLoaderModule;
} // namespace

ConsoleFunction(getFormatExtensions, const char*, 1, 1, "getFormatExtensions()")
{
   // The String is a temporary destroyed when this statement ends, so its characters cannot be
   // returned directly; script gets the console's return buffer instead.
   return Con::cstringToReturnBuffer(TSShapeLoader::shapeFormatExtensions().chars());
}

ConsoleFunction(getFormatFilters, const char*, 1, 1, "getFormatFilters()")
{
   return Con::cstringToReturnBuffer(TSShapeLoader::shapeFormatFilters().chars());
}
