/*
 * Reads and writes the mesh records of a shape file and turns their primitives into the lists used
 * for drawing. A record is read by readBaseRecord(), which fills the vertex arrays, either from
 * the stream or from the parent mesh's data, and passes the primitives to packPrimitives().
 * writeBaseRecord() emits the same values in the same order, so any change to one side needs its
 * match on the other, including the checkpoints and version tests. Sorted meshes add their cluster
 * data after the base record. Damaged counts mark the reader as failed, and callers have to look
 * at that state.
 */
#include "ts/tsMesh.h"

#include "console/console.h"
#include "gfx/util/triangleOrder.h"
#include "math/mSaturate.h"
#include "ts/tsDtsStreams.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Process-wide switch read by packPrimitives(). TSSortedMesh::readRecord() turns it off for the
// length of one base record.
bool TSMesh::smJoinStrips = true;
// A strip is short when it has fewer entries than this plus 2. At 1 that means fewer than 3
// entries, which make no triangle at all.
S32 TSMesh::smMinStripLength = 1;

// --- the vertex view --------------------------------------------------------------------------------

TSMesh::TSMeshVertexArray::~TSMeshVertexArray()
{
   // Owned data is released with free(), so it must come from malloc() or a relative of it.
   if (ownsData)
      std::free(data);
}

bool TSMesh::TSMeshVertexArray::set(U8* newData, U64 newStride, U32 newCount, S32 newUv2Offset,
                                    S32 newBoneOffset, bool owns)
{
   // Passing the pointer already held keeps the memory, so a call can change the layout or the
   // ownership of the same data.
   if (ownsData && data != newData)
      std::free(data);
   data = newData;
   stride = newStride;
   count = newCount;
   // Negative offsets are stored as 0, so the original sign is lost.
   uv2Offset = newUv2Offset < 0 ? 0 : U32(newUv2Offset);
   boneOffset = newBoneOffset < 0 ? 0 : U32(newBoneOffset);
   ownsData = owns;
   return owns;
}

// --- construction -----------------------------------------------------------------------------------

TSMesh::TSMesh(U32 kind) : typeWord(kind) {}

TSMesh::~TSMesh()
{
   releaseOpcodeCollision();
}

// Decal kinds get a plain standard mesh, and an unknown kind gives null, which the caller must
// handle. The new mesh belongs to the caller.
TSMesh* TSMesh::createForKind(U32 kind)
{
   switch (kind)
   {
   case StandardKind:
   case DecalKind:
      return new TSMesh(StandardKind);
   case SkinKind:
      return new TSSkinMesh();
   case SortedKind:
      return new TSSortedMesh();
   default:
      return nullptr;
   }
}

// --- the normal-code table ----------------------------------------------------------------------------

namespace
{
/// The 256 unit vectors normal codes index. Rows 0, 1, 2 and 255 are the format's own; the rows
/// between are this engine's: points of a Fibonacci spiral over the sphere, so every normal lies
/// near one. Readers skip the codes, so any well-spread table keeps files readable.
struct NormalTable
{
   Point3F rows[256];
   NormalTable()
   {
      // The golden angle, about 2.4 radians. Turning by it from row to row keeps neighbouring rows
      // from lining up.
      const F64 golden = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
      for (U32 i = 0; i < 256; i++)
      {
         // Equal steps in z cut the sphere into bands of equal area, which spreads the rows
         // evenly. z runs from about 0.996 to -0.996 and never reaches a pole, so r stays above 0
         // and every row has unit length.
         const F64 z = 1.0 - (F64(i) + 0.5) * 2.0 / 256.0;
         const F64 r = std::sqrt(1.0 - z * z);
         const F64 angle = golden * F64(i);
         rows[i].set(F32(r * std::cos(angle)), F32(r * std::sin(angle)), F32(z));
      }
      rows[0].set(0.565061f, -0.270644f, -0.779396f);
      rows[1].set(-0.309804f, -0.731114f, 0.60786f);
      rows[2].set(-0.867412f, 0.472957f, 0.154619f);
      rows[255].set(0.194979f, -0.05912f, 0.979024f);
   }
};

const NormalTable& normalTable()
{
   static const NormalTable table;
   return table;
}

/// The triangles of a strip, winding alternating, those with a repeated entry skipped.
void appendStripTriangles(const U32* entries, U32 count, Vector<U32>& out)
{
   // Entries 10, 11, 12, 13 give (10, 11, 12) and (12, 11, 13): every second triangle swaps its
   // first two corners to keep the facing. The swap follows k, so a skipped triangle does not
   // disturb those after it. Fewer than 3 entries give nothing.
   for (U32 k = 2; k < count; k++)
   {
      const U32 a = (k & 1) ? entries[k - 1] : entries[k - 2];
      const U32 b = (k & 1) ? entries[k - 2] : entries[k - 1];
      const U32 c = entries[k];
      if (a == b || b == c || a == c)
         continue;
      out.push_back(a);
      out.push_back(b);
      out.push_back(c);
   }
}
} // namespace

