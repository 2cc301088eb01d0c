/*
 * Keeps a skinned mesh's bone influences in three forms and moves them between these: flat
 * parallel arrays as loaded, one record per vertex for skinning, and four-slot groups inside the
 * packed vertices. Packing builds the records first, then writes vertices and bone data; editing
 * reads the packed data back and marks the records as stale. Skinning on the CPU blends the bind
 * pose by the records, using one matrix per bone. Reading and writing records follow the same
 * field order, and a mesh with a parent stores only counts and takes the data from the parent.
 */
#include "ts/tsSkinMesh.h"

#include "console/console.h"
#include "ts/tsDtsStreams.h"
#include "ts/tsShape.h"

#include <cmath>
#include <cstring>

// Gathers the bind pose and turns the flat influence arrays into one record per vertex. It does
// nothing until prepareForEditing clears the flag again, so changes to the arrays in between are
// not picked up.
void TSSkinMesh::buildInfluenceTable()
{
   if (influencesBuilt)
      return;
   influencesBuilt = true;
   if (vertexView.bound)
   {
      bindPositions.setSize(vertexCount);
      bindNormals.setSize(vertexCount);
      // In the packed vertex the position fills the first 12 bytes and the normal starts at byte
      // 16. The loop stops at the smaller of the mesh's count and the view's.
      for (U32 i = 0; i < vertexCount && i < vertexView.count; i++)
      {
         std::memcpy(&bindPositions[i], vertexView.vertex(i), 12);
         std::memcpy(&bindNormals[i], vertexView.vertex(i) + 16, 12);
      }
      readBoneData();
   }
   else
   {
      bindNormals = normals;
      bindPositions = positions;
   }

   Vector<VertexInfluences> table;
   bool limited = false;
   const U32 count = influenceVertices.size();
   // Stops at the shortest of the three arrays, so an incomplete last influence is ignored.
   for (U32 i = 0; i < count && i < influenceBones.size() && i < influenceWeights.size(); i++)
   {
      const S32 vertex = influenceVertices[i];
      const S32 bone = influenceBones[i];
      const F32 weight = influenceWeights[i];
      if (vertex < 0 || bone < 0 || weight == 0.0f)
         continue;
      // Only the last record is compared, so all influences of one vertex must stand next to each
      // other. A vertex that comes back later starts a second record.
      if (!table.empty() && table.last().vertex == vertex)
      {
         VertexInfluences& record = table.last();
         if (record.count < MaxBonesPerVertex)
         {
            record.bones[record.count] = bone;
            record.weights[record.count] = weight;
            record.count++;
            continue;
         }
         if (!limited)
            Con::warnPrintf("At least one vertex has too many bone weights - limiting to the largest %d "
                            "influences (see maxBonePerVert in tsMesh).",
                            MaxBonesPerVertex);
         limited = true;
         // The record is full, so the new influence can only replace the weakest one. If the
         // smallest kept weight is 0.05, a new 0.2 takes its place and a new 0.01 is dropped.
         S32 smallest = 0;
         for (S32 k = 1; k < MaxBonesPerVertex; k++)
            if (record.weights[k] < record.weights[smallest])
               smallest = k;
         if (weight > record.weights[smallest])
         {
            record.bones[smallest] = bone;
            record.weights[smallest] = weight;
         }
         continue;
      }
      VertexInfluences record;
      record.vertex = vertex;
      record.count = 1;
      record.bones[0] = bone;
      record.weights[0] = weight;
      table.push_back(record);
   }
   // Dropping influences loses weight, so the records are scaled back to a sum of 1. Kept weights
   // adding up to 0.8 are multiplied by 1.25. If nothing was dropped, the weights stay exactly as
   // given.
   if (limited)
      for (VertexInfluences& record : table)
      {
         F32 sum = 0.0f;
         for (S32 k = 0; k < record.count; k++)
            sum += record.weights[k];
         // A record whose weights sum to nothing keeps them as they are.
         if (sum == 0.0f || !std::isfinite(sum))
            continue;
         const F32 scale = 1.0f / sum;
         for (S32 k = 0; k < record.count; k++)
            record.weights[k] *= scale;
      }
   influenceTable = table;
   // Replaces any count read from a file with the largest one really used. It is 0 for an empty
   // table.
   maxInfluences = 0;
   for (const VertexInfluences& record : influenceTable)
      maxInfluences = record.count > maxInfluences ? record.count : maxInfluences;
}

