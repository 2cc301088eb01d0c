#pragma once

// The COLLADA importer lives in a module of its own, "libVL2_collada.so" beside the engine's library,
// loaded at its first use: the document library under it makes more relocations at load time than
// the whole engine, and a run that reads no COLLADA document should not wait for them. Programs that
// link the engine's objects (the tests, the benchmarks) link the importer's objects with them, and
// the importer is there from the start.
//
// The importer registers its entry points when it is loaded; the engine reaches it only through
// them. What the importer calls in the engine is marked KORVEX_MODULE_API where it is defined and
// exported by name (VL2_64.map).

#include "core/util/path.h"
#include "platform/moduleApi.h"
#include "platform/types.h"

class GuiTreeViewCtrl;
class Material;
class MatrixF;
class SimGroup;
class TSShape;

struct ColladaLibrary
{
   /// Imports a document without the cache or the material script; null when it yields no shape.
   TSShape* (*importDocument)(const Korvex::Path& path);
   /// Places the document's lights in 'group' (when there is one), moved by 'base'.
   bool (*loadLights)(const char* path, SimGroup* group, const MatrixF& base);
   /// Lists the document's scene in the import dialog's tree.
   bool (*listForImport)(const char* path, GuiTreeViewCtrl* tree);
   /// Empties the document database and frees it.
   void (*shutdown)();
};

/// Called by the importer as it is loaded.
KORVEX_MODULE_API void registerColladaLibrary(const ColladaLibrary* library);

/// The importer's entry points, loading its module at the first call (a module that cannot be
/// loaded is a fatal error, as for the other libraries opened at their first use).
const ColladaLibrary& colladaLibrary();

/// The material object of that name, or null: for the importer, which sees no engine class's type.
KORVEX_MODULE_API Material* lookupMaterialObject(const char* name);