// Picks the row with the largest dot product, the lower code on a tie. The normal's length does
// not matter, since it scales all products alike. A zero normal gives code 0.
U8 TSMesh::encodeNormal(const Point3F& normal)
{
   const NormalTable& table = normalTable();
   F32 best = -1e31f;
   U8 code = 0;
   for (U32 i = 0; i < 256; i++)
   {
      const F32 dot = mDot(table.rows[i], normal);
      if (dot > best)
      {
         best = dot;
         code = U8(i);
      }
   }
   return code;
}

const Point3F& TSMesh::normalCode(U8 code)
{
   return normalTable().rows[code];
}

// --- primitive packing --------------------------------------------------------------------------------

void TSMesh::packPrimitives(const Vector<TSPrimitive>& prims, const Vector<U32>& indices)
{
   // Rebuilds both lists from scratch. Each primitive's index range must lie within indices;
   // readBaseRecord() checks this before the call, and nothing here does.
   drawPrims.clear();
   indexList.clear();
   // Triangles from short strips wait here instead of going straight into indexList, because the
   // open group must stay one unbroken run of indices.
   Vector<U32> pending;
   S32 pendingPrim = -1;
   U32 pendingKey = 0;

   // The upper half of the first index, which names a block of 65536 vertices: index 70000 gives
   // 1. Primitives from different blocks are never joined. An empty primitive counts as block 0.
   auto windowOf = [&](const TSPrimitive& p) -> U32
   { return p.firstIndex < indices.size() && p.indexCount ? indices[p.firstIndex] >> 16 : 0; };
   auto flush = [&](U32 key)
   {
      if (pendingPrim < 0 && pending.empty())
         return;
      // Without a placeholder the waiting triangles get a primitive of their own. Clearing the
      // strip bit marks them as a plain list.
      if (pendingPrim < 0)
      {
         TSPrimitive flushed;
         flushed.materialWord = key & ~TSPrimitive::Strip;
         drawPrims.push_back(flushed);
         pendingPrim = S32(drawPrims.size()) - 1;
      }
      // The start is set only now, since the open group may have added indices after the
      // placeholder was made.
      drawPrims[pendingPrim].firstIndex = indexList.size();
      drawPrims[pendingPrim].indexCount = pending.size();
      for (U32 index : pending)
         indexList.push_back(index);
      pending.clear();
      pendingPrim = -1;
   };
   auto isShortStrip = [](const TSPrimitive& p) { return S32(p.indexCount) < smMinStripLength + 2; };

   if (smJoinStrips)
   {
      S32 current = -1;
      U32 stripLength = 0;
      U32 previousWindow = 0;
      for (U32 i = 0; i < prims.size(); i++)
      {
         const TSPrimitive& p = prims[i];
         const U32 key = p.materialWord;
         const U32 window = windowOf(p);
         // The material word includes the primitive mode, so lists and strips never share a group
         // even with the same material.
         if (current < 0 || key != drawPrims[current].materialWord || window != previousWindow)
         {
            // Must come before the new group takes its start, because flushing appends to
            // indexList.
            flush(pendingKey);
            TSPrimitive group;
            group.firstIndex = indexList.size();
            group.materialWord = key;
            drawPrims.push_back(group);
            current = S32(drawPrims.size()) - 1;
            stripLength = 0;
         }
         previousWindow = window;
         const U32* entries = indices.address() + p.firstIndex;
         if (p.mode() == 0)
         {
            // Drops a trailing incomplete triangle: 7 indices count as 6.
            const U32 whole = p.indexCount / 3 * 3;
            for (U32 k = 0; k < whole; k++)
               indexList.push_back(entries[k]);
            drawPrims[current].indexCount += whole;
         }
         else if (isShortStrip(p))
         {
            // Each short strip met with nothing pending places its own list; one that got no
            // triangles stays behind as an empty primitive.
            if (pending.empty())
            {
               TSPrimitive placeholder;
               placeholder.firstIndex = indexList.size();
               placeholder.materialWord = key & ~TSPrimitive::Strip;
               drawPrims.push_back(placeholder);
               pendingPrim = S32(drawPrims.size()) - 1;
            }
            pendingKey = key;
            appendStripTriangles(entries, p.indexCount, pending);
         }
         else
         {
            U32 added = 0;
            // Joins this strip to the last by repeated entries, whose triangles have no area.
            // Strip 0, 1, 2 followed by 5, 6, 7 becomes 0, 1, 2, 2, 2, 5, 5, 6, 7. The extra
            // repeat after an odd length makes the new strip start at an even position, here 6;
            // without it the new triangles would face the other way.
            if (stripLength > 0)
            {
               const U32 last = indexList.last();
               indexList.push_back(last);
               added++;
               if (stripLength & 1)
               {
                  indexList.push_back(last);
                  added++;
               }
               indexList.push_back(entries[0]);
               added++;
            }
            for (U32 k = 0; k < p.indexCount; k++)
               indexList.push_back(entries[k]);
            added += p.indexCount;
            drawPrims[current].indexCount += added;
            // Counts the joining entries too, since the next join needs the parity of the whole
            // run.
            stripLength += added;
         }
      }
      flush(pendingKey);
      return;
   }

   // Without joining, each list and each long strip keeps a primitive of its own. Triangles from
   // short strips gather until the material word or the vertex block changes, and are placed after
   // the primitives met in between.
   U32 previousKey = 0;
   U32 previousWindow = 0;
   for (U32 i = 0; i < prims.size(); i++)
   {
      const TSPrimitive& p = prims[i];
      const U32 key = p.materialWord;
      const U32 window = windowOf(p);
      if (!pending.empty() && (key != previousKey || window != previousWindow))
         flush(previousKey);
      const U32* entries = indices.address() + p.firstIndex;
      if (p.mode() == 0 || !isShortStrip(p))
      {
         TSPrimitive own;
         own.firstIndex = indexList.size();
         own.materialWord = key;
         own.indexCount = p.mode() == 0 ? p.indexCount / 3 * 3 : p.indexCount;
         for (U32 k = 0; k < own.indexCount; k++)
            indexList.push_back(entries[k]);
         drawPrims.push_back(own);
      }
      else
         appendStripTriangles(entries, p.indexCount, pending);
      previousKey = key;
      previousWindow = window;
   }
   // Places the triangles still waiting after the last primitive; with none waiting it does
   // nothing.
   flush(previousKey);
}

