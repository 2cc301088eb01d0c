// The format-neutral half of shape import: lays an importer's scene out as a TSShape.

#include "ts/loader/tsShapeLoader.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "math/mQuat.h"
#include "ts/loader/appMesh.h"
#include "ts/loader/appNode.h"
#include "ts/loader/appSequence.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsTransform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <unordered_map>

// Builds a TSShape from an imported scene in a fixed order: scan, nodes, objects, default states,
// skins, materials, sequences, then detail padding and the final meshes. The steps share parallel
// lists: nodes[i] is the importer node behind shape->nodes[i], and objectMeshes holds one run of
// meshes per object, addressed by its firstMesh and meshCount. Rest poses must exist before the
// sequences are sampled, because a node's track is stored only where it leaves the rest pose.
// Runtime meshes come last, once skins have their bones and the details have their slots.
Vector<AppMaterial*> TSShapeLoader::sharedMaterials;
Korvex::Path TSShapeLoader::currentShapePath;
Vector<std::pair<String, String>> TSShapeLoader::shapeFormats;

namespace
{
// The divisor of the progress fraction: stage 3 reports 3/11.
constexpr S32 LastStage = 11;

bool startsWithNoCase(const char* text, const char* prefix)
{
   return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

/// The matrix with its axis columns divided by the column lengths of 'scaleOf'.
MatrixF divideColumns(const MatrixF& matrix, const MatrixF& scaleOf)
{
   MatrixF out = matrix;
   for (U32 c = 0; c < 3; c++)
   {
      const F32 length = scaleOf.getColumn(c).len();
      // A column of zero length in 'scaleOf' gives a zero column, which avoids a division by zero.
      out.setColumn(c, length > 0.0f ? matrix.getColumn(c) / length : Point3F(0, 0, 0));
   }
   return out;
}

MatrixF inverted(const MatrixF& matrix)
{
   MatrixF out = matrix;
   out.fullInverse();
   return out;
}

// A box that nothing was added to starts with its minimum at FLT_MAX and its maximum at -FLT_MAX,
// so hi < lo reports it as invalid. NaN needs its own test because comparisons with it are false
// and would let it pass.
bool boxIsValid(const Box3F& box)
{
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 lo = box.minExtents[axis], hi = box.maxExtents[axis];
      if (std::isnan(lo) || std::isnan(hi) || hi < lo)
         return false;
   }
   return true;
}

void growBox(Box3F& box, const Box3F& other)
{
   for (U32 axis = 0; axis < 3; axis++)
   {
      box.minExtents[axis] = std::min(box.minExtents[axis], other.minExtents[axis]);
      box.maxExtents[axis] = std::max(box.maxExtents[axis], other.maxExtents[axis]);
   }
}
} // namespace

// Deleting a branch also deletes its children and their meshes, so the mesh pointers in
// objectMeshes are borrowed and end with the subshape.
LoaderSubshape::~LoaderSubshape()
{
   for (AppNode* branch : branches)
      delete branch;
}

TSShapeLoader::~TSShapeLoader()
{
   for (AppMaterial* material : sharedMaterials)
      delete material;
   // The list is static and outlives this loader; without the clear, the next one would find
   // deleted pointers in it.
   sharedMaterials.clear();
   // The bounds node was kept out of the branches by classifySceneNode, so it is deleted
   // separately.
   delete boundsNode;
   for (LoaderSubshape* subshape : subshapes)
      delete subshape;
   for (AppSequence* sequence : sequences)
      delete sequence;
   for (AppNode* bone : mUnmatchedBones)
      delete bone;
   delete shape;
}

// --- progress and formats ---------------------------------------------------------------------------

void TSShapeLoader::reportLoadProgress(S32 stage, const char* message, S32 count, S32 index)
{
   // Within a stage, the index moves the fraction on by its share of one eleventh. Stage 4 with
   // index 1 of 4 gives 4/11 + 1/44, about 0.386, and the text ends in "(2 of 4)". A count of 0
   // means that the stage has no steps, and also avoids the division.
   F32 fraction = F32(stage) / LastStage;
   String text(message);
   if (count != 0)
   {
      fraction += F32(index) * (1.0f / LastStage) / F32(count);
      text = String::formatted("%s (%d of %d)", message, index + 1, count);
   }
   // Without an import dialog's script nothing listens.
   if (!Con::functionExists("updateTSShapeLoadProgress"))
      return;
   const String value = String::formatted("%g", fraction);
   Con::executeFunction2("updateTSShapeLoadProgress", value.chars(), text.chars());
}

void TSShapeLoader::registerShapeFormat(const char* description, const char* extension)
{
   // The extension is given without its dot, since both list builders below write "*." in front of
   // it.
   shapeFormats.push_back(std::make_pair(String(description), String(extension)));
}

String TSShapeLoader::shapeFormatExtensions()
{
   String text;
   // A tab follows each pattern, the last one included, so "dae" and "fbx" give "*.dae", tab,
   // "*.fbx", tab.
   for (const auto& format : shapeFormats)
      text += String::formatted("*.%s\t", format.second.chars());
   return text;
}

String TSShapeLoader::shapeFormatFilters()
{
   String text;
   for (const auto& format : shapeFormats)
      text += String::formatted("%s|*.%s|", format.first.chars(), format.second.chars());
   return text;
}

// --- names ------------------------------------------------------------------------------------------

String TSShapeLoader::splitDetailName(const char* name, S32& size)
{
   // Callers set 'size' beforehand and read an unchanged value as a name without a number, so the
   // preset acts as the default size.
   return String::splitTrailingNumber(name, size);
}

// Tries the bare name first, then the name with a letter suffix, until 'accepted' agrees.
// 'nextSuffix' carries the search on between calls for the same base: 0 means that the bare name
// is still untried, otherwise it is the next number to try. This holds only if a refused name
// stays refused; if names can become free again, pass null.
StringTableEntry TSShapeLoader::makeUniqueName(const char* base,
                                               const std::function<bool(StringTableEntry)>& accepted,
                                               U32* nextSuffix)
{
   const U32 first = nextSuffix ? *nextSuffix : 0;
   if (first == 0)
   {
      StringTableEntry candidate = TSShape::internName(base);
      if (accepted(candidate))
      {
         if (nextSuffix)
            *nextSuffix = 1;
         return candidate;
      }
   }
   for (U32 n = std::max(first, 1u); n <= 65535; n++)
   {
      char suffix[8];
      U32 length = 0;
      // Writes n in base 16 with the letters A to P, lowest digit first: 1 gives "B", 15 gives
      // "P", 16 gives "AB" and 17 gives "BB". The limit of 65535 needs four letters, which fit the
      // buffer with their end mark.
      for (U32 value = n; value != 0; value >>= 4)
         suffix[length++] = char('A' + (value & 0xF));
      suffix[length] = '\0';
      StringTableEntry candidate = TSShape::internName(String::formatted("%s%s", base, suffix).chars());
      if (accepted(candidate))
      {
         if (nextSuffix)
            *nextSuffix = n + 1;
         return candidate;
      }
   }
   // With the suffixes used up, the bare name is returned although it was refused. The stored
   // 65536 makes later calls for this base skip the loop and come straight here.
   if (nextSuffix)
      *nextSuffix = 65536;
   return TSShape::internName(base);
}