// Rebuilds the flat arrays from the packed groups. They are cleared first, so a mesh with an
// unknown influence count, no view or no bone data ends up with none.
void TSSkinMesh::readBoneData()
{
   influenceVertices.clear();
   influenceBones.clear();
   influenceWeights.clear();
   if (maxInfluences < 0 || !vertexView.data || !vertexView.boneOffset)
      return;
   // Rounds up, so 6 influences are looked for in two groups.
   const U32 groups = U32(maxInfluences + 3) / 4;
   for (U32 i = 0; i < vertexCount && i < vertexView.count; i++)
   {
      const U8* vertex = vertexView.vertex(i);
      for (U32 g = 0; g < groups; g++)
      {
         const U8* group = vertex + vertexView.boneOffset + 20 * g;
         // Groups past the layout's end are not there to read.
         if (vertexView.boneOffset + 20 * (g + 1) > vertexSize && vertexSize)
            break;
         for (U32 k = 0; k < 4; k++)
         {
            F32 weight;
            std::memcpy(&weight, group + 4 + 4 * k, 4);
            // Unused slots are stored with zero weight, so skipping them gives back only real
            // influences.
            if (weight == 0.0f)
               continue;
            influenceVertices.push_back(S32(i));
            influenceBones.push_back(group[k]);
            influenceWeights.push_back(weight);
         }
      }
   }
}

// Stores the records in the packed vertices. A vertex without a record keeps the bone data it
// already had, so the plain vertices must be written first.
void TSSkinMesh::writeBoneData()
{
   if (!vertexView.data || !vertexView.boneOffset)
      return;
   // Vertices are packed bound to bone 0; a skin without bones has none to name, and its vertices
   // keep no weight rather than reading a matrix the skin never hands over.
   if (boneNodes.empty())
      for (U32 i = 0; i < vertexCount && i < vertexView.count; i++)
         std::memset(vertexView.vertex(i) + vertexView.boneOffset + 4, 0, 4);
   // The layout holds the groups the shape gave room for.
   const U32 groupRoom = vertexSize > vertexView.boneOffset ? (vertexSize - vertexView.boneOffset) / 20 : 0;
   for (const VertexInfluences& record : influenceTable)
   {
      if (record.vertex < 0 || U32(record.vertex) >= vertexCount || U32(record.vertex) >= vertexView.count)
         continue;
      U8* vertex = vertexView.vertex(U32(record.vertex));
      // Ends at the record's last influence or at the layout's last group, whichever comes first.
      // A record of 6 with room for one group stores only its first four slots.
      for (U32 g = 0; 4 * g < U32(record.count) && g < groupRoom; g++)
      {
         U8* group = vertex + vertexView.boneOffset + 20 * g;
         for (U32 k = 0; k < 4; k++)
         {
            const U32 slot = 4 * g + k;
            // The rest of a partly used group is cleared to bone 0 and weight 0, so no earlier
            // influence survives there.
            const bool used = slot < U32(record.count);
            group[k] = used ? U8(record.bones[slot]) : 0;
            const F32 weight = used ? record.weights[slot] : 0.0f;
            std::memcpy(group + 4 + 4 * k, &weight, 4);
         }
      }
   }
}

// Makes one matrix per bone, in the order of boneNodes, from the node's current transform and the
// bone's bind transform. Influences name positions in this list, not nodes.
void TSSkinMesh::computeSkinMatrices(const Vector<MatrixF>& nodeTransforms, Vector<MatrixF>& out) const
{
   out.setSize(boneNodes.size());
   for (U32 i = 0; i < boneNodes.size() && i < bindTransforms.size(); i++)
   {
      const S32 node = boneNodes[i];
      if (node >= 0 && U32(node) < nodeTransforms.size())
         out[i].mul(nodeTransforms[node], bindTransforms[i]);
   }
}

