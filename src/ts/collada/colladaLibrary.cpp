#include "ts/collada/colladaLibrary.h"

#include "console/sim.h"
#include "core/module.h"
#include "materials/material.h"
#include "platform/platformDlibrary.h"
#include "ts/loader/tsShapeLoader.h"
#include "ts/tsShape.h"

#include <atomic>

namespace
{
// Constant-initialised: the importer's objects, linked into a program, register during static
// initialisation. Shapes load on worker threads too.
std::atomic<const ColladaLibrary*> gLibrary{nullptr};

TSShape* importThroughLibrary(const Korvex::Path& path)
{
   return colladaLibrary().importDocument(path);
}

/// The importer is there from the start, for every shape load, with or without the modules.
const bool sImporterInstalled = (setColladaImporter(&importThroughLibrary), true);

/// The module "ColladaShapeLoader" registers the two formats and installs the importer.
class ColladaShapeLoaderModule : public Module
{
public:
   ColladaShapeLoaderModule() { addDependency(ModeInitialize, DependencyAfter, "ShapeLoader"); }
   const char* moduleName() const override { return "ColladaShapeLoader"; }
   void initialize() override
   {
      TSShapeLoader::registerShapeFormat("Collada", "dae");
      TSShapeLoader::registerShapeFormat("Google Earth", "kmz");
      setColladaImporter(&importThroughLibrary);
   }
   void shutdown() override
   {
      setColladaImporter(nullptr);
      // A database exists only where the importer has been loaded.
      if (const ColladaLibrary* library = gLibrary.load())
         library->shutdown();
   }
};
ColladaShapeLoaderModule gColladaShapeLoaderModule;
} // namespace

void registerColladaLibrary(const ColladaLibrary* library)
{
   gLibrary = library;
}

const ColladaLibrary& colladaLibrary()
{
   if (!gLibrary.load())
   {
      // Once, whichever thread asks first; the others wait for it.
      static const bool loaded =
          (Platform::loadRequiredLibrary("VL2_collada.dll",
                                         [](DLibrary&) -> const char*
                                         { return gLibrary.load() ? nullptr : "registerColladaLibrary"; }),
           true);
      (void)loaded;
   }
   return *gLibrary.load();
}

Material* lookupMaterialObject(const char* name)
{
   return Sim::lookupObjectOf<Material>(name);
}