// --- the build --------------------------------------------------------------------------------------

TSShape* TSShapeLoader::buildShape(const Korvex::Path& path)
{
   currentShapePath = path;
   // A shape left over from an unfinished build is dropped first. After this function returns, the
   // member is null on every path.
   delete shape;
   shape = new TSShape();
   shape->exporterVersion = 124;
   shape->smallestSize = 999999.0f;
   shape->smallestDetail = 0;
   shape->readVersion = 24;
   shape->flags = 0;

   reportLoadProgress(3, "Enumerating scene...");
   scanScene();
   // Only ordinary nodes create a subshape, so a scene holding nothing but bounds and sequence
   // nodes ends here.
   if (subshapes.empty())
   {
      delete shape;
      shape = nullptr;
      Con::errorPrintf("Failed to load shape \"%s\", no subshapes found", path.fullPathString().chars());
      return nullptr;
   }
   buildSubshapes();
   // Objects need the finished node list, since their meshes refer to nodes by index. The default
   // states then capture the first frame of the meshes, which buildSkins copies as the bind pose.
   buildObjects();
   buildDefaultStates();
   buildSkins();
   buildMaterialList();
   buildSequences();

   reportLoadProgress(10, "Initialising shape...");
   // Padding edits objectMeshes and the objects' runs, so it must come before finishShape turns
   // that list into shape->meshes. It must also follow the steps that add details, or a late level
   // would get no slots.
   padDetailMeshes();
   finishShape();
   TSShape* result = shape;
   // Ownership passes to the local pointer, and from there to the caller; leaving the member set
   // would let the destructor delete a shape already handed out.
   shape = nullptr;
   // Extreme values in a document can still overflow what is derived from them (a radius from
   // coordinates near the float range): a shape the runtime's own check refuses is not handed out.
   String reason;
   if (!result->validate(&reason))
   {
      Con::errorPrintf("Failed to load shape \"%s\": %s", path.fullPathString().chars(), reason.chars());
      delete result;
      return nullptr;
   }
   return result;
}

// True means that the loader has taken the node over, as its bounds node or as a branch, and will
// delete it. On false no pointer is kept, and the node remains the caller's.
bool TSShapeLoader::classifySceneNode(AppNode* node)
{
   if (node->isBounds())
   {
      if (boundsNode)
      {
         Con::warnPrintf("More than one bounds node found");
         return false;
      }
      boundsNode = node;
      MatrixF bounds = removeMatrixScale(inverted(node->nodeTransformAt(DefaultTime)));
      for (S32 i = 0; i < node->meshCount(); i++)
      {
         AppMesh* mesh = node->meshAt(i);
         // addNodeTree passes over bounds nodes, so their meshes get no frame from
         // appendMeshFrames. The frame captured here is what computeBounds measures later.
         mesh->captureFrame(DefaultTime, bounds * mesh->meshTransformAt(DefaultTime));
      }
      return true;
   }
   if (node->isSequenceNode())
      return false;
   // The first ordinary node creates the subshape and later ones join it, which is why an empty
   // list tells buildShape that nothing usable was found.
   if (subshapes.empty())
      subshapes.push_back(new LoaderSubshape());
   subshapes.last()->branches.push_back(node);
   return true;
}

// Keyed by the interned base name, so that equal names meet in the same counter. A new entry
// starts at 0, which makeUniqueName reads as an untried bare name.
struct TSShapeLoader::NodeNameHints
{
   std::unordered_map<StringTableEntry, U32> nextSuffix;
};

void TSShapeLoader::buildSubshapes()
{
   // Node names only join the shape, so a name refused once stays refused: each base name's search
   // goes on where it stopped (many nodes of one name would otherwise cost the square of their
   // count in searches).
   NodeNameHints hints;
   // Points to a local, so it must be null again before this function returns. addNodeTree still
   // works without the hints, but searches from the bare name each time.
   mNodeNameHints = &hints;
   for (U32 i = 0; i < subshapes.size(); i++)
   {
      reportLoadProgress(4, "Generating subshapes...", subshapes.size(), i);
      const S32 first = shape->nodes.size();
      // The start must be pushed before the branches are added: addNodeTree finds its current
      // subshape from the length of this list.
      shape->subShapeNodeStart.push_back(first);
      for (AppNode* branch : subshapes[i]->branches)
         addNodeTree(branch, -1, true);
      shape->subShapeNodeCount.push_back(S32(shape->nodes.size()) - first);
      if (shape->nodes.size() >= MaxNodes)
         Con::warnPrintf("Shape exceeds the maximum node count (%d). Ignoring additional nodes.", MaxNodes);
   }
   mNodeNameHints = nullptr;
}

