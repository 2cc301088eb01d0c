// Times a river's near segments meshed through the engine (batching, then the detailed grid
// written into the volatile vertex and index buffers a draw uses) against a plain loop filling
// the same vertices and indices into buffers of the same kind. The river is straight, 10 wide with
// 2.5 quads, and as long as the frame's limit of 131,072 indices allows.
//
//   riverBench [frames]     default 200

#include "environment/river.h"
#include "../gfx/glBenchSupport.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
/// The engine's frame: batches for the camera, then the near mesh.
double engineFrame(River& river, const Point3F& camera)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   river.makeBatches(camera);
   river.meshNearBatches();
   return GLBench::secondsSince(start);
}

/// The plain loop's mesh: every segment's grid of vertices and its two triangles a quad; the
/// vertices written.
U32 writePlainMesh(const River& river, WaterVertex* vertex, U16* index)
{
   U32 written = 0;
   for (U32 s = 0; s < river.getSegmentCount(); s++)
   {
      const RiverSegment& segment = river.getSegment(s);
      const RiverSlice& a = river.getSlice(segment.slice0);
      const RiverSlice& b = river.getSlice(segment.slice1);
      const U32 base = written;
      for (U32 r = 0; r <= segment.rows; r++)
      {
         const F32 v = F32(r) / F32(segment.rows);
         for (U32 q = 0; q <= segment.columns; q++)
         {
            const F32 u = F32(q) / F32(segment.columns);
            WaterVertex& out = vertex[written++];
            out.point = (a.left * (1 - v) + b.left * v) * (1 - u) + (a.right * (1 - v) + b.right * v) * u;
            out.normal.set(0, 0, 1);
            out.undulateData.set((u - 0.5f) * a.width, a.texCoordV * (1 - v) + b.texCoordV * v);
            out.horizonFactor.set(0, 0, 0, 0);
         }
      }
      for (U32 r = 0; r < segment.rows; r++)
         for (U32 q = 0; q < segment.columns; q++)
         {
            const U32 c = base + r * (segment.columns + 1) + q, d = c + segment.columns + 1;
            *index++ = U16(c);
            *index++ = U16(d);
            *index++ = U16(d + 1);
            *index++ = U16(c);
            *index++ = U16(d + 1);
            *index++ = U16(c + 1);
         }
   }
   return written;
}

/// The same vertices and indices written straight into mapped volatile buffers.
double plainFrame(GFXDevice* device, const River& river, U32 vertexCount, U32 indexCount)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   GFXVertBufferRef vertices;
   GFXPrimBufferRef indices;
   vertices.allocate(device, vertexCount, WaterVertex::format(), sizeof(WaterVertex), GFXBufferKindVolatile);
   indices.allocate(device, indexCount, 0, GFXBufferKindVolatile);
   void* memory = nullptr;
   U16* index = nullptr;
   vertices->lock(0, vertexCount, &memory);
   indices->lock(0, indexCount, &index);
   writePlainMesh(river, static_cast<WaterVertex*>(memory), index);
   indices->unlock();
   vertices->unlock();
   return GLBench::secondsSince(start);
}

/// Whether the plain loop writes the engine's near mesh: as many vertices, the same positions and
/// texture coordinates, the same indices.
bool sameMesh(River& river, U32 vertexCount, U32 indexCount)
{
   U32 plainVertexCount = 0, plainIndexCount = 0;
   for (U32 s = 0; s < river.getSegmentCount(); s++)
   {
      const RiverSegment& segment = river.getSegment(s);
      plainVertexCount += (segment.rows + 1) * (segment.columns + 1);
      plainIndexCount += segment.rows * segment.columns * 6;
   }
   if (plainVertexCount != vertexCount || plainIndexCount != indexCount)
      return false;
   std::vector<WaterVertex> engineVertices(vertexCount), plainVertices(vertexCount);
   std::vector<U16> engineIndices(indexCount), plainIndices(indexCount);
   river.fillNearMesh(engineVertices.data(), engineIndices.data());
   if (writePlainMesh(river, plainVertices.data(), plainIndices.data()) != vertexCount)
      return false;
   for (U32 v = 0; v < vertexCount; v++)
      if ((engineVertices[v].point - plainVertices[v].point).len() > 1e-3f ||
          (engineVertices[v].undulateData - plainVertices[v].undulateData).len() > 1e-3f)
         return false;
   return std::equal(engineIndices.begin(), engineIndices.end(), plainIndices.begin());
}
} // namespace

int main(int argc, char** argv)
{
   const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("riverBench", 0, 0, window);
   if (!device)
      return 1;
   int result = 0;
   {
      GLBench::MaterialSession session(false);
      River river;
      river.mLowLODDistance = 1e9f;
      river.mSubdivideLength = 2.5f;
      river.mSegmentLength = 10.0f;
      // The longest river whose near mesh fits the frame's limits.
      F32 length = 14000.0f;
      U32 vertices = 0, triangles = 0;
      for (;; length -= 10.0f)
      {
         while (river.getNodeCount())
            river.deleteNode(0);
         river.addNode(Point3F(0, 0, 0), 10.0f, 3.0f, Point3F(0, 0, 1));
         river.addNode(Point3F(0, length, 0), 10.0f, 3.0f, Point3F(0, 0, 1));
         river.makeBatches(Point3F(0, length * 0.5f, 10));
         if (river.nearMeshSize(&vertices, &triangles))
            break;
      }
      engineFrame(river, Point3F(0, length * 0.5f, 10));
      if (!river.hasNearBuffers())
      {
         std::fprintf(stderr, "riverBench: the engine made no near mesh\n");
         result = 1;
      }
      else
      {
         std::vector<double> engineRuns, plainRuns;
         for (int i = 0; i < frames; i++)
         {
            engineRuns.push_back(engineFrame(river, Point3F(0, length * 0.5f, 10)));
            plainRuns.push_back(plainFrame(device, river, vertices, triangles * 3));
         }
         const double engine = GLBench::median(engineRuns), plain = GLBench::median(plainRuns);
         // The plain loop must write the engine's mesh: a ratio only when they match.
         if (!sameMesh(river, vertices, triangles * 3))
         {
            std::printf(
                "river of %.0f m: engine %.3f ms, plain %.3f ms, no ratio: the plain loop writes another "
                "mesh than the engine's\n",
                length, engine * 1e3, plain * 1e3);
            result = 1;
         }
         else
            std::printf(
                "river of %.0f m, %u segments: %u vertices, %u indices a frame: engine %.3f ms, plain %.3f "
                "ms, ratio %.2f\n",
                length, river.getSegmentCount(), vertices, triangles * 3, engine * 1e3, plain * 1e3,
                engine / plain);
      }
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