// --- reading records ----------------------------------------------------------------------------------

void TSMesh::readSharedRun(TSDtsReader& reader, const TSMeshSharing& sharing,
                           TSMeshSharedArrays::Run TSMeshSharedArrays::*run, TSMeshSharedArrays& mine,
                           U32 count, U32 wordsPerItem, void* out)
{
   // A mesh without a parent reads the run from the stream and notes where it began. A child takes
   // nothing from the stream and copies the first count items from the place its parent noted. The
   // product is 64 bits wide, so a large count cannot wrap.
   const U64 words = U64(count) * wordsPerItem;
   if (parentMeshIndex < 0)
   {
      (mine.*run).position = reader.wordPosition();
      (mine.*run).count = count;
      reader.readWords(out, words);
      return;
   }
   // The caller checked the count against the parent's.
   const TSMeshSharedArrays* parent = sharing.find(parentMeshIndex);
   if (!parent)
      return;
   // The child notes the parent's position as its own, so a mesh that names this child as parent
   // finds the same data.
   mine.*run = TSMeshSharedArrays::Run{(parent->*run).position, count};
   if (words)
      std::memcpy(out, reader.wordsAt((parent->*run).position), size_t(words) * 4);
}

// Fills the mesh from one record. The order of the reads is the file format and cannot be changed.
// The parent index comes before the arrays because it decides whether their data follows in the
// stream or is shared.
void TSMesh::readBaseRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine)
{
   const S32 version = TSShape::smReadVersion;
   reader.checkpoint();
   frameCount = reader.readS32();
   matFrameCount = reader.readS32();
   parentMeshIndex = reader.readS32();
   F32 box[9];
   for (F32& value : box)
      value = reader.readF32();
   bounds = Box3F(Point3F(box[0], box[1], box[2]), Point3F(box[3], box[4], box[5]));
   center.set(box[6], box[7], box[8]);
   // The file holds the radius as a whole number, so a fraction does not survive a save and load.
   radius = F32(reader.readS32());
   if (version >= 27)
   {
      vertexOffset = reader.readU32();
      vertexCount = reader.readU32();
      vertexSize = reader.readU32();
   }
   else
      vertexOffset = vertexCount = vertexSize = 0;

   // Every shareable count is bounded by the words left before anything is sized by it, so a
   // damaged count cannot ask for more memory than the file holds (a child's counts are bounded by
   // its parent's).
   auto sizedRun =
       [&](auto& vector, U32 count, U32 wordsPerItem, TSMeshSharedArrays::Run TSMeshSharedArrays::*run)
   {
      if (parentMeshIndex < 0 && !reader.hasWords(U64(count) * wordsPerItem))
      {
         reader.fail("a count runs past the end of its stream");
         return;
      }
      if (parentMeshIndex >= 0)
      {
         const TSMeshSharedArrays* parent = sharing.find(parentMeshIndex);
         // A parent that cannot be found counts as holding nothing, so only a count of 0 passes.
         if (count > (parent ? (parent->*run).count : 0))
         {
            reader.fail("a mesh asks for more of its parent's data than the parent has");
            return;
         }
      }
      vector.setSize(count);
      readSharedRun(reader, sharing, run, mine, count, wordsPerItem, vector.address());
   };

   const U32 positionCount = reader.readU32();
   sizedRun(positions, positionCount, 3, &TSMeshSharedArrays::positions);
   const U32 uvCount = reader.readU32();
   sizedRun(uvs, uvCount, 2, &TSMeshSharedArrays::uvs);
   bool readUV2 = false;
   bool readColors = false;
   if (version >= 26)
   {
      const U32 uv2Count = reader.readU32();
      sizedRun(uvs2, uv2Count, 2, &TSMeshSharedArrays::uvs2);
      const U32 colorCount = reader.readU32();
      sizedRun(vertexColors, colorCount, 1, &TSMeshSharedArrays::colors);
      readUV2 = uv2Count > 0;
      readColors = colorCount > 0;
   }
   // Normals have no count of their own: there is one for each position.
   sizedRun(normals, positionCount, 3, &TSMeshSharedArrays::normals);
   // One code byte for each position follows, but only where the mesh carries its own data; a
   // child's record has none. The codes are passed over, and writing computes them again from the
   // normals.
   if (version >= 22 && parentMeshIndex < 0)
      reader.skipBytes(positionCount);
   normalCodes.clear();
   // A failure inside sizedRun() ends only that lambda, so the method has to stop here before it
   // sizes more lists.
   if (reader.failed())
      return;

   // Primitives and indices, widened from 16 bits in old files.
   Vector<TSPrimitive> prims;
   Vector<U32> indices;
   const U32 primCount = reader.readU32();
   if (version >= 26)
   {
      if (!reader.hasWords(U64(primCount) * 3))
         return reader.fail("a count runs past the end of its stream");
      prims.setSize(primCount);
      reader.readWords(prims.address(), U64(primCount) * 3);
      const U32 indexCount = reader.readU32();
      if (!reader.hasWords(indexCount))
         return reader.fail("a count runs past the end of its stream");
      indices.setSize(indexCount);
      reader.readWords(indices.address(), indexCount);
   }
   else
   {
      // Old files keep each primitive as two 16 bit values and one word, in separate streams, so
      // both are checked before the list is sized.
      if (!reader.hasHalves(U64(primCount) * 2) || !reader.hasWords(primCount))
         return reader.fail("a count runs past the end of its stream");
      prims.setSize(primCount);
      for (TSPrimitive& p : prims)
      {
         p.firstIndex = reader.readU16();
         p.indexCount = reader.readU16();
      }
      for (TSPrimitive& p : prims)
         p.materialWord = reader.readU32();
      const U32 indexCount = reader.readU32();
      if (!reader.hasHalves(indexCount))
         return reader.fail("a count runs past the end of its stream");
      indices.setSize(indexCount);
      for (U32& index : indices)
         index = reader.readU16();
      if (indexCount >= 65536 && !sharing.currentSkipped)
         Con::warnPrintf("Mesh contains non-addressable indices, and may not render correctly. Either split "
                         "this mesh into pieces of no more than 65k unique verts prior to export, or use "
                         "COLLADA.");
   }
   // Added in 64 bits: a start of 0xFFFFFFFF with 2 indices would wrap to 1 in 32 bits and pass.
   // packPrimitives() relies on this test.
   for (const TSPrimitive& p : prims)
      if (U64(p.firstIndex) + p.indexCount > indices.size())
         return reader.fail("a primitive's indices lie outside its mesh's index list");
   packPrimitives(prims, indices);

   // A list of 16 bit values that is passed over. writeBaseRecord() always writes it with length
   // 0.
   const U32 dropped = reader.readU32();
   reader.skipHalves(dropped);
   vertsPerFrame = reader.readS32();
   // The kind is the record's; a flag word cannot change it.
   typeWord |= reader.readU32() & ~U32(KindMask);
   // Files before version 27 do not tell about colours, second coordinates or the vertex count in
   // words of their own, so these follow from the arrays just read.
   if (version < 27)
   {
      setFlag(FlagColors, readColors);
      setFlag(FlagUV2, readUV2);
      vertexCount = positions.size();
   }
   reader.checkpoint();
   generateTangents(positions, normals);
}

