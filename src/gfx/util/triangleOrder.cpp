/*
 * Orders triangles greedily: each step emits the triangle whose vertices score highest, moves
 * those vertices to the front of a simulated cache and rescores the triangles around it to choose
 * the next one. The entry function validates the input, takes one block of memory for the vertex
 * and triangle records and hands both to TriangleOrderer. Its setUp must run first, because each
 * later step relies on the per-vertex triangle lists and the scores built there. A scan over all
 * triangles is needed only at the start and when the cache's surroundings offer nothing more.
 */
#include "gfx/util/triangleOrder.h"

#include "core/util/frameScratch.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
const S32 kCacheSize = 32;
// Less than the 1.0 that position 3 earns, so the vertices of the triangle just emitted do not
// outrank slightly older ones by position alone.
const F32 kLastTriangleScore = 0.75f;
const F32 kCacheDecayPower = 1.5f;
const F32 kValenceBoostScale = 2.0f;
// The negative power favours vertices that are nearly used up: one triangle left adds 2.0, four
// left add 1.0. Finishing them early avoids stray triangles that would have to load the vertex
// again later.
const F32 kValenceBoostPower = -0.5f;

struct VertexRecord
{
   /// Position in the simulated cache; -1 outside it.
   S32 cachePosition;
   F32 score;
   U32 triangleCount;
   // Counts down as triangles are emitted, while triangleCount stays fixed as the length of the
   // vertex's section in the shared list.
   U32 trianglesLeft;
   /// Where the vertex's triangles start in the shared list.
   U32 firstTriangle;
};

struct TriangleRecord
{
   bool emitted;
   F32 score;
   U32 vertices[3];
   /// The last update that gathered the triangle as a candidate.
   U32 gatheredInUpdate;
};

F32 vertexScore(const VertexRecord& vertex)
{
   // Once a vertex has no triangles left, no unemitted triangle contains it, so this value cannot
   // affect a later choice. The test also keeps zero out of the negative power below.
   if (vertex.trianglesLeft == 0)
      return -1.0f;
   F32 score = 0.0f;
   if (vertex.cachePosition >= 0)
   {
      if (vertex.cachePosition < 3)
         score = kLastTriangleScore;
      else
         score =
             std::pow(1.0f - F32(vertex.cachePosition - 3) * (1.0f / F32(kCacheSize - 3)), kCacheDecayPower);
   }
   return score + kValenceBoostScale * std::pow(F32(vertex.trianglesLeft), kValenceBoostPower);
}

/// Keeps the best and the second-best triangle while triangles are offered in order: a triangle
/// above the best becomes the best (the former best turning second when it beat the second), and
/// a triangle above the second becomes second, so one triangle can be both.
struct Candidates
{
   S32 best = -1;
   F32 bestScore = -1.0f;
   S32 second = -1;
   F32 secondScore = -1.0f;

   void offer(S32 triangle, F32 score)
   {
      if (score > bestScore)
      {
         if (bestScore > secondScore)
         {
            second = best;
            secondScore = bestScore;
         }
         best = triangle;
         bestScore = score;
      }
      if (score > secondScore)
      {
         second = triangle;
         secondScore = score;
      }
   }
};

// Tests the counts before touching 'input', so empty input may come with a null pointer.
// 'highestIndex' covers the whole list only when the answer is true.
bool isTriangleList(U32 vertexCount, U32 indexCount, const U32* input, U32& highestIndex)
{
   if (vertexCount == 0 || indexCount == 0 || indexCount % 3 != 0)
      return false;
   highestIndex = 0;
   for (U32 i = 0; i < indexCount; i++)
   {
      // setUp uses the indices directly as subscripts into the vertex records, so one out of range
      // would write outside them.
      if (input[i] >= vertexCount)
         return false;
      highestIndex = input[i] > highestIndex ? input[i] : highestIndex;
   }
   return true;
}

/// Memory for the records: the frame scratch area when it has room, else the heap.
class RecordStorage
{
public:
   explicit RecordStorage(U64 size)
   {
      mMemory = FrameScratch::tryAlloc(size);
      // The size is computed in 64 bits; where size_t is narrower, this test stops the cast from
      // shortening it. If the allocation fails too, memory() stays null and the caller has to
      // check.
      if (!mMemory && size <= SIZE_MAX)
      {
         mHeap.reset(new (std::nothrow) U8[size_t(size)]);
         mMemory = mHeap.get();
      }
   }
   void* memory() const { return mMemory; }

private:
   // Declared first, so the mark exists before the constructor body takes scratch memory and is
   // destroyed after the other members.
   FrameScratchMark mMark;
   std::unique_ptr<U8[]> mHeap;
   void* mMemory = nullptr;
};

