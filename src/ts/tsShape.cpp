/*
 * Keeps a shape's names, nodes, objects, detail levels and sequences, answers lookups over them,
 * and rebuilds what is derived from them. Names are interned and compared by pointer, and records
 * refer to them by index, with -1 for none. After an edit, rebuildDerivedData renews links, blend
 * windows, polygon counts, mesh parents and translucency; it uses smallestDetail, which
 * rebuildDetailLookup sets, so that value has to be current first. Sequence::read and write hold
 * the binary form of a sequence, and read takes its layout from the static smReadVersion, which
 * the caller sets beforehand. Animation data sits behind a shared pointer, so several shapes may
 * use one copy.
 */
#include "ts/tsShape.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "platform/moduleApi.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>

S32 TSShape::smVersion = TSShape::CurrentVersion;
// The version of the stream being read. Whoever reads sequences has to set it before
// Sequence::read runs.
S32 TSShape::smReadVersion = -1;
// When set, rebuildDerivedData stops before it builds vertex data and looks for translucent
// objects.
bool TSShape::smDataOnlyLoading = false;
bool TSShape::smUseSharedVertexBuffer = true;

F32 TSPreferences::detailAdjust = 1.0f;
// Detail levels with an index below this take over the meshes of the next smaller level, see
// applySkipLoadDetails; 0 replaces none.
S32 TSPreferences::skipLoadDLs = 0;
S32 TSPreferences::skipRenderDLs = 0;
F32 TSPreferences::smallestVisiblePixelSize = -1.0f;
S32 TSPreferences::maxInstancingVerts = 0;
bool TSPreferences::imposterCanShadow = true;

namespace
{
// Atomic, so shapes constructed on different threads still get different serials.
std::atomic<U64> gShapeSerial{0};
} // namespace

// --- the packed vertex array ------------------------------------------------------------------------------

TSShapeVertexArray::~TSShapeVertexArray()
{
   std::free(mBytes);
}

// Takes ownership of 'bytes', which the destructor hands to std::free, so they must come from
// alignedAlloc or malloc and not from new. Passing the current block again changes just the size.
// With freeOld false the old block is left to whoever else holds it.
void TSShapeVertexArray::set(U8* bytes, U32 size, bool freeOld)
{
   if (mBytes && freeOld && mBytes != bytes)
      std::free(mBytes);
   mBytes = bytes;
   mSize = size;
}

U8* TSShapeVertexArray::alignedAlloc(U32 size)
{
   // aligned_alloc wants a size that is a multiple of the alignment: 20 becomes 32, 32 stays, and
   // 0 is raised to 16 below so that an empty array still gets a block.
   const size_t rounded = (size_t(size) + 15) & ~size_t(15);
   return static_cast<U8*>(std::aligned_alloc(16, rounded ? rounded : 16));
}

void TSBasicVertexFormat::buildFormat(GFXVertFormat& format) const
{
   format.removeAllElements();
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::TANGENTW, GFXDeclTypeFloat, 3);
   format.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::TANGENT, GFXDeclTypeFloat3);
   format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
   // Either offset brings in both elements, so a layout with just one of the two still declares
   // the second texture coordinate and the colour.
   if (texCoord2Offset >= 0 || colorOffset >= 0)
   {
      format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1);
      format.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor);
   }
   for (S32 g = 0; g < boneGroupCount; g++)
   {
      format.appendElement(GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, U32(g));
      format.appendElement(GFXSemantic::BLENDWEIGHT, GFXDeclTypeFloat4, U32(g));
   }
}

// Returns one of six formats built on the first call and kept for the life of the program, so the
// pointer may be stored. Even variants carry the second texture coordinate and colour, and the
// bone group count is (variant - 1) / 2: variant 4 has the extras and one bone group. Any other
// number gives null.
const GFXVertFormat* TSBasicVertexFormat::variantFormat(U32 variant)
{
   static const std::array<GFXVertFormat, 6> formats = []
   {
      std::array<GFXVertFormat, 6> made;
      for (U32 i = 0; i < 6; i++)
      {
         TSBasicVertexFormat layout;
         // The zero offsets are just marks that the elements exist: buildFormat tests them for
         // being non-negative and does not use their values.
         if (i % 2 == 1)
            layout.texCoord2Offset = layout.colorOffset = 0;
         layout.boneGroupCount = S16(i / 2);
         layout.buildFormat(made[i]);
      }
      return made;
   }();
   return variant >= 1 && variant <= 6 ? &formats[variant - 1] : nullptr;
}