// Adds the tree depth first, so a parent's index is always lower than its children's. A skipped
// node adds no record, but its meshes and children are still visited and attach to the nearest
// kept ancestor, because 'index' then remains the parent's. With recurse off, the children are
// left out.
void TSShapeLoader::addNodeTree(AppNode* node, S32 parentIndex, bool recurse)
{
   if (node->isBounds())
      return;
   LoaderSubshape* subshape = subshapes[shape->subShapeNodeStart.size() - 1];
   S32 index = parentIndex;
   if (!skipsNode(String(node->nodeName())))
   {
      // At the limit the node is dropped together with its meshes and everything below it.
      if (shape->nodes.size() >= MaxNodes)
         return;
      index = shape->nodes.size();
      U32* next =
          mNodeNameHints ? &mNodeNameHints->nextSuffix[TSShape::internName(node->nodeName())] : nullptr;
      StringTableEntry name = makeUniqueName(
          node->nodeName(), [this](StringTableEntry candidate) { return shape->lookupName(candidate) < 0; },
          next);
      TSShape::Node record;
      record.nameIndex = shape->internNameIndex(name);
      record.parentIndex = parentIndex;
      shape->nodes.push_back(record);
      // Must stay in step with shape->nodes: later steps use the same index for the record, the
      // importer node, its rest pose and its key tables.
      nodes.push_back(node);
      node->parentIndex = parentIndex;

      // A leaf without meshes may be a marker that only announces a detail. "nulldetail64" adds
      // the level "detail" of size 64 to the current subshape, and a billboard name ending in a
      // number adds a billboard level of that size.
      if (node->childCount() == 0 && node->meshCount() == 0)
      {
         S32 size = 0;
         bool numbered = false;
         {
            // The lowest S32 stands for "no number found"; a preset of 0 could not be told from a
            // name that ends in 0.
            S32 probe = S32(0x80000000);
            const String base = splitDetailName(node->nodeName(), probe);
            numbered = probe != S32(0x80000000);
            size = probe;
            if (numbered && std::strcmp(base.chars(), "nulldetail") == 0)
               shape->insertDetailLevel("detail", size, S32(shape->subShapeNodeStart.size()) - 1);
            else if (numbered && node->isBillboard())
               addBillboardDetail(node, size);
         }
      }
   }

   for (S32 i = 0; i < node->meshCount(); i++)
   {
      AppMesh* mesh = node->meshAt(i);
      if (skipsMesh(mesh->meshName(true)))
         continue;
      subshape->objectMeshes.push_back(mesh);
      // A skin is placed by its bones and not by the node that holds it, so it gets -1.
      subshape->objectNodes.push_back(mesh->isSkin() ? -1 : index);
   }
   if (recurse)
      for (S32 i = 0; i < node->childCount(); i++)
         addNodeTree(node->childAt(i), index, true);
}

void TSShapeLoader::addBillboardDetail(AppNode* node, S32 size)
{
   // These defaults stand wherever the node lacks the property, because the readers leave the
   // output alone in that case.
   S32 equatorSteps = 4, polarSteps = 0, detail = 0, dimension = 64;
   F32 polarAngle = 0.0f;
   bool includePoles = true;
   node->intProperty("BB::EQUATOR_STEPS", equatorSteps);
   node->intProperty("BB::POLAR_STEPS", polarSteps);
   node->floatProperty("BB::POLAR_ANGLE", polarAngle);
   node->intProperty("BB::DL", detail);
   node->intProperty("BB::DIM", dimension);
   node->boolProperty("BB::INCLUDE_POLES", includePoles);
   // The -1 ties the level to no single subshape, and padDetailMeshes then counts it for each of
   // them.
   const S32 index = shape->insertDetailLevel("bbDetail", size, -1);
   // The level is looked up by the returned index, as insertion may place it anywhere. The
   // reference is good only until the list changes again.
   TSShape::Detail& level = shape->detailLevels[index];
   level.equatorSteps = equatorSteps;
   level.polarSteps = polarSteps;
   level.polarAngle = polarAngle;
   level.imposterDetail = detail;
   level.imposterDimension = dimension;
   level.includePoles = includePoles ? 1 : 0;
}

// Works in three passes per subshape: give each mesh a name and size, sort so that meshes of one
// name are neighbours, then turn each run of equal names into one object. Meshes that differ only
// in their number are the details of one object: "Box128" and "Box64" become object "Box" with two
// meshes.
void TSShapeLoader::buildObjects()
{
   for (U32 s = 0; s < subshapes.size(); s++)
   {
      LoaderSubshape& subshape = *subshapes[s];
      shape->subShapeObjectStart.push_back(shape->objects.size());
      const U32 meshCount = subshape.objectMeshes.size();
      Vector<StringTableEntry> names;
      names.setSize(meshCount);
      // As with the nodes: a name refused for a base and size stays refused, so each search goes on
      // where the last one for that base and size stopped.
      std::unordered_map<StringTableEntry, std::unordered_map<S32, U32>> nextSuffix;
      for (U32 m = 0; m < meshCount; m++)
      {
         AppMesh* mesh = subshape.objectMeshes[m];
         // A name without a number keeps this size of 2.
         mesh->lodSize = 2;
         const String base = splitDetailName(mesh->meshName(true).chars(), mesh->lodSize);
         const S32 size = mesh->lodSize;
         // A name has to be unique only among meshes of the same size. With two meshes called
         // "Box128", the first is "Box" and the second "BoxB", which makes them two objects;
         // "Box64" can still join the first.
         names[m] = makeUniqueName(
             base.chars(),
             [&](StringTableEntry candidate)
             {
                for (U32 k = 0; k < m; k++)
                   if (names[k] == candidate && subshape.objectMeshes[k]->lodSize == size)
                      return false;
                return true;
             },
             &nextSuffix[TSShape::internName(base.chars())][size]);
         // Collision and line-of-sight sizes are kept negative, which sets their details apart
         // from the others: "Collision1" gets -1. A size that is already negative stays as it is.
         if ((startsWithNoCase(base.chars(), "Collision") || startsWithNoCase(base.chars(), "LOSCol")) &&
             mesh->lodSize > 0)
            mesh->lodSize = -mesh->lodSize;
      }

      for (U32 i = 0; i + 1 < meshCount; i++)
         for (U32 j = i + 1; j < meshCount; j++)
         {
            // Sorts the names in descending order and, within a name, the larger size first, so
            // that an object's run starts with its largest detail. Interned names allow equality
            // to be tested by pointer. The three lists are parallel and must be swapped together,
            // or meshes would end up on the wrong nodes.
            const S32 order = std::strcmp(names[i], names[j]);
            if (order < 0 || (names[i] == names[j] &&
                              subshape.objectMeshes[i]->lodSize < subshape.objectMeshes[j]->lodSize))
            {
               std::swap(names[i], names[j]);
               std::swap(subshape.objectMeshes[i], subshape.objectMeshes[j]);
               std::swap(subshape.objectNodes[i], subshape.objectNodes[j]);
            }
         }

      S32 objectCount = 0;
      for (U32 m = 0; m < meshCount; m++)
      {
         AppMesh* mesh = subshape.objectMeshes[m];
         // A change of name starts a new object. It takes its node from the first mesh of the run,
         // the one of largest size; the nodes of the smaller ones are not used.
         if (m == 0 || names[m] != names[m - 1])
         {
            TSShape::Object object;
            object.nameIndex = shape->internNameIndex(names[m]);
            object.meshCount = 0;
            // objectMeshes runs on across subshapes, so its present length is where this object's
            // run begins.
            object.firstMesh = objectMeshes.size();
            object.nodeIndex = subshape.objectNodes[m];
            shape->objects.push_back(object);
            objectCount++;
         }
         objectMeshes.push_back(mesh);
         shape->objects.last().meshCount++;
         mesh->meshFlags = 0;
         if (mesh->isBillboard())
         {
            mesh->meshFlags |= 0x80000000u;
            if (mesh->isBillboardZAxis())
               mesh->meshFlags |= 0x20000000u;
         }

         const S32 size = mesh->lodSize;
         const char* detailName = "detail";
         // The name prefix matters only for negative sizes, where "Col" also covers the longer
         // "Collision". A negative size with another name still goes to "detail".
         if (size < 0)
         {
            if (startsWithNoCase(names[m], "Collision") || startsWithNoCase(names[m], "Col"))
               detailName = "Collision";
            else if (startsWithNoCase(names[m], "LOSCol"))
               detailName = "LOS";
         }
         // The level count is compared before and after the insertion: growth means that no marker
         // node or earlier mesh had supplied this detail, and the user is told.
         const U32 before = shape->detailLevels.size();
         shape->insertDetailLevel(detailName, size, S32(s));
         if (shape->detailLevels.size() != before)
            Con::warnPrintf(
                "Object mesh \"%s\" has no matching detail (\"%s%d\" has been added automatically)",
                mesh->meshName(false).chars(), detailName, size);
      }
      shape->subShapeObjectCount.push_back(objectCount);
   }
}

