// The structural check a shape passes before anything uses it: every index inside the table it
// indexes, parents without cycles, keyframe blocks inside their arrays, floats that later steps
// divide or normalise finite, and the counts the runtime can hold.

#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <cmath>
#include <cstring>

namespace
{
bool finite(F32 value)
{
   return std::isfinite(value);
}

bool finitePoint(const Point3F& p)
{
   return finite(p.x) && finite(p.y) && finite(p.z);
}

// The test is a plain function taking a const reference, so the by-value finite() is passed
// through the finiteRef wrapper. An empty vector passes.
template<class T> bool allFinite(const Vector<T>& values, bool (*test)(const T&))
{
   for (const T& value : values)
      if (!test(value))
         return false;
   return true;
}

bool finiteRef(const F32& value)
{
   return std::isfinite(value);
}

bool finitePointRef(const Point3F& p)
{
   return finitePoint(p);
}

bool finiteUV(const Point2F& p)
{
   return finite(p.x) && finite(p.y);
}

bool finiteMatrix(const MatrixF& m)
{
   for (F32 value : m.m)
      if (!finite(value))
         return false;
   return true;
}

/// Every float of the packed vertices (all but the colour and the bone index bytes) is a number.
bool packedFloatsFinite(const U8* vertices, U32 count, U32 size, const TSBasicVertexFormat& format)
{
   // Each vertex is walked in four-byte words. With a colour at 56 and one bone group at 60 in an
   // 80-byte vertex, the words at 56 and 60 are skipped and the rest, including the weights at 64
   // to 76, must be finite.
   for (U32 i = 0; i < count; i++)
   {
      const U8* v = vertices + size_t(i) * size;
      for (U32 offset = 0; offset + 4 <= size; offset += 4)
      {
         if (format.colorOffset >= 0 && offset == U32(format.colorOffset))
            continue;
         // A bone group takes 20 bytes: four index bytes, then four float weights. The remainder
         // picks out the first word of each group, because index bytes read as a float could look
         // like NaN or infinity and refuse a good vertex.
         if (format.boneDataOffset >= 0 && offset >= U32(format.boneDataOffset) &&
             (offset - U32(format.boneDataOffset)) % 20 == 0)
            continue;
         F32 value;
         // Copying the bytes avoids reading a float through a byte pointer that promises no
         // alignment.
         std::memcpy(&value, v + offset, 4);
         if (!std::isfinite(value))
            return false;
      }
   }
   return true;
}

/// A set's bits all name entries of a table of 'count'.
bool setWithin(const NodeBitSet& set, U32 count)
{
   // The end is compared as one past the highest set bit, so a set whose last bit is count - 1
   // still passes.
   return set.end() <= count;
}

/// A keyframe block of 'items' entries of 'keys' keyframes each, from 'base', inside 'size'.
bool blockWithin(S32 base, U32 items, S32 keys, U32 size)
{
   // An empty block passes whatever its base is, so a sequence that animates nothing of one sort
   // may carry an unused base, even a negative one.
   if (items == 0 || keys == 0)
      return true;
   // The sum is made in 64 bits so that large values cannot wrap back into range. Base 10 with 3
   // items of 5 keys needs a size of at least 25. The caller must already have refused negative
   // key counts.
   return base >= 0 && S64(base) + S64(items) * keys <= S64(size);
}
} // namespace