// Skins on the CPU, and only when shared vertex buffers are switched off.
void TSSkinMesh::skinVertices(const Vector<MatrixF>& nodeTransforms, U8* destination)
{
   if (TSShape::smUseSharedVertexBuffer || vertexCount == 0)
      return;
   // One list serves all skins and keeps its storage between calls, so two calls must not run at
   // the same time.
   static Vector<MatrixF> boneMatrices;
   computeSkinMatrices(nodeTransforms, boneMatrices);
   if (!destination)
      return;
   // The destination is laid out like the whole shape's vertex array, and this mesh writes only
   // into its own part.
   U8* slice = destination + vertexOffset;
   for (const VertexInfluences& record : influenceTable)
   {
      const S32 v = record.vertex;
      if (v < 0 || U32(v) >= vertexCount || U32(v) >= bindPositions.size() || U32(v) >= bindNormals.size())
         continue;
      Point3F position(0.0f, 0.0f, 0.0f);
      Point3F normal(0.0f, 0.0f, 0.0f);
      // The blend is not divided by the sum of the weights, so the weights must already add up to
      // 1 to keep the vertex in place.
      for (S32 i = 0; i < record.count && i < MaxBonesPerVertex; i++)
      {
         const S32 bone = record.bones[i];
         if (bone < 0 || U32(bone) >= boneMatrices.size())
            continue;
         const MatrixF& matrix = boneMatrices[bone];
         position += matrix.mulP(bindPositions[v]) * record.weights[i];
         normal += matrix.mulV(bindNormals[v]) * record.weights[i];
      }
      U8* vertex = slice + size_t(v) * vertexSize;
      // Only position and normal are written, at bytes 0 and 16, so the other fields must already
      // be in the destination. With 68-byte vertices, vertex 3 is written at bytes 204 and 220 of
      // the slice.
      std::memcpy(vertex, &position, sizeof(Point3F));
      std::memcpy(vertex + 16, &normal, sizeof(Point3F));
   }
}

void TSSkinMesh::packVertexData()
{
   if (vertexView.bound)
      return;
   // The table comes first because it also fills the bind pose that is packed next. Bone data goes
   // last, over the bytes of the finished vertices.
   buildInfluenceTable();
   writePackedVertices(bindPositions, bindNormals);
   writeBoneData();
}

void TSSkinMesh::importVertexData(const TSMesh& source)
{
   TSMesh::importVertexData(source);
   if (source.kind() != SkinKind)
      return;
   const TSSkinMesh& skin = static_cast<const TSSkinMesh&>(source);
   // Needed even when the influence arrays are copied, because readBoneData uses it to decide how
   // many groups to read.
   maxInfluences = skin.maxInfluences;
   // When a mesh imports from itself its arrays are already in place, so they are left alone.
   if (!skin.influenceVertices.empty() || &skin == this)
   {
      if (&skin != this)
      {
         influenceVertices = skin.influenceVertices;
         influenceBones = skin.influenceBones;
         influenceWeights = skin.influenceWeights;
      }
      return;
   }
   // The source keeps its influences only in its packed bone data: read them through a copy of its
   // view, leaving this mesh's own view unbound.
   TSSkinMesh reader;
   // These are the fields that readBoneData depends on: the influence count, the vertex count and
   // size that bound its loops, and the view.
   reader.maxInfluences = skin.maxInfluences;
   reader.vertexCount = skin.vertexCount;
   reader.vertexSize = skin.vertexSize;
   reader.vertexView.set(skin.vertexView.data, skin.vertexView.stride, skin.vertexView.count,
                         S32(skin.vertexView.uv2Offset), S32(skin.vertexView.boneOffset), false);
   reader.readBoneData();
   influenceVertices = reader.influenceVertices;
   influenceBones = reader.influenceBones;
   influenceWeights = reader.influenceWeights;
}

