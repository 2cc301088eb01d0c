// COLLADA documents as shapes: one process-wide DOM database holding one document, parsed from memory
// without network or external entities; the scene scan that hands its nodes to the shape loader.

#include "ts/collada/colladaShapeLoader.h"

#include "console/console.h"
#include "console/persistenceManager.h"
#include "console/sim.h"
#include "core/stream/fileStream.h"
#include "core/util/zip/zipVolume.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaLibrary.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsShape.h"
#include "ts/tsShapeConstructor.h"

#include <dae.h>
#include <dae/daeDocument.h>
#include <dae/daeErrorHandler.h>
#include <dom/domCOLLADA.h>
#include <libxml/xmlreader.h>
#include <vector>

#include <cfloat>
#include <cstring>
#include <memory>
#include <strings.h>

// Both values are shared by all loaders and set anew by scanScene from the import options; these
// are only the values before the first import.
bool ColladaShapeLoader::fixedDetailSizeOn = false;
S32 ColladaShapeLoader::fixedDetailSize = 2;

namespace
{
/// Prints the DOM's errors and warnings on the console.
class ColladaErrorReporter : public daeErrorHandler
{
public:
   // The message is passed as an argument, never as the format, so a percent sign from a document
   // prints as it is.
   void handleError(daeString message) override { Con::errorPrintf("Error: %s", message); }
   void handleWarning(daeString message) override { Con::errorPrintf("Warning: %s", message); }
};

using ColladaUtils::childrenNamed;
using ColladaUtils::named;

ColladaErrorReporter gErrorReporter;
// Made at first use by database() and released by freeColladaDatabase. It owns every DOM element,
// including the one gLastRoot points at.
std::unique_ptr<DAE> gDatabase;
String gLastPath;
CalendarTime gLastTime;
// Whether gLastTime holds a real file time; without one the document in memory is never reused.
bool gHaveLast = false;
daeElement* gLastRoot = nullptr;

// Installs the error handler on each call, before the database is made, so messages from its
// construction are printed too.
DAE& database()
{
   daeErrorHandler::setErrorHandler(&gErrorReporter);
   if (!gDatabase)
      gDatabase.reset(new DAE(nullptr, nullptr, "1.4.1"));
   return *gDatabase;
}

// When the file system knows no such file, answers false and leaves 'time' untouched.
bool modifiedTime(const Korvex::Path& path, CalendarTime& time)
{
   Korvex::FS::FileNodeRef node = Korvex::FS::findFileNode(path);
   if (!node)
      return false;
   time = node->modifiedTime();
   return true;
}

/// What the reading before the DOM's found.
enum class DocumentCheck
{
   Sound,
   NotWellFormed,
   TooManyElements,
};

/// Whether the text (up to its first 0 byte, as the DOM reads it) is well-formed XML, read by the
/// parser under the DOM without network, entity substitution or external DTDs, and holds no more
/// nodes, nor children of one element, than a document's import takes: the DOM's own reading
/// never ends on some malformed documents (a mismatched end tag) and slows with each sibling, so it
/// only sees documents that pass. Text nodes may be long (an exported mesh's positions).
DocumentCheck checkDocument(const std::string& text, const char* name)
{
   const size_t length = std::strlen(text.c_str());
   // The reader takes its length as an int, so a longer text is refused before the conversion.
   if (length > size_t(INT32_MAX))
      return DocumentCheck::NotWellFormed;
   // Entity substitution and loading of external DTDs are options that must be asked for, and are
   // not. XML_PARSE_HUGE lifts the parser's built-in size limits, which long position arrays would
   // exceed.
   xmlTextReaderPtr reader =
       xmlReaderForMemory(text.c_str(), int(length), name, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
   if (!reader)
      return DocumentCheck::NotWellFormed;
   const U32 limit = ColladaAppNode::MaxNodesPerDocument;
   U32 nodes = 0;
   // Entry d counts the elements met so far at depth d under the current parent.
   std::vector<U32> children;
   int status = 0;
   bool tooMany = false;
   while (!tooMany && (status = xmlTextReaderRead(reader)) == 1)
   {
      if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
         continue;
      const int depth = xmlTextReaderDepth(reader);
      if (depth < 0)
         continue;
      // Going back up cuts off the counters of deeper levels, and going down again adds fresh
      // zeros. In <a><b><c/><c/></b><b><c/></b></a> the second <b> drops the count of 2, so its
      // own <c> counts as 1.
      children.resize(size_t(depth) + 1);
      // The local name leaves out a namespace prefix, so a prefixed node is counted as well.
      const xmlChar* element = xmlTextReaderConstLocalName(reader);
      const bool isNode = element && std::strcmp(reinterpret_cast<const char*>(element), "node") == 0;
      // Exactly 65536 children or nodes still pass; one more stops the reading. Children are
      // counted for each parent, nodes over the whole document at any depth.
      tooMany = ++children[size_t(depth)] > limit || (isNode && ++nodes > limit);
   }
   xmlFreeTextReader(reader);
   if (tooMany)
      return DocumentCheck::TooManyElements;
   // The reader answers 0 at the regular end of the document and a negative number on an error.
   return status == 0 ? DocumentCheck::Sound : DocumentCheck::NotWellFormed;
}

/// Archives are mounted at this prefix followed by their file name.
constexpr const char* KmzMountPrefix = "sketchup_";

/// Documents larger than this are refused before they are read.
constexpr U64 MaxDocumentBytes = 512ull * 1024 * 1024;
} // namespace

// Empties the database but keeps the DAE object for the next document. The elements are destroyed,
// so gLastRoot and what describes it must be forgotten at the same time.
void clearColladaDatabase()
{
   if (gDatabase)
      gDatabase->clear();
   gHaveLast = false;
   gLastRoot = nullptr;
   gLastPath = String();
}

// Each check runs before the step it protects: entities, then form and size, then the DOM's own
// parse. The root answered belongs to the database and lives until that is cleared; null means
// that an error was printed.
daeElement* openColladaDocumentFromMemory(const char* name, const char* bytes, U32 size)
{
   DAE& dae = database();
   ColladaUtils::resetDocumentWarnings();
   // The parser wants a terminated text; a document with a 0 byte inside ends there.
   std::string text(bytes, size);
   // The DOM's parser expands entities (a few nested declarations grow to gigabytes) and may load
   // external ones; a COLLADA document needs none, so a document declaring any is refused unread.
   if (text.find("<!ENTITY") != std::string::npos)
   {
      daeErrorHandler::get()->handleError(
          String::formatted("Could not parse %s: entity declarations are not read", name).chars());
      dae.clear();
      return nullptr;
   }
   const DocumentCheck check = checkDocument(text, name);
   if (check != DocumentCheck::Sound)
   {
      daeErrorHandler::get()->handleError(
          check == DocumentCheck::NotWellFormed
              ? String::formatted("Could not parse %s: not well-formed XML", name).chars()
              : String::formatted("Could not parse %s: more than %u nodes, or children of one element, than "
                                  "a shape is made from",
                                  name, ColladaAppNode::MaxNodesPerDocument)
                    .chars());
      dae.clear();
      return nullptr;
   }
   // Has to stand between the check and the parse: it rewrites image paths in the text that the
   // DOM is about to read.
   ColladaUtils::keepWrittenImageUris(text);
   daeElement* root = dae.openFromMemory141(name, text.c_str());
   // A document without a <library_visual_scenes> holds no scene to take nodes from, so it counts
   // as unreadable here.
   if (!root || childrenNamed(root, "library_visual_scenes").empty())
   {
      daeErrorHandler::get()->handleError(String::formatted("Could not parse %s", name).chars());
      dae.clear();
      return nullptr;
   }
   // Repaired once per parse: a reused document keeps its repairs.
   ColladaUtils::fixDocument(root);
   return root;
}

// Answers the document already in memory when path and file time allow it, otherwise reads and
// parses the file. The root stays owned by the database.
daeElement* readColladaDocument(const Korvex::Path& path)
{
   // Called for its side effect: the error handler has to be in place before anything below
   // reports a failure.
   database();
   const String full = path.fullPathString();
   TSShapeLoader::reportLoadProgress(0, path.fileNameString().chars());
   CalendarTime time;
   const bool haveTime = modifiedTime(path, time);
   // Reuse needs a file time both now and at the last read, the same path, and a file that is not
   // newer than the one parsed.
   if (haveTime && gHaveLast && gLastRoot && full.equalsWithMode(gLastPath, 0) && !(gLastTime < time))
      return gLastRoot;

   // The old document goes before the new file is read, so a failed read cannot leave it to be
   // taken for the new one.
   clearColladaDatabase();
   TSShapeLoader::reportLoadProgress(1, "Parsing XML...");
   void* buffer = nullptr;
   U32 size = 0;
   daeElement* root = nullptr;
   if (Korvex::FS::readWholeFileUpTo(path, MaxDocumentBytes, buffer, size) != Korvex::FS::WholeFileRead::Read)
      daeErrorHandler::get()->handleError(
          String::formatted("Could not read %s into memory", full.chars()).chars());
   else
      root = openColladaDocumentFromMemory(full.chars(), static_cast<const char*>(buffer), size);
   // Freed on both paths: the parser worked on its own copy of the bytes, and after a failed read
   // deleting a null pointer does nothing.
   delete[] static_cast<U8*>(buffer);
   if (!root)
   {
      TSShapeLoader::reportLoadProgress(11, "Import failed");
      clearColladaDatabase();
      return nullptr;
   }
   TSShapeLoader::reportLoadProgress(2, "Loading external references...");
   gLastPath = full;
   gLastTime = time;
   // Stored even when false: a document whose file time is unknown is parsed again on the next
   // request.
   gHaveLast = haveTime;
   gLastRoot = root;
   return root;
}

// Answers whether an archive was mounted, which the caller must then unmount. False has two
// meanings told apart by 'document': set for a path that is not a kmz, left as passed in when the
// archive could not be used.
bool mountKmzArchive(const Korvex::Path& path, String& mountPoint, Korvex::Path& document)
{
   if (!path.extensionPart().equalsWithMode(String("kmz"), String::IgnoreCase))
   {
      document = path;
      return false;
   }
   mountPoint = String(KmzMountPrefix);
   mountPoint += path.fileNameString();
   Korvex::ZipFileSystem* archive = new Korvex::ZipFileSystem(path.fullPathString());
   if (!Korvex::FS::mount(mountPoint, archive))
      return false;
   Vector<String> found;
   String root = mountPoint;
   root += ":/";
   Korvex::FS::findByPattern(Korvex::Path(root), String("*.dae"), true, found);
   if (found.empty())
   {
      // No document inside means nothing to import, so the mount is undone here; the caller sees
      // false and will not do it.
      Korvex::FS::unmount(mountPoint);
      return false;
   }
   // When the archive holds several documents, the first one found is taken.
   document = Korvex::Path(found[0]);
   return true;
}

// Answers the extension of the first image file found for the path, or an empty string when there
// is none.
String findImageFile(const Korvex::Path& path)
{
   Vector<Korvex::Path> found;
   if (!GBitmap::findAllFiles(path, &found) || found.empty())
      return String();
   return found[0].extensionPart();
}

// Copies one texture out of the mounted archive to the shape's folder and changes 'texture' to
// name the copy. On every early return 'texture' keeps its old value.
void copyKmzTexture(const Korvex::Path& shapePath, String& texture)
{
   if (texture.byteLength() == 0)
      return;
   // The texture as the document names it: a file name alone lies beside the document. Only files
   // of the archive the document came from are copied.
   const Korvex::Path& document = TSShapeLoader::currentShapePath;
   Korvex::Path source{texture};
   if (source.rootPart().byteLength() == 0 && source.directoryPart().byteLength() == 0)
   {
      source = document;
      // Only the name is taken over here; the extension is set below from the file that is really
      // found.
      source.setFileNamePart(Korvex::Path(texture).fileNamePart());
   }
   // Two conditions: the document itself comes from a mounted archive, and the texture has the
   // same root. A plain .dae therefore copies nothing.
   if (!document.rootPart().startsWithNoCase(KmzMountPrefix) ||
       !source.rootPart().equalsWithMode(document.rootPart(), String::IgnoreCase))
      return;
   source = Korvex::Path(Korvex::Path::compressPath(source.fullPathString()));
   const String extension = findImageFile(source);
   if (extension.byteLength() == 0)
      return;
   source.setExtensionPart(extension);

   Korvex::Path copy = shapePath;
   // For the shape art/house.kmz, the document doc.dae and the texture wood.png, the copy is
   // art/doc_wood.cached.png. The document's name in front keeps textures of different documents
   // apart.
   copy.setFileNamePart(
       String::formatted("%s_%s.cached", document.fileNamePart().chars(), source.fileNamePart().chars()));
   copy.setExtensionPart(extension);
   std::unique_ptr<FileStream> from(
       FileStream::openNew(source.fullPathString().chars(), Korvex::FS::File::Read));
   if (!from)
      return;
   std::unique_ptr<FileStream> to(
       FileStream::openNew(copy.fullPathString().chars(), Korvex::FS::File::Write));
   if (!to)
      return;
   U8 chunk[1024];
   // Copies in pieces of at most 1024 bytes: 2500 bytes go as 1024, 1024 and 452.
   for (U32 left = from->totalSize(); left > 0;)
   {
      const U32 count = std::min<U32>(left, sizeof(chunk));
      if (!from->readBytes(count, chunk) || !to->writeBytes(count, chunk))
         return;
      left -= count;
   }
   // Reached only after a complete copy. The material gets the path without its extension, here
   // art/doc_wood.cached.
   copy.setExtensionPart(String());
   texture = copy.fullPathString();
}

// Saves the materials this import created to materials.cs in the shape's folder. It reads the
// loader's shared material list and, for a kmz, the mounted archive, so it must run before the
// unmount.
void writeMaterialScript(const Korvex::Path& shapePath, bool fromKmz)
{
   Korvex::Path script = shapePath;
   script.setFileNamePart(String("materials"));
   script.setExtensionPart(String("cs"));
   MaterialManager* manager = MaterialManager::get();
   if (!manager)
      return;
   PersistenceManager* persistence = new PersistenceManager();
   persistence->registerWithSim();
   Vector<Material*> dirty;
   for (AppMaterial* entry : TSShapeLoader::sharedMaterials)
   {
      ColladaAppMaterial* material = dynamic_cast<ColladaAppMaterial*>(entry);
      if (!material)
         continue;
      const String mapped = manager->mapEntryFor(material->materialName());
      Material* existing = mapped.byteLength() != 0 ? lookupMaterialObject(mapped.chars()) : nullptr;
      // A material already mapped to this name wins over the document's: it is left alone unless
      // the options force an update, and then it is saved again.
      if (existing)
      {
         if (ColladaUtils::importOptions().forceUpdateMaterials && persistence->setDirty(existing))
            dirty.push_back(existing);
         continue;
      }
      if (Material* created = material->createMaterial(script))
         if (persistence->setDirty(created, script.fullPathString().chars()))
            dirty.push_back(created);
   }
   if (!dirty.empty())
   {
      // The archive is unmounted after the import: its textures are copied beside the shape.
      if (fromKmz)
         for (Material* material : dirty)
         {
            // Copying comes before saving because it changes the file names that saveDirty writes.
            // Only the first entry of each texture array is handled.
            copyKmzTexture(shapePath, material->mDiffuseMapFilename[0]);
            copyKmzTexture(shapePath, material->mNormalMapFilename[0]);
            copyKmzTexture(shapePath, material->mSpecularMapFilename[0]);
         }
      // The persistence writer escapes every value: the script defines the materials and runs
      // nothing else.
      persistence->saveDirty();
   }
   // The manager is registered as a sim object, so it is removed through deleteObject; this line
   // is reached with or without changes to save.
   persistence->deleteObject();
}

// Runs the whole import: options, archive, document, shape, material script. Null means that the
// file is missing, unreadable or yields no shape.
TSShape* importColladaDocument(const Korvex::Path& path)
{
   if (!Korvex::FS::fileExists(path))
      return nullptr;
   ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   // The options are shared by all the import code, so those of the previous shape are reset
   // first. They must be settled before the loader is made, since its constructor fills in what
   // they leave open.
   options.reset();
   if (TSShapeConstructor* constructor = TSShapeConstructor::findForShapePath(path.fullPathString()))
      options = constructor->importOptions;

   String mountPoint;
   Korvex::Path document;
   const bool mounted = mountKmzArchive(path, mountPoint, document);
   TSShape* shape = nullptr;
   // The path is still empty when a kmz could not be mounted or held no document.
   if (document.fullPathString().byteLength() != 0)
      if (daeElement* root = readColladaDocument(document))
      {
         ColladaShapeLoader loader(root);
         shape = loader.buildShape(document);
         // The script is written only for a shape that was built and whose import is cached.
         if (shape && colladaImportIsCached())
            writeMaterialScript(path, mounted);
      }
   TSShapeLoader::reportLoadProgress(11, "Import complete");
   // A plain .dae stays in the database, where readColladaDocument can reuse it for the next
   // request.
   if (mounted)
   {
      // The archive's document must not outlive its mount in the database's memory.
      clearColladaDatabase();
      Korvex::FS::unmount(mountPoint);
   }
   return shape;
}

// --- the loader -------------------------------------------------------------------------------------

ColladaShapeLoader::ColladaShapeLoader(daeElement* root) : mRoot(root)
{
   // These defaults hold for whatever the document does not state.
   F32 unit = 1.0f;
   S32 upAxis = 2;
   ColladaUtils::readDocumentUnits(root, unit, upAxis);
   ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   // A positive unit from the options overrides the document's. Written as a negated comparison,
   // the test also replaces a NaN.
   if (!(options.unit > 0.0f))
      options.unit = unit;
   // The value 3 stands for no choice in the options and is replaced by the document's axis; any
   // other value is kept.
   if (options.upAxis == 3)
      options.upAxis = upAxis;
}

ColladaShapeLoader::~ColladaShapeLoader()
{
   // The curves collected by scanScene live as long as the loader, so they remain usable while the
   // shape is built.
   releaseAnimationCurves(mCurveLists);
}

// Makes the sequences first, then hands the top-level nodes of all scenes to classifySceneNode.
// The counters are reset before the first node is made, since they count for one document.
void ColladaShapeLoader::scanScene()
{
   ColladaAppNode::resetNodeCount();
   ColladaAppMesh::resetLoadWarnings();
   for (daeElement* library : childrenNamed(mRoot, "library_animation_clips"))
      for (daeElement* clip : childrenNamed(library, "animation_clip"))
      {
         ColladaAppSequence* sequence = new ColladaAppSequence(clip);
         // collectAnimationCurves updates both values over all animations of the clip; the large
         // first step stands until a curve lowers it.
         F32 latestKey = 0.0f, smallestStep = 1000.0f;
         for (daeElement* instance : childrenNamed(clip, "instance_animation"))
         {
            daeElement* animation = ColladaUtils::resolveUrl(instance, instance->getAttribute("url").c_str());
            if (named(animation, "animation"))
               collectAnimationCurves(mRoot, animation, latestKey, smallestStep, mCurveLists);
         }
         if (sequence->clipEnd == 0.0f)
            sequence->clipEnd = latestKey;
         // The smallest key distance sets the rate, rounded to the nearest whole number and held
         // between 15 and 60. A step of 1/30 gives 30; a step still at 1000 gives 0, raised to 15;
         // a step of 0.001 gives 1000, lowered to 60. The inner limit of 1000 keeps the conversion
         // to an integer in range.
         const F32 rate = smallestStep > 0.0f ? 1.0f / smallestStep + 0.5f : 15.0f;
         sequence->frameRate = std::min(std::max(S32(std::min(rate, 1000.0f)), 15), 60);
         sequences.push_back(sequence);
      }
   std::vector<daeElement*> topLevel;
   std::vector<daeElement*> scenes;
   for (daeElement* library : childrenNamed(mRoot, "library_visual_scenes"))
      for (daeElement* scene : childrenNamed(library, "visual_scene"))
      {
         scenes.push_back(scene);
         for (daeElement* node : childrenNamed(scene, "node"))
            topLevel.push_back(node);
      }

   const ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   // Stays true unless the scene or the options call for several detail sizes. DetectDTS looks for
   // a top-level node whose name begins with "base" and has a child beginning with "start", in any
   // case; TrailingNumber always turns it off.
   bool singleSize = true;
   if (options.lodType == ColladaUtils::ImportOptions::DetectDTS)
   {
      for (daeElement* node : topLevel)
         if (strncasecmp(ColladaUtils::elementName(node).chars(), "base", 4) == 0)
            for (daeElement* child : childrenNamed(node, "node"))
               if (strncasecmp(ColladaUtils::elementName(child).chars(), "start", 5) == 0)
                  singleSize = false;
   }
   else if (options.lodType == ColladaUtils::ImportOptions::TrailingNumber)
      singleSize = false;
   fixedDetailSizeOn = singleSize;
   fixedDetailSize = options.singleDetailSize;

   for (daeElement* element : topLevel)
   {
      ColladaAppNode* node = new ColladaAppNode(element, nullptr);
      // A node that classifySceneNode turns down is not kept by the loader, so it is deleted here.
      if (!classifySceneNode(node))
         delete node;
   }
   // A scene without a bounds node gets an empty one in its first scene. The element stays in the
   // DOM, so a later import that reuses this parse meets it among the top-level nodes.
   if (!boundsNode && !scenes.empty())
   {
      daeElement* bounds = scenes[0]->add("node");
      if (bounds)
      {
         bounds->setAttribute("name", "bounds");
         ColladaAppNode* node = new ColladaAppNode(bounds, nullptr);
         if (!classifySceneNode(node))
            delete node;
      }
   }
}

// The always list is asked first, so a name matching both lists is imported; a name matching
// neither is imported too.
bool ColladaShapeLoader::skipsNode(const String& name)
{
   const ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   if (ColladaUtils::matchesPatternList(options.alwaysImport, name.chars()))
      return false;
   return ColladaUtils::matchesPatternList(options.neverImport, name.chars());
}

// The same order of precedence as skipsNode, with the lists for meshes.
bool ColladaShapeLoader::skipsMesh(const String& name)
{
   const ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   if (ColladaUtils::matchesPatternList(options.alwaysImportMesh, name.chars()))
      return false;
   return ColladaUtils::matchesPatternList(options.neverImportMesh, name.chars());
}

// Lets the base class compute the box, then, if the options ask for it, moves box and shape
// together so that they still fit each other.
void ColladaShapeLoader::computeBounds(Box3F& box)
{
   TSShapeLoader::computeBounds(box);
   const ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   // A box whose maximum lies below its minimum on some axis encloses nothing and has no centre to
   // move to.
   bool valid = true;
   for (U32 axis = 0; axis < 3; axis++)
      valid = valid && box.maxExtents[axis] >= box.minExtents[axis];
   if (!valid || !(options.adjustCenter || options.adjustFloor))
      return;
   Point3F offset(0, 0, 0);
   if (options.adjustCenter)
      offset = -box.getCenter();
   // Replaces the z of the centring, so with both options x and y are centred and the shape stands
   // on 0. A box from z 2 to 6 moves by -2, not by -4, and ends at 0 to 4.
   if (options.adjustFloor)
      offset.z = -box.minExtents.z;
   box.minExtents += offset;
   box.maxExtents += offset;
   // The top-level nodes move with the box, in the default pose and in every keyframe that
   // places them (the sequences are built by now).
   for (U32 i = 0; i < nodes.size(); i++)
   {
      // Nodes further down follow their parent; moving them as well would apply the offset twice.
      if (!nodes[i]->isTopLevel())
         continue;
      shape->rootPoseTranslations[i] += offset;
      for (const TSShape::Sequence& sequence : shape->sequences())
      {
         // Without translation keys for this node the sequence has nothing stored to move.
         if (!sequence.translationMatters.test(i))
            continue;
         // The sequence stores the keys of its translated nodes one node after another.
         S32 earlier = 0;
         // Counts the translated nodes before this one to find its block of keys. With
         // baseTranslation 100, 10 keyframes and nodes 0 and 2 translated, node 2 has one before
         // it, so its keys are 110 to 119.
         for (U32 j = 0; j < i; j++)
            earlier += sequence.translationMatters.test(j) ? 1 : 0;
         const S32 first = sequence.baseTranslation + earlier * sequence.numKeyframes;
         for (S32 k = 0; k < sequence.numKeyframes; k++)
            if (first + k >= 0 && U32(first + k) < shape->keyTranslations().size())
               shape->keyTranslations()[first + k] += offset;
      }
   }
}

void freeColladaDatabase()
{
   // Clearing first also forgets the last root and path, which would otherwise point into the
   // freed database. A later import makes a new one through database().
   clearColladaDatabase();
   gDatabase.reset();
}
