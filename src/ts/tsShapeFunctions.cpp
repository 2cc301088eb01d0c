// The shape runtime's script face: the preferences, compileKorvexShape and tsUpdateImposterImages; and
// the hooks through which lower layers reach shapes.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/module.h"
#include "core/resourceManager.h"
#include "core/stream/replacementFileStream.h"
#include "materials/material.h"
#include "ts/tsLastDetail.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace
{
/// Materials find the shapes' mesh formats when the library loads.
const bool sHooksInstalled = (Material::smShapeMeshFormatHook = TSBasicVertexFormat::variantFormat, true);

/// The module "TSShapeInstance" binds the detail preferences when modules start.
class TSShapeInstanceModule : public Module
{
public:
   const char* moduleName() const override { return "TSShapeInstance"; }
   void initialize() override
   {
      Con::bindTypedVariable(
          "$pref::TS::detailAdjust", TypeF32, &TSPreferences::detailAdjust,
          "Multiplies the pixel size used to choose a shape's detail level; smaller values "
          "keep lower details longer.");
      Con::bindTypedVariable(
          "$pref::TS::skipLoadDLs", TypeS32, &TSPreferences::skipLoadDLs,
          "The number of highest detail levels whose meshes are not loaded; they draw with "
          "the next kept level's meshes.");
      Con::bindTypedVariable("$pref::TS::skipRenderDLs", TypeS32, &TSPreferences::skipRenderDLs,
                             "The chosen detail level is never below this index, so the highest levels are "
                             "not drawn.");
      Con::bindTypedVariable(
          "$pref::TS::smallestVisiblePixelSize", TypeF32, &TSPreferences::smallestVisiblePixelSize,
          "A shape whose pixel size is below this value is not drawn; -1 disables the test.");
      Con::bindTypedVariable("$pref::TS::maxInstancingVerts", TypeS32, &TSPreferences::maxInstancingVerts,
                             "Registered for scripts; the runtime does not read it.");
   }
};
TSShapeInstanceModule gTSShapeInstanceModule;

/// The imposter module binds its preference after the object system is up.
class TSImposterModule : public Module
{
public:
   TSImposterModule() { addDependency(ModeInitialize, DependencyAfter, "Sim"); }
   const char* moduleName() const override { return "TSImposter"; }
   void initialize() override
   {
      Con::bindTypedVariable("$pref::imposter::canShadow", TypeBool, &TSPreferences::imposterCanShadow,
                             "Imposter detail levels are drawn in shadow passes.");
   }
};
TSImposterModule gTSImposterModule;

bool isImportable(const Korvex::Path& path)
{
   const String& extension = path.extensionPart();
   return extension.equalsWithMode(String("dae"), String::IgnoreCase) ||
          extension.equalsWithMode(String("kmz"), String::IgnoreCase);
}
} // namespace

ConsoleFunction(compileKorvexShape, bool, 3, 3, "")
{
   const Korvex::Path source(argv[1]);
   const Korvex::Path destination(argv[2]);
   TSShape::runShapeScript(source);
   if (!isImportable(source))
      return false;
   TSShape* shape = importColladaShapeUncached(source);
   if (!shape)
   {
      Con::errorPrintf("compileKorvexShape - Error reading '%s'", source.fullPathString().chars());
      return false;
   }
   // Written beside the destination and put in its place only when whole.
   ReplacementFileStream stream;
   const bool saved = stream.openReplacing(destination.fullPathString().chars()) && shape->writeDts(stream) &&
                      stream.commit();
   // A build script must know the file was not written.
   if (!saved)
      Con::errorPrintf("compileKorvexShape - Couldn't save to shape %s!", argv[2]);
   delete shape;
   return saved;
}

ConsoleFunction(tsUpdateImposterImages, void, 1, 2, "tsUpdateImposterImages( bool forceupdate )")
{
   TSLastDetail::updateImposterImages(argc > 1 && Con::textToBool(argv[1]));
}