// Fixes the pose that everything else is measured against: each mesh's offset from its node, one
// state per object with the first captured frame, and each node's local rest transform.
void TSShapeLoader::buildDefaultStates()
{
   for (U32 o = 0; o < shape->objects.size(); o++)
   {
      reportLoadProgress(6, "Generating initial mesh and node states...", shape->objects.size(), o);
      const TSShape::Object& object = shape->objects[o];
      for (S32 k = 0; k < object.meshCount; k++)
      {
         AppMesh* mesh = objectMeshes[object.firstMesh + k];
         const MatrixF meshTransform = mesh->meshTransformAt(DefaultTime);
         MatrixF reference;
         if (mesh->isSkin())
            reference = meshTransform;
         else if (object.nodeIndex >= 0)
            reference = nodes[object.nodeIndex]->nodeTransformAt(DefaultTime);
         else if (boundsNode)
            reference = boundsNode->nodeTransformAt(DefaultTime);
         // Takes the points from mesh space to the space of the reference without its scale, so
         // the scale ends up in the points. For a node at x = 5 with scale 2 and a mesh with the
         // same transform, the position cancels out and the offset is a pure scale of 2. For a
         // skin, this leaves just its own scale.
         mesh->offsetFromNode = inverted(removeMatrixScale(reference)) * meshTransform;
      }
      // The offsets of the object's meshes must be set before this call, which captures their
      // points through them.
      appendObjectState(S32(o), DefaultTime, true, true);
   }

   for (AppNode* node : nodes)
   {
      const MatrixF local = localNodeTransformAt(node, DefaultTime);
      RotationQuatF rotation;
      rotation.setFromMatrix(local);
      PackedQuat packed;
      packed.fromFloatQuat(rotation);
      // Pushed in node order, so rest pose i belongs to node i. Sequences later compare their keys
      // with this packed rotation.
      shape->rootPoseRotations.push_back(packed);
      shape->rootPoseTranslations.push_back(local.getPosition());
   }
}

// The transform relative to the parent, with the default pose's scale divided out of both. At the
// default time the axis columns therefore have length 1 (zero columns aside), and later lengths
// tell the change: a parentless node with scale 2 at rest and 3 now has columns of length 1.5.
MatrixF TSShapeLoader::localNodeTransformAt(AppNode* node, F32 time)
{
   const MatrixF local = divideColumns(node->nodeTransformAt(time), node->nodeTransformAt(DefaultTime));
   MatrixF parent;
   if (node->parentIndex < 0)
   {
      if (!boundsNode || node == boundsNode)
         return local;
      // Top-level nodes are measured from the bounds node when there is one, so its travel stays
      // out of their tracks; storeGroundFrames records it instead.
      parent = removeMatrixScale(boundsNode->nodeTransformAt(time));
   }
   else
   {
      AppNode* parentNode = nodes[node->parentIndex];
      parent = divideColumns(parentNode->nodeTransformAt(time), parentNode->nodeTransformAt(DefaultTime));
   }
   return inverted(parent) * local;
}

// Adds one state for an object, whose visibility and frame numbers come from the first mesh of its
// run. With both flags off, as for visibility keys, no geometry is captured and the frames stay 0.
// An object without meshes counts as fully visible.
void TSShapeLoader::appendObjectState(S32 object, F32 time, bool addVertexFrame, bool addMaterialFrame)
{
   const TSShape::Object& record = shape->objects[object];
   AppMesh* first = record.meshCount > 0 ? objectMeshes[record.firstMesh] : nullptr;
   TSShape::ObjectState state;
   state.visibility = first ? std::min(std::max(first->visibilityAt(time), 0.0f), 1.0f) : 1.0f;
   state.frame = 0;
   state.materialFrame = 0;
   if (first && (addVertexFrame || addMaterialFrame))
   {
      appendMeshFrames(object, time, addVertexFrame, addMaterialFrame);
      // The frame number is the index of the last accepted frame, so the first capture gives 0. If
      // the new frame was refused, the state refers to the one before it.
      state.frame = first->frameCount - 1;
      state.materialFrame = first->materialFrameCount - 1;
   }
   shape->objectStates.push_back(state);
}