class TriangleOrderer
{
public:
   TriangleOrderer(VertexRecord* vertices, U32 vertexCount, TriangleRecord* triangles, U32 triangleCount)
       : mVertices(vertices), mVertexCount(vertexCount), mTriangles(triangles), mTriangleCount(triangleCount)
   {
   }

   void run(const U32* input, U32* output)
   {
      // Copies all the indices into the triangle records before any output is written, so 'input'
      // and 'output' may be the same array.
      setUp(input);
      S32 next = bestOfAll().best;
      S32 second = -1;
      for (U32 emitted = 0; emitted < mTriangleCount; emitted++)
      {
         // No unemitted triangle touches the cache, as after finishing a separate piece of the
         // mesh. The scan finds one, because the loop runs once per triangle and unemitted
         // triangles have scores above 0.
         if (next < 0)
         {
            const Candidates scan = bestOfAll();
            next = scan.best;
            second = scan.second;
         }
         emit(U32(next), output + emitted * 3);
         const Candidates nearby = updateCache();
         if (nearby.best >= 0)
         {
            next = nearby.best;
            second = nearby.second;
         }
         else
            next = (second >= 0 && !mTriangles[second].emitted) ? second : -1;
      }
   }

private:
   void setUp(const U32* input)
   {
      for (U32 v = 0; v < mVertexCount; v++)
         mVertices[v] = VertexRecord{-1, 0.0f, 0, 0, 0};
      for (U32 i = 0; i < mTriangleCount * 3; i++)
         mVertices[input[i]].triangleCount++;
      // Running totals give each vertex its own section of one shared array. Triangles (0,1,2) and
      // (2,1,3) give counts 1, 2, 2, 1, starts 0, 1, 3, 5 and a total of 6.
      U32 offset = 0;
      for (U32 v = 0; v < mVertexCount; v++)
      {
         mVertices[v].firstTriangle = offset;
         offset += mVertices[v].triangleCount;
      }
      mVertexTriangles.assign(offset, -1);
      for (U32 t = 0; t < mTriangleCount; t++)
      {
         TriangleRecord& triangle = mTriangles[t];
         triangle = TriangleRecord{false, 0.0f, {input[t * 3], input[t * 3 + 1], input[t * 3 + 2]}, 0};
         for (U32 corner : triangle.vertices)
         {
            VertexRecord& vertex = mVertices[corner];
            // trianglesLeft serves as the fill position here, rising from 0 until it equals
            // triangleCount, which is the value the scoring below needs.
            mVertexTriangles[vertex.firstTriangle + vertex.trianglesLeft++] = S32(t);
         }
      }
      // Vertices are scored before triangles, because a triangle's score is the sum of its three
      // vertices' scores.
      for (U32 v = 0; v < mVertexCount; v++)
         mVertices[v].score = vertexScore(mVertices[v]);
      for (U32 t = 0; t < mTriangleCount; t++)
         mTriangles[t].score = triangleScore(mTriangles[t]);
   }

   F32 triangleScore(const TriangleRecord& triangle) const
   {
      return mVertices[triangle.vertices[0]].score + mVertices[triangle.vertices[1]].score +
             mVertices[triangle.vertices[2]].score;
   }

   Candidates bestOfAll() const
   {
      Candidates candidates;
      for (U32 t = 0; t < mTriangleCount; t++)
         if (!mTriangles[t].emitted)
            candidates.offer(S32(t), mTriangles[t].score);
      return candidates;
   }

   void emit(U32 t, U32* output)
   {
      TriangleRecord& triangle = mTriangles[t];
      for (U32 corner = 0; corner < 3; corner++)
      {
         const U32 v = triangle.vertices[corner];
         output[corner] = v;
         VertexRecord& vertex = mVertices[v];
         vertex.trianglesLeft--;
         // Emitted entries are overwritten with -1 and not closed up, so the section keeps its
         // length. Stopping at the first match clears one entry per corner, which keeps the count
         // right for a triangle that names a vertex twice.
         for (U32 i = 0; i < vertex.triangleCount; i++)
         {
            S32& entry = mVertexTriangles[vertex.firstTriangle + i];
            if (entry == S32(t))
            {
               entry = -1;
               break;
            }
         }
         moveToCacheFront(v);
      }
      triangle.emitted = true;
   }