// --- sequences --------------------------------------------------------------------------------------------

TSShape::Sequence::Sequence() : sourceFrom(internName("\t")), blendSeq(internName("")) {}

// When several scale bits are set, uniform wins over aligned and aligned over arbitrary.
U32 TSShape::Sequence::scaleKind() const
{
   if (flags & UniformScale)
      return UniformScale;
   if (flags & AlignedScale)
      return AlignedScale;
   if (flags & ArbitraryScale)
      return ArbitraryScale;
   return 0;
}

// The flags depend on nothing but the sets, so this has to run again whenever a set changes.
void TSShape::Sequence::computeDirtyFlags()
{
   dirtyFlags = 0;
   if (rotationMatters.testAll() || translationMatters.testAll() || scaleMatters.testAll())
      dirtyFlags |= TransformDirty;
   if (visMatters.testAll())
      dirtyFlags |= VisDirty;
   if (frameMatters.testAll())
      dirtyFlags |= FrameDirty;
   if (materialFrameMatters.testAll())
      dirtyFlags |= MatFrameDirty;
}

// The union matters for storage: one block of object states serves visibility, frame and material
// frame, so an object named in any of the three takes up states.
NodeBitSet TSShape::Sequence::objectMatters() const
{
   NodeBitSet all = visMatters;
   all |= frameMatters;
   all |= materialFrameMatters;
   return all;
}

namespace
{
/// A set in its stream form: an ignored word, a word count, the words. A count above the set's 64
/// words is damage.
bool readBitSet(Stream& stream, NodeBitSet& set)
{
   // Clearing first leaves the words past the stored count at zero instead of keeping an earlier
   // set's bits.
   set.clearAll();
   U32 ignored = 0;
   U32 count = 0;
   if (!stream.readU32(ignored) || !stream.readU32(count) || count > NodeBitSet::WordCount)
      return false;
   for (U32 i = 0; i < count; i++)
   {
      U32 word = 0;
      if (!stream.readU32(word))
         return false;
      set.setWord(i, word);
   }
   return true;
}

// Trailing zero words are left out, zeros in between are kept: words 5, 0, 9 followed by zeros are
// written with count 3, and an empty set takes just the two header words.
void writeBitSet(Stream& stream, const NodeBitSet& set)
{
   U32 count = 0;
   for (U32 i = 0; i < NodeBitSet::WordCount; i++)
      if (set.word(i))
         count = i + 1;
   stream.writeU32(U32(0));
   stream.writeU32(count);
   for (U32 i = 0; i < count; i++)
      stream.writeU32(set.word(i));
}
} // namespace

// Reads one record in the layout of smReadVersion. The stream does not say whether a name index is
// present, so readNameIndex has to match what the writer did.
bool TSShape::Sequence::read(Stream& stream, bool readNameIndex)
{
   const S32 version = smReadVersion;
   bool ok = true;
   // The read stands before '&& ok', so every word is attempted and one failure sticks. The bit
   // sets below test ok first and stop at the first failure.
   auto word = [&](auto& value) { ok = stream.readBytes(4, &value) && ok; };
   if (readNameIndex)
      word(nameIndex);
   flags = 0;
   if (version >= 22)
      word(flags);
   word(numKeyframes);
   word(duration);
   if (version < 22)
   {
      // Before version 22 the flags were three single bytes, so an old record ends up with no
      // other bits than these.
      U8 bytes[3] = {0, 0, 0};
      ok = stream.readBytes(3, bytes) && ok;
      flags |= (bytes[0] ? U32(Blend) : 0u) | (bytes[1] ? U32(Cyclic) : 0u) | (bytes[2] ? U32(MakePath) : 0u);
   }
   word(priority);
   word(firstGroundFrame);
   word(numGroundFrames);
   word(baseRotation);
   if (version >= 22)
   {
      word(baseTranslation);
      word(baseScale);
   }
   else
      baseTranslation = baseRotation;
   word(baseObjectState);
   word(baseDecalState);
   word(firstTrigger);
   word(numTriggers);
   word(startTime);
   ok = ok && readBitSet(stream, rotationMatters);
   if (version >= 22)
      ok = ok && readBitSet(stream, translationMatters) && readBitSet(stream, scaleMatters);
   else
   {
      // Old keys are pairs of rotation and translation, so both use one base and one set, and
      // there are no scale keys.
      translationMatters = rotationMatters;
      scaleMatters.clearAll();
   }
   // Two sets in the middle of the record are not kept, but have to be read to reach the ones
   // behind them.
   NodeBitSet dropped;
   ok = ok && readBitSet(stream, dropped) && readBitSet(stream, dropped) && readBitSet(stream, visMatters) &&
        readBitSet(stream, frameMatters) && readBitSet(stream, materialFrameMatters);
   computeDirtyFlags();
   return ok;
}