void TSSkinMesh::prepareForEditing()
{
   // Packed vertices are copied out only when there are no separate positions. Otherwise the
   // arrays already hold the mesh and are kept.
   if (vertexView.bound && positions.empty())
   {
      TSMesh::importVertexData(*this);
      // Must run before the size and count are set to zero below, because it loops over
      // vertexCount.
      readBoneData();
   }
   vertexView.bound = false;
   vertexSize = 0;
   vertexCount = 0;
   // The flags follow what the arrays really hold, since the next packed layout is chosen from
   // what the meshes carry.
   setFlag(FlagColors, !vertexColors.empty());
   setFlag(FlagUV2, !uvs2.empty());
   influencesBuilt = false;
}

void TSSkinMesh::dropSourceArrays()
{
   // The records and the bind pose are kept, so the mesh can still be skinned.
   TSMesh::dropSourceArrays();
   influenceVertices.freeStorage();
   influenceBones.freeStorage();
   influenceWeights.freeStorage();
}

void TSSkinMesh::measureBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut,
                               F32* radiusOut) const
{
   // The bind pose is measured only when there are no positions, the frame is 0 or below and a
   // bind pose exists.
   if (!positions.empty() || !(frame <= 0 && !bindPositions.empty()))
   {
      // All positions, or (without them) the packed vertices: every frame is the whole mesh.
      TSMesh::measureBounds(transform, box, -1, centerOut, radiusOut);
      return;
   }
   // The temporary mesh has positions, so its own call takes the branch above and does not come
   // back here.
   TSSkinMesh measured;
   measured.positions = bindPositions;
   measured.measureBounds(transform, box, -1, centerOut, radiusOut);
}

// --- records --------------------------------------------------------------------------------------------

void TSSkinMesh::readRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine)
{
   const S32 version = TSShape::smReadVersion;
   bindPositions.clear();
   // The base record is read first because the checks below depend on its parent index.
   readBaseRecord(reader, sharing, mine);
   if (reader.failed())
      return;

   auto sizedRun =
       [&](auto& vector, U32 count, U32 wordsPerItem, TSMeshSharedArrays::Run TSMeshSharedArrays::*run)
   {
      // A mesh with its own data must have all the counted words left in the stream. Testing this
      // before the vector is sized keeps a broken count from asking for a huge allocation.
      if (parentMeshIndex < 0 && !reader.hasWords(U64(count) * wordsPerItem))
         return reader.fail("a count runs past the end of its stream");
      // A child stores no data here, only a count, which may not be larger than the parent's.
      if (parentMeshIndex >= 0)
      {
         const TSMeshSharedArrays* parent = sharing.find(parentMeshIndex);
         if (count > (parent ? (parent->*run).count : 0))
            return reader.fail("a mesh asks for more of its parent's data than the parent has");
      }
      vector.setSize(count);
      readSharedRun(reader, sharing, run, mine, count, wordsPerItem, vector.address());
   };

   // Older records carry no count. The -1 marks it as unknown, and readBoneData then reads
   // nothing.
   maxInfluences = version >= 27 ? reader.readS32() : -1;
   if (version <= 26)
   {
      const U32 bindCount = reader.readU32();
      sizedRun(bindPositions, bindCount, 3, &TSMeshSharedArrays::bindPositions);
      sizedRun(bindNormals, bindCount, 3, &TSMeshSharedArrays::bindNormals);
      // One byte per vertex is passed over: the encoded normals that writeRecord adds after the
      // full ones.
      if (version >= 22 && parentMeshIndex < 0)
         reader.skipBytes(bindCount);
   }
   const U32 transformCount = reader.readU32();
   sizedRun(bindTransforms, transformCount, 16, &TSMeshSharedArrays::bindTransforms);
   const U32 influenceCount = reader.readU32();
   // Influences lie as three blocks of equal length, so 100 of them need 300 words.
   if (parentMeshIndex < 0 && !reader.hasWords(U64(influenceCount) * 3))
      return reader.fail("a count runs past the end of its stream");
   if (parentMeshIndex >= 0)
   {
      const TSMeshSharedArrays* parent = sharing.find(parentMeshIndex);
      if (influenceCount > (parent ? parent->influences.count : 0))
         return reader.fail("a mesh asks for more of its parent's data than the parent has");
   }
   influenceVertices.setSize(influenceCount);
   influenceBones.setSize(influenceCount);
   influenceWeights.setSize(influenceCount);
   if (parentMeshIndex < 0)
   {
      // The position is noted before the reads move it, so that child meshes can find the data
      // later.
      mine.influences = TSMeshSharedArrays::Run{reader.wordPosition(), influenceCount};
      reader.readWords(influenceVertices.address(), influenceCount);
      reader.readWords(influenceBones.address(), influenceCount);
      reader.readWords(influenceWeights.address(), influenceCount);
   }
   else if (const TSMeshSharedArrays* parent = sharing.find(parentMeshIndex); parent && influenceCount)
   {
      mine.influences = TSMeshSharedArrays::Run{parent->influences.position, influenceCount};
      const U32* words = reader.wordsAt(parent->influences.position);
      // The blocks are spaced by the parent's count, not the child's. With 100 influences in the
      // parent and 40 in the child, the child copies words 0 to 39, 100 to 139 and 200 to 239.
      const U32 stride = parent->influences.count;
      std::memcpy(influenceVertices.address(), words, size_t(influenceCount) * 4);
      std::memcpy(influenceBones.address(), words + stride, size_t(influenceCount) * 4);
      std::memcpy(influenceWeights.address(), words + 2 * stride, size_t(influenceCount) * 4);
   }
   const U32 boneCount = reader.readU32();
   sizedRun(boneNodes, boneCount, 1, &TSMeshSharedArrays::boneNodes);
   reader.checkpoint();

   // Old records may hold the vertices only as a bind pose, so it stands in for arrays the base
   // record left empty.
   if (version <= 26)
   {
      if (positions.empty())
         positions = bindPositions;
      if (normals.empty())
         normals = bindNormals;
   }
}