void TSMesh::readRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine)
{
   readBaseRecord(reader, sharing, mine);
}

// Joining would merge several primitives into one, so it is off while the base record is read. The
// old setting returns before the failure test, so a damaged record cannot leave joining off for
// later meshes.
void TSSortedMesh::readRecord(TSDtsReader& reader, const TSMeshSharing& sharing, TSMeshSharedArrays& mine)
{
   const bool saved = smJoinStrips;
   smJoinStrips = false;
   readBaseRecord(reader, sharing, mine);
   smJoinStrips = saved;
   if (reader.failed())
      return;
   const U32 clusters = reader.readU32();
   // Each cluster takes 8 words, so 10 clusters need 80 words left in the stream.
   if (!reader.hasWords(U64(clusters) * 8))
      return reader.fail("a count runs past the end of its stream");
   clusterRecords.setSize(clusters);
   reader.readWords(clusterRecords.address(), U64(clusters) * 8);
   for (Vector<S32>* list : {&sortList1, &sortList2, &sortList3, &sortList4})
   {
      const U32 n = reader.readU32();
      if (!reader.hasWords(n))
         return reader.fail("a count runs past the end of its stream");
      list->setSize(n);
      reader.readWords(list->address(), n);
   }
   depthFlag = reader.readU32() != 0;
   reader.checkpoint();
}