// Writes the newest layout whatever smReadVersion holds. The order has to mirror read for version
// 22 and up, field by field.
void TSShape::Sequence::write(Stream& stream, bool writeNameIndex) const
{
   if (writeNameIndex)
      stream.writeU32(nameIndex);
   stream.writeU32(flags);
   stream.writeU32(numKeyframes);
   stream.writeF32(duration);
   stream.writeU32(priority);
   stream.writeU32(firstGroundFrame);
   stream.writeU32(numGroundFrames);
   stream.writeU32(baseRotation);
   stream.writeU32(baseTranslation);
   stream.writeU32(baseScale);
   stream.writeU32(baseObjectState);
   stream.writeU32(baseDecalState);
   stream.writeU32(firstTrigger);
   stream.writeU32(numTriggers);
   stream.writeF32(startTime);
   writeBitSet(stream, rotationMatters);
   writeBitSet(stream, translationMatters);
   writeBitSet(stream, scaleMatters);
   // Empty sets fill the two places that read skips.
   writeBitSet(stream, NodeBitSet());
   writeBitSet(stream, NodeBitSet());
   writeBitSet(stream, visMatters);
   writeBitSet(stream, frameMatters);
   writeBitSet(stream, materialFrameMatters);
}

// End of stream counts as fine, so a load that consumed the last byte is not taken for a failure.
bool TSShape::streamFine(const Stream& stream)
{
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}

bool TSShape::streamHolds(Stream& stream, U64 bytes)
{
   const U32 size = stream.totalSize();
   const U32 position = stream.tell();
   // The position is compared first so that the subtraction cannot wrap. At position 90 of 100, a
   // request for 10 bytes passes and one for 11 fails.
   if (position <= size && bytes <= U64(size - position))
      return true;
   // The failure is also left in the stream's status, where a later streamFine sees it.
   stream.setStatus(Stream::IOError);
   return false;
}

// --- construction -----------------------------------------------------------------------------------------

TSShape::TSShape() : animation(std::make_shared<AnimationData>()), serial(gShapeSerial++)
{
   // A single "no level" entry keeps the table from being empty, which detailLookupEntry relies on
   // before rebuildDetailLookup has run.
   detailLookupLevel.push_back(-1);
   detailLookupIntra.push_back(0);
}

TSShape::~TSShape()
{
   materialList.reset();
   // This gives up just this shape's share; the data lives on while another shape holds it. Meshes
   // and imposters are owned outright and deleted.
   animation.reset();
   for (TSMesh* mesh : meshes)
      delete mesh;
   for (TSLastDetail* detail : imposterDetails)
      delete detail;
   clearCollisionAccelerators();
}

// --- names and lookups
// --------------------------------------------------------------------------------------

KORVEX_MODULE_API StringTableEntry TSShape::internName(const char* text)
{
   // The table is created on demand, so names can be interned before other startup code has run.
   InternTable::createGlobal();
   return gInternTable->intern(text, false);
}

// Compares pointers, not text, so the name must come from the intern table. With duplicates the
// first index is returned.
S32 TSShape::lookupName(StringTableEntry name) const
{
   for (U32 i = 0; i < names.size(); i++)
      if (names[i] == name)
         return S32(i);
   return -1;
}

