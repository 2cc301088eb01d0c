#pragma once

// Loads COLLADA documents (".dae", or a ".kmz" archive holding one) as shapes: the one document
// database of the process, the document reading, and the COLLADA scene scan for the shape loader.

#include "ts/loader/tsShapeLoader.h"

#include <utility>
#include <vector>

class TSShape;
class daeElement;
struct ColladaCurveList;

class ColladaShapeLoader : public TSShapeLoader
{
public:
   /// Single-size mode: every mesh is named with the options' single detail size.
   static bool fixedDetailSizeOn;
   static S32 fixedDetailSize;

   explicit ColladaShapeLoader(daeElement* root);
   ~ColladaShapeLoader() override;

   void scanScene() override;
   bool skipsNode(const String& name) override;
   bool skipsMesh(const String& name) override;
   void computeBounds(Box3F& box) override;

private:
   daeElement* mRoot;
   /// The curve lists attached to document elements for this import.
   std::vector<std::pair<daeElement*, ColladaCurveList*>> mCurveLists;
};

/// Imports a document without the cache or the material script; null when it yields no shape.
TSShape* importColladaDocument(const Korvex::Path& path);
/// The root of a document read (or already held, when unchanged) by the database; null on failure.
daeElement* readColladaDocument(const Korvex::Path& path);
/// Parses a document from memory into the database; null on failure (one error line).
daeElement* openColladaDocumentFromMemory(const char* name, const char* bytes, U32 size);
/// Mounts a ".kmz" archive and finds the document in it; false for other paths (the document is
/// the path itself then) or an archive without a document.
bool mountKmzArchive(const Korvex::Path& path, String& mountPoint, Korvex::Path& document);
/// Writes "materials.cs" beside the shape: a Material for each imported material that no Material
/// maps yet (and, with forceUpdateMaterials, the existing ones again). For a shape from an archive
/// the written materials' textures are first copied out of it beside the shape.
void writeMaterialScript(const Korvex::Path& shapePath, bool fromKmz = false);
/// Copies a texture of the archive being imported beside the shape as "<document>_<file>.cached"
/// and points 'texture' at the copy; a texture outside that archive, or one not found, stays as it
/// is.
void copyKmzTexture(const Korvex::Path& shapePath, String& texture);
/// The extension under which an image file exists for the path (the registered formats in order);
/// empty when none does.
String findImageFile(const Korvex::Path& path);
/// Empties the database (and forgets the last document read).
void clearColladaDatabase();
/// Empties the database and frees it (the importer's shut-down).
void freeColladaDatabase();