// Frames are stacked in the same lists, one block of frameVertexCount entries after another. The
// first frame sets the block size; a later one that differs is cut off again, since blocks of
// unequal size could not be found by frame number.
void TSShapeLoader::appendMeshFrames(S32 object, F32 time, bool addVertexFrame, bool addMaterialFrame)
{
   const TSShape::Object& record = shape->objects[object];
   for (S32 k = 0; k < record.meshCount; k++)
   {
      AppMesh* mesh = objectMeshes[record.firstMesh + k];
      // The old lengths are needed after the capture, both to count what it added and to cut it
      // off.
      const U32 pointCount = mesh->points.size();
      const U32 uvCount = mesh->texCoords.size();
      mesh->captureFrame(time, mesh->offsetFromNode);
      // An importer may deliver no normals or too few; then they are derived from the faces, which
      // restores one normal per point.
      if (mesh->points.size() != mesh->normals.size())
         mesh->rebuildNormals();

      if (mesh->frameCount > 0)
      {
         const S32 expected = mesh->frameVertexCount;
         const S32 addedPoints = S32(mesh->points.size() - pointCount);
         // Before the capture there was one normal per point, so the old point count serves as the
         // old normal count as well.
         const S32 addedNormals = S32(mesh->normals.size()) - S32(pointCount);
         const S32 addedUVs = S32(mesh->texCoords.size() - uvCount);
         if (addedPoints != expected)
         {
            Con::warnPrintf("Wrong number of points (%d) added at time=%f (expected %d)", addedPoints, time,
                            expected);
            // The cleared flag also holds for the object's remaining meshes in this loop.
            addVertexFrame = false;
         }
         if (addedNormals != expected)
         {
            Con::warnPrintf("Wrong number of normals (%d) added at time=%f (expected %d)", addedNormals, time,
                            expected);
            addVertexFrame = false;
         }
         if (addedUVs != expected)
         {
            Con::warnPrintf("Wrong number of tverts (%d) added at time=%f (expected %d)", addedUVs, time,
                            expected);
            addMaterialFrame = false;
         }
      }
      else
         mesh->frameVertexCount = mesh->points.size();

      if (addVertexFrame)
         mesh->frameCount++;
      else
      {
         // Points and normals are cut to the same length, which keeps them paired for the next
         // capture.
         mesh->points.setSize(pointCount);
         mesh->normals.setSize(pointCount);
      }
      // Texture coordinates are counted and kept separately, so a material frame can be accepted
      // while the vertex frame is refused, and the reverse.
      if (addMaterialFrame)
         mesh->materialFrameCount++;
      else
         mesh->texCoords.setSize(uvCount);
   }
}

void TSShapeLoader::buildSkins()
{
   Vector<AppMesh*> skins;
   for (AppMesh* mesh : objectMeshes)
      if (mesh && mesh->isSkin())
         skins.push_back(mesh);
   for (U32 i = 0; i < skins.size(); i++)
   {
      reportLoadProgress(7, "Generating skins...", skins.size(), i);
      AppMesh* skin = skins[i];
      // Must run before the bone loop, which reads the bone nodes it fills. The bind points and
      // normals it may set are replaced just below.
      skin->loadSkinData();
      // The bind pose is the first captured frame, not the whole list: with 100 vertices and 3
      // frames, points 0 to 99 are copied. The bounds keep a negative count or a short list from
      // reading past the end.
      const U32 count = std::min<U32>(U32(std::max(skin->frameVertexCount, 0)), skin->points.size());
      skin->bindPoints.setSize(std::min<U32>(count, skin->points.size()));
      for (U32 v = 0; v < skin->bindPoints.size(); v++)
         skin->bindPoints[v] = skin->points[v];
      skin->bindNormals.setSize(std::min<U32>(count, skin->normals.size()));
      for (U32 v = 0; v < skin->bindNormals.size(); v++)
         skin->bindNormals[v] = skin->normals[v];

      skin->boneNodeIndices.setSize(skin->boneNodes.size());
      for (U32 k = 0; k < skin->boneNodes.size(); k++)
      {
         S32 found = -1;
         // Bones are matched by asking the importer whether two nodes are the same, not by
         // pointer, as a skin may hold its own node objects. The search stops at the first match.
         for (U32 l = 0; l < nodes.size() && found < 0; l++)
            if (skin->boneNodes[k] && nodes[l]->isSameNode(skin->boneNodes[k]))
               found = S32(l);
         if (found >= 0)
         {
            AppNode* replaced = skin->boneNodes[k];
            // Another skin may hold the same importer node: every slot pointing at it moves too.
            for (AppMesh* other : skins)
               for (AppNode*& bone : other->boneNodes)
                  if (bone == replaced)
                     bone = nodes[found];
            delete replaced;
            skin->boneNodeIndices[k] = found;
         }
         else
         {
            Con::warnPrintf("Could not find bone %d. Defaulting to first node", k);
            if (skin->boneNodes[k])
               mUnmatchedBones.push_back(skin->boneNodes[k]);
            skin->boneNodeIndices[k] = 0;
         }
      }
   }
}

void TSShapeLoader::buildMaterialList()
{
   shape->materialList = std::make_shared<TSMaterialList>();
   for (U32 i = 0; i < sharedMaterials.size(); i++)
   {
      reportLoadProgress(8, "Generating materials...", sharedMaterials.size(), i);
      AppMaterial* material = sharedMaterials[i];
      // Materials go in by list order, so material i here is entry i of the shape's list.
      shape->materialList->addMaterial(material->materialName(), material->materialFlags(), -1, -1, -1, 1.0f,
                                       material->reflectance());
   }
}

// Gives each object a mesh slot for the details it must not be drawn in. With levels 128 and 64,
// an object that has just a 64 mesh ends as null, mesh. An object that has just a 128 mesh stays
// as it is, because its last mesh also serves the smaller levels.
void TSShapeLoader::padDetailMeshes()
{
   for (U32 s = 0; s < subshapes.size(); s++)
   {
      Vector<S32> levels;
      // Levels tied to no subshape, such as billboards, take up a position too.
      for (U32 d = 0; d < shape->detailLevels.size(); d++)
         if (shape->detailLevels[d].subShape == S32(s) || shape->detailLevels[d].subShape < 0)
            levels.push_back(S32(d));
      const S32 firstObject = shape->subShapeObjectStart[s];
      const S32 objectCount = shape->subShapeObjectCount[s];
      for (U32 j = 0; j < levels.size(); j++)
      {
         TSShape::Detail& level = shape->detailLevels[levels[j]];
         // The position within this subshape's levels is the mesh slot that the level uses in each
         // of its objects.
         if (level.subShape >= 0)
            level.objectDetail = S32(j);
         for (S32 o = firstObject; o < firstObject + objectCount; o++)
         {
            TSShape::Object& object = shape->objects[o];
            const S32 n = object.meshCount;
            if (n <= 0)
               continue;
            // Beyond the end of the run, the last mesh stands in for the level.
            AppMesh* mesh = objectMeshes[object.firstMesh + std::min<S32>(S32(j), n - 1)];
            const S32 lodSize = mesh ? mesh->lodSize : S32(0x80000000);
            if (level.size > F32(lodSize))
            {
               objectMeshes.insert(U32(object.firstMesh + S32(j)), nullptr);
               object.meshCount++;
               // The objects share one mesh list, so an insertion moves the runs of all later
               // objects up by one.
               for (U32 later = U32(o) + 1; later < shape->objects.size(); later++)
                  shape->objects[later].firstMesh++;
            }
         }
      }
   }
}

