// Shapes as shared resources: the load by path (DTS, or a COLLADA document through its cache), the
// script that runs beside a shape file before it loads, and the cache half of the COLLADA loader.

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/resource.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/volume.h"
#include "platform/moduleApi.h"
#include "ts/tsShape.h"

namespace
{
TSShape* (*gColladaImporter)(const Korvex::Path& path) = nullptr;
bool gCachedImport = false;

bool hasExtension(const Korvex::Path& path, const char* extension)
{
   return path.extensionPart().equalsWithMode(String(extension), String::IgnoreCase);
}

/// Reads a DTS file; null (quietly) when it cannot be opened, or after the reader's message.
TSShape* readShapeFile(const Korvex::Path& path)
{
   FileStream stream;
   if (!stream.openPath(path.fullPathString().chars(), Korvex::FS::File::Read))
      return nullptr;
   TSShape* shape = new TSShape();
   if (!shape->readDts(stream))
   {
      delete shape;
      return nullptr;
   }
   return shape;
}

Korvex::Path cachePathOf(const Korvex::Path& path)
{
   Korvex::Path cache = path;
   cache.setExtensionPart("cached.dts");
   return cache;
}
} // namespace

bool cachedShapeIsUsable(const Korvex::Path& path)
{
   // The cache is used when it exists and its document is missing, or (without a forced import)
   // the cache is not older than the document.
   const Korvex::Path cache = cachePathOf(path);
   if (!Korvex::FS::fileExists(cache))
      return false;
   if (!Korvex::FS::fileExists(path))
      return true;
   return !Con::readBoolVariable("$collada::forceLoadDAE", false) &&
          Korvex::FS::compareModifiedTimes(cache, path) >= 0;
}

KORVEX_MODULE_API bool colladaImportIsCached()
{
   return gCachedImport;
}

void setColladaImporter(TSShape* (*importer)(const Korvex::Path& path))
{
   gColladaImporter = importer;
}

TSShape* importColladaShapeUncached(const Korvex::Path& path)
{
   if (!Korvex::FS::fileExists(path) || !gColladaImporter)
      return nullptr;
   return gColladaImporter(path);
}

TSShape* loadColladaShape(const Korvex::Path& path)
{
   const Korvex::Path cache = cachePathOf(path);
   if (cachedShapeIsUsable(path))
   {
      if (TSShape* shape = readShapeFile(cache))
         return shape;
      Con::warnPrintf("Failed to load cached COLLADA shape from %s", cache.fullPathString().chars());
   }
   if (!Korvex::FS::fileExists(path) || !gColladaImporter)
      return nullptr;
   gCachedImport = true;
   TSShape* shape = gColladaImporter(path);
   gCachedImport = false;
   if (!shape)
      return nullptr;
   // Written beside the cache and put in place whole: a cut-short cache is never newer than its document.
   ReplacementFileStream out;
   if (out.openReplacing(cache.fullPathString().chars()))
   {
      Con::normalPrintf("Writing cached COLLADA shape to %s", cache.fullPathString().chars());
      if (shape->writeDts(out))
         out.commit();
      else
         out.discard();
   }
   return shape;
}

void TSShape::runShapeScript(const Korvex::Path& path)
{
   Korvex::Path script = path;
   script.setExtensionPart("cs");
   const String& scriptText = script.fullPathString();
   // A shape script that loads its own shape does not run itself again.
   for (const char* running : {static_cast<const char*>(CodeBlock::runningFullPath()),
                               static_cast<const char*>(CodeBlock::runningName())})
      if (running && scriptText.equalsWithMode(String(running), String::IgnoreCase))
         return;

   Korvex::Path compiled = path;
   compiled.setExtensionPart("cs.dso");
   if (!Korvex::FS::fileExists(compiled) && !Korvex::FS::fileExists(script))
      return;

   // The path goes to exec as an argument, never into script text: a quote in a path stays data.
   const String savedGroup = Con::readVariable("InstantGroup");
   Con::writeVariable("InstantGroup", "-1");
   const char* argv[] = {"exec", scriptText.chars()};
   Con::executeFunction(2, argv);
   Con::writeVariable("InstantGroup", savedGroup.chars());
}

template<> U32 Resource<TSShape>::signature()
{
   return makeFourCC('t', 's', 's', 'h');
}

template<> TSShape* Resource<TSShape>::load(const Korvex::Path& path)
{
   TSShape::runShapeScript(path);
   if (hasExtension(path, "dts"))
      return readShapeFile(path);
   if (hasExtension(path, "dae") || hasExtension(path, "kmz"))
      return loadColladaShape(path);
   return nullptr;
}