// Stops at the first broken rule and returns false, and changes nothing in the shape. The order
// matters: table sizes and parent ranges are tested before the loops that index by them, and byte
// ranges before packed vertices are read.
bool TSShape::validate(String* reason) const
{
   // Returns false so that each check can report and leave in one statement. The reason is
   // optional and is left untouched when the shape passes.
   auto fail = [reason](const char* text)
   {
      if (reason)
         *reason = text;
      return false;
   };
   // An index of -1 passes as well as any index inside the name list.
   auto nameOk = [this](S32 index) { return index >= -1 && index < S32(names.size()); };

   if (nodes.size() > MaxNodes || objects.size() > MaxObjects)
      return fail("too many nodes or objects");
   if (!finite(radius) || !finite(auxRadius) || !finitePoint(center) || !finitePoint(bounds.minExtents) ||
       !finitePoint(bounds.maxExtents))
      return fail("bounds that are not numbers");

   // Nodes: parents inside the list and no cycles.
   if (rootPoseRotations.size() != nodes.size() || rootPoseTranslations.size() != nodes.size())
      return fail("a root pose of another size than the node list");
   // Parent ranges must hold before the cycle walk below, which uses each parent as an index into
   // both nodes and state.
   for (const Node& node : nodes)
      if (!nameOk(node.nameIndex) || node.parentIndex < -1 || node.parentIndex >= S32(nodes.size()))
         return fail("a node names a parent or a name outside its list");
   {
      // 0 unvisited, 1 on the current walk, 2 known to reach a root.
      Vector<U8> state;
      state.setSize(nodes.size());
      for (U32 start = 0; start < nodes.size(); start++)
      {
         S32 n = S32(start);
         // Climbs from the start node until it leaves the tree at a root or meets a node already
         // marked. A node is marked 1 only once, so the work over all starts grows with the node
         // count, not with its square.
         while (n >= 0 && state[n] == 0)
         {
            state[n] = 1;
            n = nodes[n].parentIndex;
         }
         // Earlier walks leave only 2 behind, so a 1 here was set by this same walk. If node 0 has
         // parent 1 and node 1 has parent 0, the walk marks both, returns to 0, finds 1 and fails.
         // A node that is its own parent fails the same way.
         if (n >= 0 && state[n] == 1)
            return fail("node parents form a cycle");
         // Climbs the same chain again to mark it finished. Without this, a second child of a
         // shared parent would meet a leftover 1 and be reported as a cycle.
         for (S32 m = S32(start); m >= 0 && state[m] == 1; m = nodes[m].parentIndex)
            state[m] = 2;
      }
   }
   if (!allFinite(rootPoseTranslations, finitePointRef))
      return fail("a root pose that is not a number");

   for (const Object& object : objects)
   {
      // The mesh range must start at zero or above even when the object has no meshes. Only the
      // upper end of nodeIndex is tested, so an object with a negative node passes.
      if (!nameOk(object.nameIndex) || object.meshCount < 0 || object.firstMesh < 0 ||
          S64(object.firstMesh) + object.meshCount > S64(meshes.size()) ||
          object.nodeIndex >= S32(nodes.size()))
         return fail("an object's meshes or node lie outside their lists");
   }
   // More states than objects are allowed, because the keyframe blocks of sequences are checked
   // against this same array further down.
   if (objectStates.size() < objects.size())
      return fail("fewer object states than objects");
   for (const ObjectState& state : objectStates)
      if (!finite(state.visibility))
         return fail("an object state that is not a number");

   // The four tables are read with one index, so their sizes must agree before the loop runs.
   const U32 subShapes = subShapeNodeStart.size();
   if (subShapeObjectStart.size() != subShapes || subShapeNodeCount.size() != subShapes ||
       subShapeObjectCount.size() != subShapes)
      return fail("subshape tables of different sizes");
   for (U32 s = 0; s < subShapes; s++)
      if (subShapeNodeStart[s] < 0 || subShapeNodeCount[s] < 0 ||
          S64(subShapeNodeStart[s]) + subShapeNodeCount[s] > S64(nodes.size()) ||
          subShapeObjectStart[s] < 0 || subShapeObjectCount[s] < 0 ||
          S64(subShapeObjectStart[s]) + subShapeObjectCount[s] > S64(objects.size()))
         return fail("a subshape's nodes or objects lie outside their lists");

   for (const Detail& level : detailLevels)
   {
      // Only the upper end of subShape is tested, so a detail with a negative subshape passes.
      if (!nameOk(level.nameIndex) || level.subShape >= S32(subShapes))
         return fail("a detail names a subshape or a name outside its list");
      // Finiteness has to be asked separately: any comparison with NaN is false, so the size limit
      // alone would let NaN through.
      if (!finite(level.size) || level.size > MaxDetailSize || !finite(level.errorValue) ||
          !finite(level.maxErrorValue) || !finite(level.polarAngle))
         return fail("a detail with a size or value that is not a number or too large");
   }

   const AnimationData& a = *animation;
   if (!allFinite(a.keyTranslations, finitePointRef) || !allFinite(a.keyUniformScales, finiteRef) ||
       !allFinite(a.keyAlignedScales, finitePointRef) ||
       !allFinite(a.keyArbitraryScaleFactors, finitePointRef) ||
       !allFinite(a.groundTranslations, finitePointRef))
      return fail("a key that is not a number");
   // These arrays come in pairs. Once the sizes agree, the range checks below need to test only
   // one array of each pair.
   if (a.groundTranslations.size() != a.groundRotations.size() ||
       a.keyArbitraryScaleFactors.size() != a.keyArbitraryScaleRotations.size())
      return fail("key arrays of different sizes");
   for (const Trigger& trigger : a.triggers)
      if (!finite(trigger.position))
         return fail("a trigger position that is not a number");

   for (const Sequence& s : a.sequences)
   {
      // Refusing negative keyframe counts here is what lets blockWithin multiply by them below.
      if (!nameOk(s.nameIndex) || s.numKeyframes < 0 || !finite(s.duration) || !finite(s.startTime))
         return fail("a sequence with a bad name, keyframe count or duration");
      const NodeBitSet objectSets = s.objectMatters();
      if (!setWithin(s.rotationMatters, nodes.size()) || !setWithin(s.translationMatters, nodes.size()) ||
          !setWithin(s.scaleMatters, nodes.size()) || !setWithin(objectSets, objects.size()))
         return fail("a sequence animates nodes or objects the shape does not have");
      // blockWithin passes any block with zero keyframes, so a sequence that marks nodes or
      // objects but has no keys must be refused here.
      if (s.numKeyframes == 0 && (s.rotationMatters.testAll() || s.translationMatters.testAll() ||
                                  s.scaleMatters.testAll() || objectSets.testAll()))
         return fail("a sequence animates without keyframes");
      // Each set bit owns a run of numKeyframes entries. Three rotating nodes with 10 keyframes
      // from base 20 need at least 50 rotations.
      if (!blockWithin(s.baseRotation, s.rotationMatters.countAll(), s.numKeyframes, a.keyRotations.size()) ||
          !blockWithin(s.baseTranslation, s.translationMatters.countAll(), s.numKeyframes,
                       a.keyTranslations.size()) ||
          !blockWithin(s.baseObjectState, objectSets.countAll(), s.numKeyframes, objectStates.size()))
         return fail("a sequence's keys lie outside their arrays");
      const U32 scales = s.scaleMatters.countAll();
      const U32 kind = s.scaleKind();
      // The scale kind decides which array the base points into. Any kind other than uniform or
      // aligned is measured against the arbitrary factors, already known to be as many as their
      // rotations.
      const U32 scaleSize = kind == UniformScale   ? a.keyUniformScales.size()
                            : kind == AlignedScale ? a.keyAlignedScales.size()
                                                   : a.keyArbitraryScaleFactors.size();
      if (kind && !blockWithin(s.baseScale, scales, s.numKeyframes, scaleSize))
         return fail("a sequence's scale keys lie outside their array");
      // With no ground frames the first index is ignored. Triggers follow the same rule below.
      if (s.numGroundFrames != 0 &&
          (s.numGroundFrames < 0 || s.firstGroundFrame < 0 ||
           S64(s.firstGroundFrame) + s.numGroundFrames > S64(a.groundTranslations.size())))
         return fail("a sequence's ground frames lie outside their arrays");
      if (s.numTriggers < 0 ||
          (s.numTriggers > 0 &&
           (s.firstTrigger < 0 || S64(s.firstTrigger) + s.numTriggers > S64(a.triggers.size()))))
         return fail("a sequence's triggers lie outside their array");
   }

   // The shared vertex layout.
   const TSBasicVertexFormat& f = basicVertexFormat;
   // A size of -1 means that no packed layout is set, so there is nothing to check.
   if (f.formatVertexSize != -1)
   {
      // A second UV set or a colour widens the vertex from 48 to 60 bytes, since room for both is
      // reserved together. With two bone groups the bone data starts at 60 and the vertex takes
      // 100 bytes.
      const bool extra = f.texCoord2Offset >= 0 || f.colorOffset >= 0;
      const S32 size = extra ? 60 : 48;
      // Up to four bone groups are accepted here, though buildSharedVertexData adopts at most two
      // and repacks a layout with more. Bone data must be present exactly when there is a group.
      if ((f.texCoord2Offset != -1 && f.texCoord2Offset != 48) ||
          (f.colorOffset != -1 && f.colorOffset != 56) || f.boneGroupCount < 0 || f.boneGroupCount > 4 ||
          (f.boneGroupCount > 0) != (f.boneDataOffset >= 0) ||
          (f.boneDataOffset >= 0 && f.boneDataOffset != size) ||
          f.formatVertexSize != size + 20 * f.boneGroupCount || U32(f.formatVertexSize) != vertexSize)
         return fail("a packed vertex layout the runtime cannot read");
   }

   for (const TSMesh* mesh : meshes)
   {
      // Empty mesh slots are allowed and are passed over.
      if (!mesh)
         continue;
      if (!finitePoint(mesh->bounds.minExtents) || !finitePoint(mesh->bounds.maxExtents) ||
          !finitePoint(mesh->center) || !finite(mesh->radius))
         return fail("mesh bounds that are not numbers");
      if (!allFinite(mesh->positions, finitePointRef) || !allFinite(mesh->normals, finitePointRef) ||
          !allFinite(mesh->uvs, finiteUV) || !allFinite(mesh->uvs2, finiteUV))
         return fail("mesh vertices that are not numbers");
      if (mesh->vertexSize != 0)
      {
         // This range check must come before packedFloatsFinite, which reads the bytes directly.
         if (mesh->vertexSize != vertexSize ||
             U64(mesh->vertexOffset) + U64(mesh->vertexCount) * mesh->vertexSize > vertexArray.size())
            return fail("a mesh's packed vertices lie outside the packed data");
         if (!packedFloatsFinite(vertexArray.bytes() + mesh->vertexOffset, mesh->vertexCount,
                                 mesh->vertexSize, basicVertexFormat))
            return fail("packed vertices that are not numbers");
      }
      // A packed mesh counts its vertices in the packed data. One with a vertexSize of 0 counts
      // its separate positions.
      const U32 vertexBound = mesh->vertexSize ? mesh->vertexCount : mesh->positions.size();
      for (U32 index : mesh->indexList)
         if (index >= vertexBound)
            return fail("a mesh index names a vertex the mesh does not have");
      // The kind test is what makes the cast below valid.
      if (mesh->kind() != TSMesh::SkinKind)
         continue;
      const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(mesh);
      // One index walks both lists, so a difference in either direction is refused.
      if (skin->boneNodes.size() != skin->bindTransforms.size())
         return fail("a skin with fewer bind transforms than bones");
      for (S32 node : skin->boneNodes)
         if (node < 0 || node >= S32(nodes.size()))
            return fail("a skin bone names a node the shape does not have");
      for (const MatrixF& m : skin->bindTransforms)
         if (!finiteMatrix(m))
            return fail("a bind transform that is not a number");
      // Bones of the packed groups (weighted slots) name the skin's bones.
      if (skin->vertexSize != 0 && basicVertexFormat.boneDataOffset >= 0)
         for (U32 i = 0; i < skin->vertexCount; i++)
         {
            const U8* v = vertexArray.bytes() + skin->vertexOffset + size_t(i) * skin->vertexSize;
            for (S32 g = 0; g < basicVertexFormat.boneGroupCount; g++)
               for (U32 k = 0; k < 4; k++)
               {
                  const U8* group = v + basicVertexFormat.boneDataOffset + 20 * g;
                  F32 weight;
                  std::memcpy(&weight, group + 4 + 4 * k, 4);
                  // Slots of zero weight may hold any bone byte, because readBoneData skips them.
                  if (weight != 0.0f && group[k] >= skin->boneNodes.size())
                     return fail("a packed influence names a bone the skin does not have");
               }
         }
      // Influences may refer to the bind pose, which can hold more vertices than the mesh itself,
      // so the larger count is the limit.
      const U32 skinVertices =
          vertexBound > skin->bindPositions.size() ? vertexBound : skin->bindPositions.size();
      for (U32 i = 0; i < skin->influenceVertices.size(); i++)
      {
         // Only the upper ends are tested. Negative vertices and bones pass here and are skipped
         // by buildInfluenceTable.
         if (skin->influenceVertices[i] >= S32(skinVertices) ||
             skin->influenceBones[i] >= S32(skin->boneNodes.size()) || !finite(skin->influenceWeights[i]))
            return fail("an influence names a vertex or bone the skin does not have");
      }
   }
   return true;
}