void TSShapeLoader::finishShape()
{
   shape->subShapeFirstTranslucent.setSize(subshapes.size());
   // From here on, the objects' indices refer to shape->meshes. Once empty meshes are removed
   // below, objectMeshes no longer lines up with it, and computeBounds walks that list without
   // object indices.
   shape->meshes.setSize(objectMeshes.size());
   for (U32 i = 0; i < objectMeshes.size(); i++)
      shape->meshes[i] = objectMeshes[i] ? objectMeshes[i]->buildRuntimeMesh() : nullptr;

   // Objects and their meshes are visited from the back, so a removal does not shift the entries
   // still to be visited.
   for (S32 o = S32(shape->objects.size()) - 1; o >= 0; o--)
   {
      for (S32 k = shape->objects[o].meshCount - 1; k >= 0; k--)
      {
         TSMesh*& mesh = shape->meshes[shape->objects[o].firstMesh + k];
         if (mesh && mesh->drawPrims.empty())
         {
            delete mesh;
            // 'mesh' refers to the list slot itself, so this clears the deleted pointer before the
            // shape edits its lists.
            mesh = nullptr;
            shape->removeMeshFromObject(o, k);
            // Should the call shorten the run by more than one slot, the clamp, followed by the
            // loop's decrement, keeps k inside what is left.
            k = std::min(k, shape->objects[o].meshCount);
         }
      }
      // Null slots from padding do not count as content: an object with nothing else is removed.
      bool empty = true;
      for (S32 k = 0; k < shape->objects[o].meshCount; k++)
         if (shape->meshes[shape->objects[o].firstMesh + k])
            empty = false;
      if (empty)
         shape->removeObject(shape->nameAt(shape->objects[o].nameIndex));
   }

   // A scene of plain nodes, without meshes or detail markers, has no level at this point. It gets
   // one of size 2, with a single object on node 0 whose only mesh is null.
   if (shape->detailLevels.empty())
   {
      shape->insertDetailLevel("detail", 2, 0);
      if (!shape->subShapeObjectCount.empty())
         shape->subShapeObjectCount.last() = 1;
      shape->meshes.push_back(nullptr);
      TSShape::Object dummy;
      dummy.nameIndex = shape->internNameIndex("dummy");
      dummy.meshCount = 1;
      dummy.firstMesh = 0;
      dummy.nodeIndex = 0;
      shape->objects.push_back(dummy);
      shape->objectStates.push_back(TSShape::ObjectState());
   }

   shape->rebuildDetailLookup();
   shape->smallestDetail = -1;
   shape->smallestSize = 999999.0f;
   for (U32 d = 0; d < shape->detailLevels.size(); d++)
   {
      const F32 size = shape->detailLevels[d].size;
      // Negative sizes, used for collision and line of sight, are left out. Sizes 128, 2 and -1
      // give a smallest size of 2 at index 1. If no size qualifies, the detail stays -1.
      if (size >= 0.0f && size < shape->smallestSize)
      {
         shape->smallestSize = size;
         shape->smallestDetail = S32(d);
      }
   }

   Box3F box;
   computeBounds(box);
   // A shape without measurable points gets a cube of side 1 around the origin, so the centre and
   // radius below remain usable numbers.
   if (!boxIsValid(box))
      box = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   shape->bounds = box;
   shape->center = box.getCenter();
   // Half the box diagonal: for the cube of side 1 this is about 0.866.
   shape->radius = (box.maxExtents - shape->center).len();
   shape->auxRadius = shape->radius;
   shape->rebuildDerivedData();
}

void TSShapeLoader::computeBounds(Box3F& box)
{
   box.minExtents.set(FLT_MAX, FLT_MAX, FLT_MAX);
   box.maxExtents.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
   // Meshes on the bounds node replace the measured geometry. A bounds node without meshes does
   // not count, and the objects are measured instead.
   const bool fromBounds = boundsNode && boundsNode->meshCount() > 0;
   auto add = [&box](AppMesh* mesh)
   {
      Box3F meshBox;
      mesh->computeBounds(meshBox);
      // A mesh without points gives an invalid box, which must not be merged.
      if (boxIsValid(meshBox))
         growBox(box, meshBox);
   };
   if (fromBounds)
      for (S32 i = 0; i < boundsNode->meshCount(); i++)
         add(boundsNode->meshAt(i));
   else
      for (AppMesh* mesh : objectMeshes)
         if (mesh)
            add(mesh);
}

/// Clips longer than this many keyframes times nodes are not sampled: a document's times are outside
/// input and could ask for unbounded tables.
constexpr U64 MaxSequenceSamples = 4194304;

void TSShapeLoader::buildSequences()
{
   for (U32 i = 0; i < sequences.size(); i++)
   {
      reportLoadProgress(9, "Generating sequences...", sequences.size(), i);
      generateSequence(sequences[i]);
   }
}

namespace
{
F32 keyframeTime(F32 start, F32 duration, S32 keyframes, S32 k)
{
   // The last key falls exactly on the end: 5 keys over 2 seconds lie at 0, 0.5, 1, 1.5 and 2. The
   // maximum avoids dividing by zero when there is one key.
   return start + F32(k) * duration / F32(std::max(keyframes - 1, 1));
}

bool quatMoves(const RotationQuatF& q)
{
   // A rotation that does nothing has x, y and z near 0 whatever the sign of w, so w is not
   // tested.
   return std::fabs(q.x) >= 0.0001f || std::fabs(q.y) >= 0.0001f || std::fabs(q.z) >= 0.0001f;
}

bool pointDiffers(const Point3F& a, const Point3F& b)
{
   return std::fabs(a.x - b.x) >= 0.0001f || std::fabs(a.y - b.y) >= 0.0001f ||
          std::fabs(a.z - b.z) >= 0.0001f;
}
} // namespace