// Keeps nothing, but must consume exactly the record's length in each stream, or the meshes after
// it would be read from the wrong place. The layout depends on the version: a fixed head and three
// more words before 20, and 8 extra words for each item of the last list from 19 on.
void TSMesh::skipDecalRecord(TSDtsReader& reader)
{
   const S32 version = TSShape::smReadVersion;
   if (version < 20)
   {
      reader.checkpoint();
      reader.skipWords(15);
   }
   const U32 n = reader.readU32();
   reader.skipHalves(U64(n) * 2);
   reader.skipWords(n);
   const U32 m = reader.readU32();
   reader.skipHalves(m);
   if (version < 20)
   {
      reader.skipWords(3);
      reader.checkpoint();
   }
   const U32 d = reader.readU32();
   reader.skipWords(d);
   if (version >= 19)
      reader.skipWords(U64(d) * 8);
   reader.readU32();
   reader.checkpoint();
}

// --- writing records ----------------------------------------------------------------------------------

S32 TSMesh::writtenParentIndex(const TSDtsWriter& writer) const
{
   // A parent can be named only when its record is already in the file and its arrays begin with
   // this mesh's. Otherwise -1 makes the mesh carry its own data.
   return writer.meshWritten(parentMeshIndex) && parentHoldsArrays() ? parentMeshIndex : -1;
}