S32 TSShape::findName(const char* text) const
{
   InternTable::createGlobal();
   // Looks the text up without adding it: a text never interned cannot be a name of this shape,
   // and searching for it does not grow the table.
   StringTableEntry name = gInternTable->findExisting(text, false);
   return name ? lookupName(name) : -1;
}

// A negative name index finds nothing, even when unnamed nodes carry -1 themselves. The object and
// sequence lookups follow the same rule.
S32 TSShape::lookupNode(S32 nameIndex) const
{
   for (U32 i = 0; nameIndex >= 0 && i < nodes.size(); i++)
      if (nodes[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::lookupObject(S32 nameIndex) const
{
   for (U32 i = 0; nameIndex >= 0 && i < objects.size(); i++)
      if (objects[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::lookupSequence(S32 nameIndex) const
{
   const Vector<Sequence>& list = sequences();
   for (U32 i = 0; nameIndex >= 0 && i < list.size(); i++)
      if (list[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

// An index of -1 or past the end still yields a string pointer, so the name functions below work
// for unnamed records. Their own index argument is not checked and must be valid.
StringTableEntry TSShape::nameAt(S32 index) const
{
   return index >= 0 && U32(index) < names.size() ? names[index] : internName("");
}

const char* TSShape::nodeName(S32 index) const
{
   return nameAt(nodes[index].nameIndex);
}

const char* TSShape::objectName(S32 index) const
{
   return nameAt(objects[index].nameIndex);
}

const char* TSShape::sequenceName(S32 index) const
{
   return nameAt(sequences()[index].nameIndex);
}

// Tells a missing shape, -1, from a shape without materials, 0.
S32 TSShape::targetCount(const TSShape* shape)
{
   if (!shape)
      return -1;
   return shape->materialList ? S32(shape->materialList->size()) : 0;
}

String TSShape::targetName(S32 index) const
{
   if (!materialList || index < 0 || U32(index) >= materialList->size())
      return String();
   return materialList->getMaterialName(U32(index));
}

S32 TSShape::findDetailByName(S32 nameIndex) const
{
   for (U32 i = 0; i < detailLevels.size(); i++)
      if (detailLevels[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findDetailBySize(S32 size) const
{
   // Sizes are compared exactly, so a level of size 10.5 is not found through any whole number.
   for (U32 i = 0; i < detailLevels.size(); i++)
      if (detailLevels[i].size == F32(size))
         return S32(i);
   return -1;
}

S32 TSShape::subShapeOfNode(S32 node) const
{
   // A subshape owns an unbroken range of nodes: start 4 with count 3 covers nodes 4, 5 and 6.
   for (U32 s = 0; s < subShapeNodeStart.size(); s++)
      if (node >= subShapeNodeStart[s] && node < subShapeNodeStart[s] + subShapeNodeCount[s])
         return S32(s);
   return -1;
}

S32 TSShape::subShapeOfObject(S32 object) const
{
   for (U32 s = 0; s < subShapeObjectStart.size(); s++)
      if (object >= subShapeObjectStart[s] && object < subShapeObjectStart[s] + subShapeObjectCount[s])
         return S32(s);
   return -1;
}

// Appends in ascending order without clearing 'out'. Passing -1 gives the nodes that have no
// parent.
void TSShape::collectNodeChildren(S32 node, Vector<S32>& out) const
{
   for (U32 i = 0; i < nodes.size(); i++)
      if (nodes[i].parentIndex == node)
         out.push_back(S32(i));
}

void TSShape::collectNodeObjects(S32 node, Vector<S32>& out) const
{
   // Here -1 means all objects, not just those attached to no node.
   for (U32 i = 0; i < objects.size(); i++)
      if (node == -1 || objects[i].nodeIndex == node)
         out.push_back(S32(i));
}

// Unlike the other collectors this one clears 'out' first. Levels with a negative subshape belong
// to every subshape, so they hold places in the list too; callers use a position in it as the
// number of a mesh within an object.
void TSShape::collectSubShapeDetails(S32 subShape, Vector<S32>& out) const
{
   out.clear();
   for (U32 i = 0; i < detailLevels.size(); i++)
      if (detailLevels[i].subShape == subShape || detailLevels[i].subShape < 0)
         out.push_back(S32(i));
}

void TSShape::collectObjectDetails(S32 object, Vector<S32>& out) const
{
   Vector<S32> details;
   collectSubShapeDetails(subShapeOfObject(object), details);
   const Object& record = objects[object];
   // The k-th mesh goes with the k-th level of the subshape. Empty mesh slots are passed over but
   // still use up their level.
   for (S32 k = 0; k < record.meshCount && U32(k) < details.size(); k++)
      if (meshes[record.firstMesh + k])
         out.push_back(details[k]);
}

// Splits a name such as "Body64" into the object "Body" and the detail size 64, and returns the
// level's position within the object's subshape, not its index in detailLevels. A name without a
// number means position 0. On failure objectIndex may already have been set.
bool TSShape::findMeshIndex(const char* meshName, S32& objectIndex, S32& objectDetail) const
{
   S32 number = -1;
   const String base = String::splitTrailingNumber(meshName, number);
   objectIndex = lookupObject(lookupName(internName(base.chars())));
   if (objectIndex < 0)
      return false;
   Vector<S32> details;
   collectSubShapeDetails(subShapeOfObject(objectIndex), details);
   if (number == -1)
   {
      objectDetail = 0;
      return true;
   }
   for (U32 k = 0; k < details.size(); k++)
      if (detailLevels[details[k]].size == F32(number))
      {
         objectDetail = S32(k);
         return true;
      }
   return false;
}

TSMesh* TSShape::findMesh(const char* meshName) const
{
   S32 object = -1;
   S32 detail = -1;
   if (!findMeshIndex(meshName, object, detail))
      return nullptr;
   const Object& record = objects[object];
   // An object may have fewer meshes than its subshape has levels. The slot found can also be
   // empty, so callers have to expect null either way.
   if (detail >= record.meshCount)
      return nullptr;
   return meshes[record.firstMesh + detail];
}

// Builds the node's transform in shape space from the root pose by multiplying each parent in from
// the left: for a knee below a hip below a root, out goes from knee to hip * knee to root * hip *
// knee. A negative node gives the identity.
void TSShape::rootPoseNodeTransform(S32 node, MatrixF& out) const
{
   out.setIdentity();
   if (node < 0)
      return;
   rootPoseRotations[node].toFloatQuat().toMatrix(&out);
   out.setPosition(rootPoseTranslations[node]);
   // Parents were checked to form no cycle when the shape was read; the bound keeps an edited shape
   // from looping all the same.
   U32 steps = 0;
   for (S32 p = nodes[node].parentIndex; p >= 0 && steps < nodes.size(); p = nodes[p].parentIndex, steps++)
   {
      MatrixF parent;
      rootPoseRotations[p].toFloatQuat().toMatrix(&parent);
      parent.setPosition(rootPoseTranslations[p]);
      out.mul(parent, out);
   }
}

// --- derived data
// -------------------------------------------------------------------------------------------

void TSShape::rebuildHierarchyLinks()
{
   // Old links are wiped first, because the code below appends to whatever chain it finds.
   for (Node& node : nodes)
      node.firstObject = node.firstChild = node.nextSibling = -1;
   for (U32 i = 0; i < nodes.size(); i++)
   {
      const S32 parent = nodes[i].parentIndex;
      if (parent < 0 || U32(parent) >= nodes.size())
         continue;
      if (nodes[parent].firstChild < 0)
         nodes[parent].firstChild = S32(i);
      else
      {
         // Appending at the end keeps siblings in ascending order: nodes 1, 3 and 4 under node 0
         // make its first child 1, followed by 3 and 4. A node whose parent is out of range stays
         // out of all chains.
         S32 last = nodes[parent].firstChild;
         while (nodes[last].nextSibling >= 0)
            last = nodes[last].nextSibling;
         nodes[last].nextSibling = S32(i);
      }
   }
   for (U32 i = 0; i < objects.size(); i++)
   {
      objects[i].nextSibling = -1;
      const S32 node = objects[i].nodeIndex;
      if (node < 0 || U32(node) >= nodes.size())
         continue;
      if (nodes[node].firstObject < 0)
         nodes[node].firstObject = S32(i);
      else
      {
         S32 last = nodes[node].firstObject;
         while (objects[last].nextSibling >= 0)
            last = objects[last].nextSibling;
         objects[last].nextSibling = S32(i);
      }
   }
}

void TSShape::rebuildDetailWindows()
{
   const U32 count = detailLevels.size();
   detailBlendIn.setSize(count);
   detailBlendOut.setSize(count);
   for (U32 i = 0; i < count; i++)
   {
      F32 in = -1.0f;
      F32 out = -1.0f;
      // The order of the tests counts, since the later ones read level i + 1 and the second rules
      // out the end. For sizes 100, 50 and -1, where the second level is an imposter, the windows
      // become 0.15/0.15, 0/-1 and 0/0.
      if (detailLevels[i].size < 0.0f)
         in = out = 0.0f;
      else if (i + 1 == count || detailLevels[i + 1].size < 0.0f)
      {
         in = 0.0f;
         out = -1.0f;
      }
      else if (detailLevels[i + 1].subShape < 0)
         in = out = 0.15f;
      detailBlendIn[i] = in;
      detailBlendOut[i] = out;
   }
}

void TSShape::applySkipLoadDetails()
{
   // Runs from small to large so that a replacement is passed on: with skipLoadDLs 2, level 1
   // takes the meshes of level 2, and level 0 then takes those from level 1. Sizes stay as they
   // are. The levels themselves are overwritten, so calling this again with a lower setting brings
   // nothing back.
   for (S32 j = smallestDetail - 1; j >= 0; j--)
   {
      if (j >= TSPreferences::skipLoadDLs)
         continue;
      Detail& level = detailLevels[j];
      const Detail& next = detailLevels[j + 1];
      // An imposter level has no meshes to lend.
      if (next.subShape < 0)
         continue;
      if (level.subShape != next.subShape || level.objectDetail != next.objectDetail)
      {
         level.subShape = next.subShape;
         level.objectDetail = next.objectDetail;
      }
   }
}

void TSShape::countPolygons()
{
   for (Detail& level : detailLevels)
   {
      if (level.subShape < 0)
      {
         level.polygonCount = 2;
         continue;
      }
      level.polygonCount = 0;
      if (U32(level.subShape) >= subShapeObjectStart.size())
         continue;
      const S32 start = subShapeObjectStart[level.subShape];
      const S32 end = start + subShapeObjectCount[level.subShape];
      for (S32 o = start; o < end; o++)
      {
         const Object& object = objects[o];
         // An object with too few meshes for this level adds nothing to its count.
         if (level.objectDetail < 0 || object.meshCount <= level.objectDetail)
            continue;
         if (const TSMesh* mesh = meshes[object.firstMesh + level.objectDetail])
            level.polygonCount += S32(mesh->countTriangles());
      }
   }
}

void TSShape::linkMeshParents()
{
   for (U32 i = 0; i < meshes.size(); i++)
   {
      TSMesh* mesh = meshes[i];
      if (!mesh)
         continue;
      const S32 parent = mesh->parentMeshIndex;
      if (parent >= S32(meshes.size()))
         Con::warnPrintf("Mesh %i has a bad parentMeshObject (%i)", S32(i), parent);
      // A bad index is reported and then treated like no parent, so a mesh cannot point outside
      // the array. The format pointer leads into this shape, so the meshes must not be used after
      // it is gone.
      mesh->parentMeshObject = parent >= 0 && parent < S32(meshes.size()) ? meshes[parent] : nullptr;
      mesh->vertexFormat = &vertexFormat;
   }
}

void TSShape::findFirstTranslucent()
{
   flags &= ~HasTranslucency;
   subShapeFirstTranslucent.setSize(subShapeObjectStart.size());
   for (U32 s = 0; s < subShapeObjectStart.size(); s++)
   {
      const S32 start = subShapeObjectStart[s];
      const S32 end = start + subShapeObjectCount[s];
      // The end of the range stands for "none translucent". For objects 4 to 9 the result is 7 if
      // object 7 is the first with a translucent primitive, and 10 if there is none.
      subShapeFirstTranslucent[s] = end;
      for (S32 o = start; o < end && subShapeFirstTranslucent[s] == end; o++)
      {
         const Object& object = objects[o];
         for (S32 k = 0; k < object.meshCount; k++)
         {
            const TSMesh* mesh = meshes[object.firstMesh + k];
            if (!mesh)
               continue;
            bool translucent = false;
            for (const TSPrimitive& p : mesh->drawPrims)
            {
               if (p.materialWord & TSPrimitive::NoMaterial)
                  continue;
               const U32 materialFlags = materialList ? materialList->flags(p.material()) : 0;
               if ((materialFlags & TSMaterialList::Translucent) &&
                   !(materialFlags & TSMaterialList::NotTranslucentMask))
                  translucent = true;
            }
            if (translucent)
            {
               subShapeFirstTranslucent[s] = o;
               flags |= HasTranslucency;
               break;
            }
         }
      }
   }
}

// Run this after any change to nodes, objects, meshes, details or sequences. It may be repeated,
// since each step starts over from the base arrays.
void TSShape::rebuildDerivedData()
{
   rebuildHierarchyLinks();

   // The flags are derived whole: the largest scale kind here, translucency below.
   flags = 0;
   for (const Sequence& sequence : sequences())
   {
      const U32 kind = sequence.flags & ScaleKindMask;
      if (kind > (flags & ScaleKindMask))
         flags = (flags & ~ScaleKindMask) | kind;
   }

   // Windows are taken from the levels as stored, before skipped levels borrow meshes; polygons
   // are counted afterwards, so they describe the meshes each level ends up with.
   rebuildDetailWindows();
   applySkipLoadDetails();
   countPolygons();

   // The old accelerators are released before the slots are overwritten with null, one slot per
   // detail level.
   clearCollisionAccelerators();
   collisionAccelerators.setSize(detailLevels.size());
   for (CollisionAccelerator*& slot : collisionAccelerators)
      slot = nullptr;
   // Trees and hull planes are cached per mesh on first use; after an edit they describe the old data.
   for (TSMesh* mesh : meshes)
      if (mesh)
         mesh->releaseCollisionData();

   linkMeshParents();

   // Sets "none translucent" for every subshape, which is what remains when a data-only load
   // returns here.
   subShapeFirstTranslucent.setSize(subShapeObjectStart.size());
   for (U32 s = 0; s < subShapeObjectStart.size(); s++)
      subShapeFirstTranslucent[s] = subShapeObjectStart[s] + subShapeObjectCount[s];
   if (smDataOnlyLoading)
      return;
   buildSharedVertexData();
   findFirstTranslucent();
}

void TSShape::rebuildDetailLookup()
{
   smallestDetail = -1;
   smallestSize = FLT_MAX;
   F32 largest = 0.0f;
   for (U32 i = 0; i < detailLevels.size(); i++)
   {
      const F32 size = detailLevels[i].size;
      if (size > largest)
         largest = size;
      // Negative sizes never become the smallest level, and of equal sizes the first one is kept.
      if (size >= 0.0f && size < smallestSize)
      {
         smallestSize = size;
         smallestDetail = S32(i);
      }
   }

   detailLookupLevel.clear();
   detailLookupIntra.clear();
   if (detailLevels.empty())
   {
      detailLookupLevel.push_back(-1);
      detailLookupIntra.push_back(0);
      useErrorMetric = false;
      return;
   }
   // The table has one entry per pixel of size, up to about twice the largest level: a largest
   // size of 100 gives 202 entries.
   const U32 entries = U32(2.0f * largest) + 2;
   detailLookupLevel.setSize(entries);
   detailLookupIntra.setSize(entries);
   const U32 levelCount = detailLevels.size();
   for (U32 p = 0; p < entries; p++)
   {
      const F32 pixels = F32(p);
      S32 chosen = -1;
      for (U32 i = 0; i < levelCount; i++)
      {
         const F32 size = detailLevels[i].size;
         if (size < 0.0f)
            break;
         // Takes the first level smaller than the pixel size, or else the last one before a
         // negative size. This relies on levels sorted from large to small, with negative sizes at
         // the end.
         if (size < pixels || i + 1 == levelCount || detailLevels[i + 1].size < 0.0f)
         {
            chosen = S32(i);
            break;
         }
      }
      if (chosen < 0)
      {
         detailLookupLevel[p] = -1;
         detailLookupIntra[p] = 0;
         continue;
      }
      const F32 s = detailLevels[chosen].size;
      const F32 above = chosen == 0 ? 2.0f * s : detailLevels[chosen - 1].size;
      // Measures how far the pixel size lies between the chosen level and the next larger one;
      // level 0 uses twice its own size as the upper end. With levels 100 and 50, 75 pixels pick
      // level 1 with 0.5, stored as 127, and 150 pixels pick level 0, also with 0.5. A gap of 0.01
      // or less gives 1 and avoids a division by zero.
      F32 t = above - s > 0.01f ? (pixels - s) / (above - s) : 1.0f;
      // Sizes below the smallest level come out negative and are held at 0: 20 pixels against a
      // level of 50 would give -0.6.
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
      detailLookupLevel[p] = S16(chosen);
      detailLookupIntra[p] = U8(255.0f * t);
   }
   // The first level's error value decides for the whole shape.
   useErrorMetric = smallestDetail >= 0 && detailLevels[0].maxErrorValue >= 0.0f;
}

void TSShape::detailLookupEntry(S32 index, S32& level, F32& intra) const
{
   const S32 last = S32(detailLookupLevel.size()) - 1;
   // Sizes past the table use its last entry, so a shape filling the screen still gets a level.
   // The stored byte returns as a fraction, 127 as about 0.498.
   index = index < 0 ? 0 : (index > last ? last : index);
   level = detailLookupLevel[index];
   intra = F32(detailLookupIntra[index]) / 255.0f;
}

void TSShape::shareAnimationFrom(TSShape* other)
{
   if (!other || other->animation == animation)
      return;
   // Sequences refer to names by index, so the names this shape lacks at the end are added. The
   // indices agree only if the names both shapes already have stand in the same order.
   for (U32 i = names.size(); i < other->names.size(); i++)
      names.push_back(other->names[i]);
   animation = other->animation;
   ownsAnimationData = false;
}

void TSShape::dropMeshSourceArrays()
{
   for (TSMesh* mesh : meshes)
      if (mesh)
         mesh->dropSourceArrays();
}

bool TSShape::setMaterialListPath(const Korvex::Path& path)
{
   if (materialList)
      materialList->setTextureLookupPath(path.rootAndPath());
   return true;
}

// Both checks come before the first change, so a failed call leaves materials and list as they
// were. vertexFormat must describe the vertices the new material will be drawn with.
bool TSShape::changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial,
                             const GFXVertFormat* vertexFormat)
{
   if (!newMaterial)
   {
      Con::errorPrintf("TSShape::changeMaterial failed: New material does not exist!");
      return false;
   }
   S32 index = -1;
   // Without a material list the loop does not run and index stays -1, so the error return below
   // also protects the later use of the list.
   for (U32 i = 0; materialList && i < materialList->size(); i++)
      if (materialList->getMaterialName(i).equalsWithMode(mapTo ? mapTo : "", String::IgnoreCase))
      {
         index = S32(i);
         break;
      }
   if (index < 0)
   {
      Con::errorPrintf("TSShape::changeMaterial failed: Invalid mapTo name '%s'", mapTo ? mapTo : "");
      return false;
   }
   // The old material gives up its mapping so that two materials do not claim the same name.
   if (oldMaterial)
      oldMaterial->mMapTo = "unmapped_mat";
   newMaterial->mMapTo = mapTo;
   MaterialManager* manager = MaterialManager::get();
   // The binding is made by material name, so an unnamed material is put in the list below without
   // one.
   if (manager && newMaterial->getName())
      manager->bindTextureToMaterial(mapTo, newMaterial->getName());
   MatInstance* instance = newMaterial->newMatInstance();
   if (manager)
      instance->initFeatures(manager->defaultFeatures(), vertexFormat);
   materialList->replaceMaterialInst(U32(index), instance);
   return true;
}