   // Removing the vertex before inserting it keeps it in the cache only once. The cache can grow
   // to 35 entries during one emit; updateCache cuts it back to 32.
   void moveToCacheFront(U32 v)
   {
      for (size_t i = 0; i < mCache.size(); i++)
      {
         if (mCache[i] == v)
         {
            mCache.erase(mCache.begin() + S32(i));
            break;
         }
      }
      mCache.insert(mCache.begin(), v);
   }

   /// Renumbers the cache, drops what fell out of it, rescores its vertices and their triangles, and
   /// answers the best and second-best of those triangles.
   Candidates updateCache()
   {
      // Incremented before use: the records start with stamp 0, so the first update is 1 and no
      // triangle looks gathered already. The stamp keeps a triangle shared by several cached
      // vertices from being listed twice.
      mUpdate++;
      std::vector<U32>& gathered = mGathered;
      gathered.clear();
      for (size_t i = 0; i < mCache.size(); i++)
      {
         VertexRecord& vertex = mVertices[mCache[i]];
         if (S32(i) >= kCacheSize)
         {
            // Has to happen before the resize below, after which the cache no longer leads to this
            // vertex and it would keep a stale position.
            vertex.cachePosition = -1;
            continue;
         }
         vertex.cachePosition = S32(i);
         vertex.score = vertexScore(vertex);
         for (U32 k = 0; k < vertex.triangleCount; k++)
         {
            const S32 t = mVertexTriangles[vertex.firstTriangle + k];
            if (t >= 0 && mTriangles[t].gatheredInUpdate != mUpdate)
            {
               mTriangles[t].gatheredInUpdate = mUpdate;
               gathered.push_back(U32(t));
            }
         }
      }
      if (mCache.size() > size_t(kCacheSize))
         mCache.resize(kCacheSize);

      Candidates candidates;
      // A second pass, because a triangle may have several cached corners and its sum is right
      // only after all of them have been rescored.
      for (U32 t : gathered)
      {
         TriangleRecord& triangle = mTriangles[t];
         if (triangle.emitted)
            continue;
         triangle.score = triangleScore(triangle);
         candidates.offer(S32(t), triangle.score);
      }
      return candidates;
   }

   VertexRecord* mVertices;
   U32 mVertexCount;
   TriangleRecord* mTriangles;
   U32 mTriangleCount;
   std::vector<S32> mVertexTriangles;
   std::vector<U32> mCache;
   /// The triangles of the cached vertices, kept between updates for its storage.
   std::vector<U32> mGathered;
   U32 mUpdate = 0;
};
} // namespace

void optimizeTriangleOrder(U32 vertexCount, U32 indexCount, const U32* input, U32* output)
{
   U32 highestIndex = 0;
   if (!isTriangleList(vertexCount, indexCount, input, highestIndex))
   {
      if (indexCount)
         std::memmove(output, input, size_t(indexCount) * sizeof(U32));
      return;
   }
   // Vertices above the highest index take no part, so they get no record.
   const U32 usedVertices = highestIndex + 1;
   const U32 triangleCount = indexCount / 3;
   // Rounds up to a multiple of 16 so that the triangle records behind the vertices start aligned:
   // three 20-byte vertex records take 60 bytes and become 64.
   const U64 vertexBytes = (U64(usedVertices) * sizeof(VertexRecord) + 15) & ~U64(15);
   RecordStorage storage(vertexBytes + U64(triangleCount) * sizeof(TriangleRecord));
   if (!storage.memory())
   {
      // Without memory the original order is still a valid triangle list, so drawing stays
      // correct. memmove permits the two arrays to overlap.
      std::memmove(output, input, size_t(indexCount) * sizeof(U32));
      return;
   }
   VertexRecord* vertices = static_cast<VertexRecord*>(storage.memory());
   TriangleRecord* triangles =
       reinterpret_cast<TriangleRecord*>(static_cast<U8*>(storage.memory()) + size_t(vertexBytes));
   TriangleOrderer(vertices, usedVertices, triangles, triangleCount).run(input, output);
}