bool TSMesh::bytesEqual(const void* a, const void* b, U64 count)
{
   // A count of 0 is equal without touching the pointers, which may be null for empty vectors.
   return count == 0 || std::memcmp(a, b, size_t(count)) == 0;
}

bool TSMesh::parentHoldsArrays() const
{
   // A reader gives the child the start of each of the parent's arrays: they must be the child's.
   const TSMesh* parent = parentMeshObject;
   // The child's arrays may be shorter than the parent's, but not different: after edits to either
   // mesh this test decides whether the data can still be shared. A mesh that is its own parent is
   // refused.
   return parent && parent != this && startsWith(parent->positions, positions) &&
          startsWith(parent->uvs, uvs) && startsWith(parent->uvs2, uvs2) &&
          startsWith(parent->vertexColors, vertexColors) && startsWith(parent->normals, normals);
}

// Not a plain dump: it may bring vertices back into the vectors and it reorders triangle lists, so
// the mesh in memory can differ afterwards.
void TSMesh::writeBaseRecord(TSDtsWriter& writer)
{
   const S32 version = TSShape::smVersion;
   writer.checkpoint();
   writer.writeS32(frameCount);
   writer.writeS32(matFrameCount);
   // Decided after the vertices came back into the vectors (below), so the parent index written
   // is known before the arrays are.
   const U32 parentWord = writer.wordCount();
   writer.writeS32(parentMeshIndex);
   writer.writeF32(bounds.minExtents.x);
   writer.writeF32(bounds.minExtents.y);
   writer.writeF32(bounds.minExtents.z);
   writer.writeF32(bounds.maxExtents.x);
   writer.writeF32(bounds.maxExtents.y);
   writer.writeF32(bounds.maxExtents.z);
   writer.writeF32(center.x);
   writer.writeF32(center.y);
   writer.writeF32(center.z);
   // The file keeps the radius as an integer: one too large for it is stored as the largest.
   writer.writeS32(mSaturateS32(radius));

   if (version >= 27 && vertexSize != 0)
   {
      writer.writeU32(vertexOffset);
      writer.writeU32(vertexCount);
      writer.writeU32(vertexSize);
   }
   else
   {
      // Runs before the arrays are compared with the parent's or written, since both work on the
      // vectors. Version 27 files then get three zeros, telling the reader that no vertex block
      // belongs to this mesh.
      prepareForEditing();
      if (version >= 27)
      {
         writer.writeU32(0);
         writer.writeU32(0);
         writer.writeU32(0);
      }
   }

   if (version >= 27 && vertexView.bound)
   {
      // Empty counts for positions, both coordinate sets and colours. Normals need none, as they
      // follow the position count.
      for (U32 i = 0; i < 4; i++)
         writer.writeU32(0);
   }
   else
   {
      const S32 writtenParent = writtenParentIndex(writer);
      writer.patchWord(parentWord, U32(writtenParent));
      // A sharing child still writes its counts, which tell the reader how much of the parent's
      // data to take, but not the data itself.
      const bool ownData = writtenParent < 0;
      writer.writeU32(positions.size());
      if (ownData)
         writer.writeWords(positions.address(), positions.size() * 3);
      writer.writeU32(uvs.size());
      if (ownData)
         writer.writeWords(uvs.address(), uvs.size() * 2);
      if (version >= 26)
      {
         writer.writeU32(uvs2.size());
         if (ownData)
            writer.writeWords(uvs2.address(), uvs2.size() * 2);
         writer.writeU32(vertexColors.size());
         if (ownData)
            writer.writeWords(vertexColors.address(), vertexColors.size());
      }
      if (ownData)
      {
         // Written without a count, so there must be as many normals as positions. Stored codes
         // are used where present and the rest are computed.
         writer.writeWords(normals.address(), normals.size() * 3);
         for (U32 i = 0; i < normals.size(); i++)
            writer.writeU8(i < normalCodes.size() ? normalCodes[i] : encodeNormal(normals[i]));
      }
   }

   // Triangle lists go out in vertex-cache order; the mesh in memory takes that order too.
   if (!positions.empty())
      for (const TSPrimitive& p : drawPrims)
         if (p.mode() == 0 && p.indexCount >= 3 && U64(p.firstIndex) + p.indexCount <= indexList.size())
         {
            // The new order is built in a separate buffer, because the source indices are still
            // needed while it is made, and then replaces the same range.
            Vector<U32> ordered;
            ordered.setSize(p.indexCount);
            optimizeTriangleOrder(positions.size(), p.indexCount, indexList.address() + p.firstIndex,
                                  ordered.address());
            std::memcpy(indexList.address() + p.firstIndex, ordered.address(), size_t(p.indexCount) * 4);
         }

   writer.writeU32(drawPrims.size());
   if (version >= 26)
   {
      writer.writeWords(drawPrims.address(), drawPrims.size() * 3);
      writer.writeU32(indexList.size());
      writer.writeWords(indexList.address(), indexList.size());
   }
   else
   {
      for (const TSPrimitive& p : drawPrims)
      {
         writer.writeU16(U16(p.firstIndex));
         writer.writeU16(U16(p.indexCount));
      }
      for (const TSPrimitive& p : drawPrims)
         writer.writeU32(p.materialWord);
      writer.writeU32(indexList.size());
      for (U32 index : indexList)
         writer.writeU16(U16(index));
   }
   // The empty 16 bit list that readBaseRecord() passes over.
   writer.writeU32(0);
   writer.writeS32(vertsPerFrame);
   writer.writeU32(typeWord);
   writer.checkpoint();
}

void TSMesh::writeRecord(TSDtsWriter& writer)
{
   writeBaseRecord(writer);
}

// Follows TSSortedMesh::readRecord() step by step: clusters of 8 words, the four lists in the same
// order, each led by its length, then the flag as 1 or 0.
void TSSortedMesh::writeRecord(TSDtsWriter& writer)
{
   writeBaseRecord(writer);
   writer.writeU32(clusterRecords.size());
   writer.writeWords(clusterRecords.address(), clusterRecords.size() * 8);
   for (const Vector<S32>* list : {&sortList1, &sortList2, &sortList3, &sortList4})
   {
      writer.writeU32(list->size());
      writer.writeWords(list->address(), list->size());
   }
   writer.writeU32(depthFlag ? 1 : 0);
   writer.checkpoint();
}