// Turns one clip into a sequence: check its times, sample the nodes, decide which of them change,
// then append keys, visibility states, ground frames and triggers to the shape's shared lists.
// Each store step notes where its part of a list begins before it appends.
void TSShapeLoader::generateSequence(AppSequence* appSequence)
{
   const F32 start = appSequence->startTime();
   const F32 duration = appSequence->endTime() - start;
   // Single precision, as the clip's times are: a duration stored just below a half frame rounds
   // up, as it was meant to.
   const F32 frames = F32(appSequence->frameRate) * duration + 0.5f;
   // A shape with a bounds node also stores ten ground frames a second, whatever the frame rate.
   const F64 groundFrames = boundsNode ? (F64(duration) + 0.025) * 10.0 : 0.0;
   const char* name = appSequence->sequenceName();
   // Checked in double precision before the counts are cast to S32, as a float too large for the
   // integer has no defined result. With 100 nodes, at most 41,943 keyframes pass. A shape without
   // nodes counts as one, so the limit still applies. Leaving here is before activate, so nothing
   // has to be turned off.
   if (!std::isfinite(duration) || !std::isfinite(start) || duration < 0.0f || frames < 0.0f ||
       (F64(frames) + 1.0) * F64(std::max<U32>(nodes.size(), 1)) > F64(MaxSequenceSamples) ||
       groundFrames > F64(MaxSequenceSamples))
   {
      Con::warnPrintf("Sequence \"%s\" is skipped: its times are not usable or it has too many keyframes",
                      name);
      return;
   }
   appSequence->activate(true);
   // Counts the intervals and adds the closing key: 2 seconds at 30 a second give 60.5, cut to 60,
   // plus 1 is 61 keys. A clip of no length gets one key.
   const S32 keyframes = S32(frames) + 1;

   TSShape::Sequence sequence;
   sequence.nameIndex = shape->internNameIndex(TSShape::internName(name));
   sequence.startTime = start;
   sequence.priority = S32(appSequence->priority());
   sequence.flags = appSequence->sequenceFlags();
   sequence.duration = duration;
   sequence.numKeyframes = keyframes;
   sequence.sourceStart = 0;
   sequence.sourceEnd = keyframes - 1;
   sequence.sourceTotal = keyframes;

   // A single key describes no movement, so such a clip gets no node tracks.
   if (keyframes >= 2)
   {
      sampleNodeTransforms(appSequence, keyframes);
      bool uniform = false, aligned = false, arbitrary = false;
      for (U32 n = 0; n < nodes.size(); n++)
      {
         RotationQuatF inverseRest = shape->rootPoseRotations[n].toFloatQuat();
         inverseRest.invert();
         for (S32 k = 0; k < keyframes; k++)
         {
            RotationQuatF change;
            // The change from the rest pose to this key; one key beyond the tolerance is enough to
            // store the node's whole track.
            change.setProduct(inverseRest, mRotations[n][k]);
            if (quatMoves(change))
            {
               sequence.rotationMatters.set(n);
               break;
            }
         }
         for (S32 k = 0; k < keyframes; k++)
            if (pointDiffers(mTranslations[n][k], shape->rootPoseTranslations[n]))
            {
               sequence.translationMatters.set(n);
               break;
            }
         for (S32 k = 0; k < keyframes; k++)
         {
            const Point3F& scale = mScales[n][k];
            // The default pose's scale was divided out in sampling, so 1 on each axis means
            // unchanged.
            if (!pointDiffers(scale, Point3F(1, 1, 1)))
               continue;
            sequence.scaleMatters.set(n);
            if (quatMoves(mScaleRotations[n][k]))
               arbitrary = true;
            else if (scale.x == scale.y && scale.y == scale.z)
               uniform = true;
            else
               aligned = true;
            break;
         }
      }
      // The importer's own scale bits are replaced by what was measured. A sequence has one scale
      // format, and the most general kind found wins: a single node with unequal axes makes the
      // uniformly scaled nodes use three factors too.
      sequence.flags &= ~U32(TSShape::AnyScale);
      sequence.flags |= arbitrary ? TSShape::ArbitraryScale
                        : aligned ? TSShape::AlignedScale
                        : uniform ? TSShape::UniformScale
                                  : 0u;
   }

   for (U32 o = 0; o < shape->objects.size(); o++)
   {
      const TSShape::Object& object = shape->objects[o];
      AppMesh* first = object.meshCount > 0 ? objectMeshes[object.firstMesh] : nullptr;
      if (first && first->animatesVisibility(appSequence))
         sequence.visMatters.set(o);
   }
   // Needs the final node sets and scale kind, which decide what is stored and in which list.
   storeNodeKeys(sequence, keyframes);
   sequence.baseObjectState = shape->objectStates.size();
   // States are laid out object by object, with all keyframes of one before the next, starting at
   // baseObjectState.
   for (U32 o = 0; o < shape->objects.size(); o++)
      if (sequence.visMatters.test(o))
         for (S32 k = 0; k < keyframes; k++)
            appendObjectState(S32(o), keyframeTime(start, duration, keyframes, k), false, false);
   storeGroundFrames(sequence, appSequence, duration);
   storeTriggers(sequence, appSequence);
   sequence.computeDirtyFlags();
   // The shape's lowest three bits keep the largest value found in its sequences; its other bits
   // are untouched.
   shape->flags = (shape->flags & ~7u) | std::max(shape->flags & 7u, sequence.flags & 7u);
   shape->sequences().push_back(sequence);
   // Pairs with the activate call above; a return added between the two would leave the clip's
   // data turned on.
   appSequence->activate(false);
}

// Fills the four tables, indexed by node and then by keyframe, that generateSequence tests and
// storeNodeKeys writes out. They are members reused from clip to clip, so they hold just the
// latest one.
void TSShapeLoader::sampleNodeTransforms(AppSequence* appSequence, S32 keyframes)
{
   const bool blend = (appSequence->sequenceFlags() & TSShape::Blend) != 0;
   const F32 reference = appSequence->blendReferenceTime();
   const F32 start = appSequence->startTime();
   const F32 duration = appSequence->endTime() - start;
   for (Vector<Vector<RotationQuatF>>* list : {&mRotations, &mScaleRotations})
      list->setSize(nodes.size());
   for (Vector<Vector<Point3F>>* list : {&mTranslations, &mScales})
      list->setSize(nodes.size());
   for (U32 n = 0; n < nodes.size(); n++)
   {
      mRotations[n].setSize(keyframes);
      mTranslations[n].setSize(keyframes);
      mScaleRotations[n].setSize(keyframes);
      mScales[n].setSize(keyframes);
   }
   for (S32 k = 0; k < keyframes; k++)
      for (U32 n = 0; n < nodes.size(); n++)
      {
         MatrixF m = localNodeTransformAt(nodes[n], keyframeTime(start, duration, keyframes, k));
         // A blend key is the change from the clip's pose at the reference time, so a key at that
         // time does nothing.
         if (blend)
            m = inverted(localNodeTransformAt(nodes[n], reference)) * m;
         mRotations[n][k].setFromMatrix(m);
         mTranslations[n][k] = m.getPosition();
         mScaleRotations[n][k] = RotationQuatF();
         // Scale is read as the lengths of the axis columns, relative to the default pose, with no
         // separate scale rotation worked out.
         mScales[n][k] = Point3F(m.getColumn(0).len(), m.getColumn(1).len(), m.getColumn(2).len());
      }
}