// A child's arrays must match the beginning of the parent's, because the reader takes the first
// items of each. Base arrays and mesh kind are tested before the cast.
bool TSSkinMesh::parentHoldsArrays() const
{
   if (!TSMesh::parentHoldsArrays() || parentMeshObject->kind() != SkinKind)
      return false;
   const TSSkinMesh* parent = static_cast<const TSSkinMesh*>(parentMeshObject);
   return startsWith(parent->bindTransforms, bindTransforms) &&
          startsWith(parent->influenceVertices, influenceVertices) &&
          startsWith(parent->influenceBones, influenceBones) &&
          startsWith(parent->influenceWeights, influenceWeights) && startsWith(parent->boneNodes, boneNodes);
}

void TSSkinMesh::writeRecord(TSDtsWriter& writer)
{
   const S32 version = TSShape::smVersion;
   writeBaseRecord(writer);
   // With a written parent only the counts go out, and the reader fetches the data from the
   // parent.
   const bool ownData = writtenParentIndex(writer) < 0;
   if (version >= 27)
      writer.writeS32(maxInfluences);
   else
   {
      // This one count covers positions, normals and encoded normals when they are read back, so
      // the arrays must be equally long.
      writer.writeU32(positions.size());
      if (ownData)
      {
         writer.writeWords(positions.address(), positions.size() * 3);
         writer.writeWords(normals.address(), normals.size() * 3);
         for (const Point3F& normal : normals)
            writer.writeU8(encodeNormal(normal));
      }
   }
   writer.writeU32(bindTransforms.size());
   if (ownData)
      writer.writeWords(bindTransforms.address(), bindTransforms.size() * 16);
   // A bound mesh keeps its influences in the packed bone data, so none are written here.
   const U32 influenceCount = vertexView.bound ? 0 : influenceVertices.size();
   writer.writeU32(influenceCount);
   if (ownData && influenceCount)
   {
      writer.writeWords(influenceVertices.address(), influenceCount);
      writer.writeWords(influenceBones.address(), influenceCount);
      writer.writeWords(influenceWeights.address(), influenceCount);
   }
   writer.writeU32(boneNodes.size());
   if (ownData)
      writer.writeWords(boneNodes.address(), boneNodes.size());
   // Stands at the same point as the checkpoint in readRecord, and the two must stay in step.
   writer.checkpoint();
}