void TSShapeLoader::reserveNodeKeys(const TSShape::Sequence& sequence, S32 keyframes)
{
   // Room for every key of the sequence at once: grown 16 elements a push, a long sequence's keys
   // were copied again at every growth (the address sanitizer's realloc always copies).
   if (keyframes <= 0)
      return;
   U32 rotating = 0, moving = 0, scaling = 0;
   for (U32 n = 0; n < nodes.size(); n++)
   {
      rotating += sequence.rotationMatters.test(n) ? 1 : 0;
      moving += sequence.translationMatters.test(n) ? 1 : 0;
      scaling += sequence.scaleMatters.test(n) ? 1 : 0;
   }
   const U32 frames = U32(keyframes);
   shape->keyRotations().reserve(shape->keyRotations().size() + rotating * frames);
   shape->keyTranslations().reserve(shape->keyTranslations().size() + moving * frames);
   // Must choose the list by the same order of tests as storeNodeKeys, or the room would be made
   // in the wrong one.
   const U32 scaleKind = sequence.flags & TSShape::AnyScale;
   if (scaleKind & TSShape::ArbitraryScale)
   {
      shape->keyArbitraryScaleRotations().reserve(shape->keyArbitraryScaleRotations().size() +
                                                  scaling * frames);
      shape->keyArbitraryScaleFactors().reserve(shape->keyArbitraryScaleFactors().size() + scaling * frames);
   }
   else if (scaleKind & TSShape::AlignedScale)
      shape->keyAlignedScales().reserve(shape->keyAlignedScales().size() + scaling * frames);
   else if (scaleKind & TSShape::UniformScale)
      shape->keyUniformScales().reserve(shape->keyUniformScales().size() + scaling * frames);
}

void TSShapeLoader::storeNodeKeys(TSShape::Sequence& sequence, S32 keyframes)
{
   // The base is the list length before this sequence's keys. Nodes without a track take no space,
   // so if nodes 0 and 2 rotate over 5 keys, key 3 of node 2 lies at baseRotation + 5 + 3.
   sequence.baseRotation = shape->keyRotations().size();
   sequence.baseTranslation = shape->keyTranslations().size();
   const U32 scaleKind = sequence.flags & TSShape::AnyScale;
   // The base refers to the list of the sequence's own scale kind. Arbitrary scales push a
   // rotation and a factor together, so one base serves both lists.
   sequence.baseScale = (scaleKind & TSShape::ArbitraryScale) ? shape->keyArbitraryScaleRotations().size()
                        : (scaleKind & TSShape::AlignedScale) ? shape->keyAlignedScales().size()
                                                              : shape->keyUniformScales().size();
   reserveNodeKeys(sequence, keyframes);
   for (U32 n = 0; n < nodes.size(); n++)
      for (S32 k = 0; k < keyframes; k++)
      {
         if (sequence.rotationMatters.test(n))
         {
            PackedQuat packed;
            packed.fromFloatQuat(mRotations[n][k]);
            shape->keyRotations().push_back(packed);
         }
         if (sequence.translationMatters.test(n))
            shape->keyTranslations().push_back(mTranslations[n][k]);
         if (!sequence.scaleMatters.test(n))
            continue;
         const Point3F& scale = mScales[n][k];
         if (scaleKind & TSShape::ArbitraryScale)
         {
            PackedQuat packed;
            packed.fromFloatQuat(mScaleRotations[n][k]);
            shape->keyArbitraryScaleRotations().push_back(packed);
            shape->keyArbitraryScaleFactors().push_back(scale);
         }
         else if (scaleKind & TSShape::AlignedScale)
            shape->keyAlignedScales().push_back(scale);
         else if (scaleKind & TSShape::UniformScale)
            shape->keyUniformScales().push_back((scale.x + scale.y + scale.z) / 3.0f);
      }
}

// Stores the bounds node's travel since the clip's start as a ground track. Without a bounds node
// the sequence has no ground frames, and its flags are left alone.
void TSShapeLoader::storeGroundFrames(TSShape::Sequence& sequence, AppSequence* appSequence, F32 duration)
{
   sequence.firstGroundFrame = shape->groundTranslations().size();
   sequence.numGroundFrames = 0;
   if (!boundsNode)
      return;
   sequence.flags |= TSShape::MakePath;
   // The same sum that generateSequence has already limited, so the cast fits. One second gives
   // 10.25, hence 10 frames, and a clip of no length gives none.
   const S32 frames = S32((F64(duration) + 0.025) * 10.0);
   const F32 start = appSequence->startTime();
   const MatrixF startInverse = inverted(removeMatrixScale(boundsNode->nodeTransformAt(start)));
   // Room for every frame at once (reserveNodeKeys says why).
   if (frames > 0)
   {
      shape->groundTranslations().reserve(shape->groundTranslations().size() + U32(frames));
      shape->groundRotations().reserve(shape->groundRotations().size() + U32(frames));
   }
   for (S32 j = 0; j < frames; j++)
   {
      // The frames are spread so that the first falls on the start and the last on the end: 10
      // frames over one second lie 1/9 second apart.
      const MatrixF at = removeMatrixScale(
          boundsNode->nodeTransformAt(start + F32(j) * duration / F32(std::max(frames - 1, 1))));
      const MatrixF relative = startInverse * at;
      shape->groundTranslations().push_back(relative.getPosition());
      RotationQuatF rotation;
      rotation.setFromMatrix(relative);
      PackedQuat packed;
      packed.fromFloatQuat(rotation);
      shape->groundRotations().push_back(packed);
   }
   sequence.numGroundFrames = frames;
}

void TSShapeLoader::storeTriggers(TSShape::Sequence& sequence, AppSequence* appSequence)
{
   sequence.firstTrigger = shape->triggers().size();
   // A negative count from the importer is treated as no triggers.
   sequence.numTriggers = std::max(appSequence->triggerCount(), 0);
   if (sequence.numTriggers == 0)
      return;
   sequence.flags |= TSShape::MakePath;
   // Collects the low 30 bits of the triggers whose top bit is clear. The marking needs a second
   // loop, because a trigger may come before the one that shares its bit.
   U32 onStates = 0;
   for (S32 i = 0; i < sequence.numTriggers; i++)
   {
      TSShape::Trigger trigger;
      appSequence->triggerAt(i, trigger);
      shape->triggers().push_back(trigger);
      if (!(trigger.state & 0x80000000u))
         onStates |= trigger.state & 0x3FFFFFFFu;
   }
   for (S32 i = 0; i < sequence.numTriggers; i++)
   {
      TSShape::Trigger& trigger = shape->triggers()[sequence.firstTrigger + i];
      // States 0x80000001, 0x00000002 and 0x00000001 collect 3, so all three are marked, and the
      // first becomes 0xC0000001. With the first alone, nothing is collected and it stays
      // unmarked.
      if (trigger.state & onStates)
         trigger.state |= 0x40000000u;
   }
}
