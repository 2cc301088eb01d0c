/*
 * Builds a band of quads along each wall outline and draws it as the wall's shadow on the ground.
 * The caller empties the object with clearShadows, may open the dump, calls addWallShadow once per
 * outline and then closes the dump; the results collect in mQuads, in world units without the
 * encounter's placement. Changes set mGeometryDirty, and rebuildGeometry turns the collected quads
 * into the batches that the base class draws. The encounter's offset and scale come in only with
 * the matrix that submitRenderInstances hands over.
 */
#include "game/display/ostrimBackgroundShadowFx.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/world/wallBase.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mMatrix.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Both defaults are in game units, and a quarter of each is what counts: a full depth of 12,
// reached by edges of length 32 and longer.
constexpr F32 kDefaultDepth = 48.0f;
constexpr F32 kDefaultMaxLength = 128.0f;

void writeLine(FileStream& stream, const char* text)
{
   stream.writeBytes(U32(std::strlen(text)), text);
}

/// (d.y, -d.x) normalised; the zero vector stays zero.
Point2F outward(const Point2F& d)
{
   const F32 length = d.len();
   // Callers subtract this normal: for an edge along (1, 0) it is (0, -1), so the band lies
   // towards +y.
   return length > 0.0f ? Point2F(d.y / length, -d.x / length) : Point2F(0.0f, 0.0f);
}
} // namespace

OstrimBackgroundShadowFx::OstrimBackgroundShadowFx() = default;

OstrimBackgroundShadowFx::~OstrimBackgroundShadowFx()
{
   delete mDump;
}

OstrimBackgroundShadowFx::Depths OstrimBackgroundShadowFx::readDepths(bool lowWall)
{
   const char* depthName = lowWall ? "$lowwallShadowDepth" : "$wallShadowDepth";
   const char* lengthName = lowWall ? "$lowwallShadowMaxLengthDepth" : "$wallShadowMaxLengthDepth";
   F32 depth = Con::readFloatVariable(depthName, F64(kDefaultDepth));
   F32 maxLength = Con::readFloatVariable(lengthName, F64(kDefaultMaxLength));
   if (!std::isfinite(depth))
   {
      Con::warnPrintf("OstrimBackgroundShadowFx - %s is not a number, %g used", depthName,
                      F64(kDefaultDepth));
      depth = kDefaultDepth;
   }
   if (!std::isfinite(maxLength) || maxLength <= 4.0f)
   {
      Con::warnPrintf("OstrimBackgroundShadowFx - %s must be above 4, %g used", lengthName,
                      F64(kDefaultMaxLength));
      maxLength = kDefaultMaxLength;
   }
   Depths depths;
   // With the defaults this gives 12 and ln 32, about 3.47. An edge of length 8 then takes 12 * ln
   // 8 / ln 32 = 7.2, and one of 32 or more the full 12.
   depths.depth = 0.25f * depth;
   depths.logFullLength = std::log(0.25f * maxLength);
   return depths;
}

void OstrimBackgroundShadowFx::clearShadows()
{
   // Group numbers restart at 0 together with the emptied lists. A dump that is open stays open.
   mWallGroupCount = 0;
   mBatches.clear();
   mDebugLines.clear();
   mQuads.clear();
   mGeometryDirty = true;
}

void OstrimBackgroundShadowFx::beginDebugDump()
{
   if (!mDebug)
      return;
   // A dump left over from an earlier call is dropped first. When the file cannot be opened, mDump
   // stays null and addWallShadow writes nothing.
   delete mDump;
   mDump = new FileStream();
   if (!mDump->openPath(DumpPath, Korvex::FS::File::Write))
   {
      delete mDump;
      mDump = nullptr;
   }
   // OBJ files count vertices from 1.
   mDumpVertex = 1;
}

void OstrimBackgroundShadowFx::endDebugDump()
{
   delete mDump;
   mDump = nullptr;
}

void OstrimBackgroundShadowFx::addWallShadow(const WallClipRecord& outline, const Vector<OutlineEdge>& edges,
                                             U8 material, U16 atlasEntry, const ColorI& colour)
{
   const S32 group = mWallGroupCount++;
   const S32 first = outline.firstEdge;
   const S32 end = first + outline.edgeCount;
   if (first < 0 || outline.edgeCount <= 0 || end > S32(edges.size()))
      return;
   // An outline without a wall takes the settings of ordinary walls.
   const Depths depths = readDepths(outline.wall && outline.wall->lowWall);
   // Full depth from a quarter of the maximum length on, less along shorter edges; an edge of no
   // length has no side to offset.
   auto depthAlong = [&](F32 length)
   {
      return length > 0.0f ? std::min(depths.depth, depths.depth * std::log(length) / depths.logFullLength)
                           : 0.0f;
   };

   Vector<Point2F> points;
   // One step more than there are edges: the last returns to the first vertex and closes the band.
   // Four edges give five vertices, ten points and four quads.
   for (S32 i = first; i <= end; i++)
   {
      const OutlineEdge& previous = edges[i == first ? end - 1 : i - 1];
      const OutlineEdge& current = edges[i == end ? first : i];
      const Point2F s = current.start;
      const Point2F dp = previous.end - previous.start;
      const Point2F dc = current.end - current.start;
      const Point2F np = outward(dp);
      const Point2F nc = outward(dc);
      Point2F nb = nc + np;
      const F32 nbLength = nb.len();
      // Edges that double back on each other have opposite normals; their sum is near zero and
      // cannot be normalised.
      if (nbLength > 0.0001f)
         nb *= 1.0f / nbLength;
      const F32 dCur = depthAlong(dc.len());
      const F32 dPrev = depthAlong(dp.len());
      // Points a and b serve only as a test: a vertex whose joint offset lands within 1 unit of
      // the previous vertex's own offset is left out, and the band then joins its neighbours
      // directly.
      const Point2F a = s - nb * 10.0f;
      const Point2F b = previous.start - np * dPrev;
      if (a == b || (a - b).len() < 1.0f)
         continue;
      points.push_back(gameToWorldCoord2D(s, false));
      // Half of each edge's own offset, so that the depth blends between edges of unequal length.
      // Two edges of depth 12 in a straight line give 12; at a right angle the point lies about
      // 8.5 away.
      points.push_back(gameToWorldCoord2D(s - (nc * dCur + np * dPrev) * 0.5f, false));
      if (!mDebug)
         continue;
      auto line = [&](const ColorF& lineColour, const Point2F& from, const Point2F& to, const char* label)
      {
         ShadowDebugLine debugLine;
         debugLine.colour = lineColour;
         debugLine.start = gameToWorldCoordFrom2D(from, false);
         debugLine.end = gameToWorldCoordFrom2D(to, false);
         if (label)
            std::snprintf(debugLine.label, sizeof(debugLine.label), "%s", label);
         mDebugLines.push_back(debugLine);
      };
      const ColorF numbered(F32(i) / F32(edges.size()), 0.0f, 1.0f, 1.0f);
      char label[16];
      std::snprintf(label, sizeof(label), "%i", i);
      line(ColorF(0, 1, 0, 1), s, s - nc * 10.0f, nullptr);
      line(ColorF(0, 0, 1, 1), s, s - np * 10.0f, nullptr);
      line(numbered, s - Point2F(2.5f, 2.5f), s + Point2F(2.5f, 2.5f), nullptr);
      line(numbered, Point2F(s.x - 2.5f, s.y + 2.5f), Point2F(s.x + 2.5f, s.y - 2.5f), label);
   }

   // Points lie in pairs, outline then offset, and a quad takes two neighbouring pairs; fewer than
   // two pairs give none. Adding 2 to j, instead of subtracting it from the size, keeps the
   // unsigned test from wrapping on an empty list.
   for (U32 j = 0; j + 2 < points.size(); j += 2)
   {
      ShadowQuad quad;
      quad.material = material;
      quad.atlasEntry = atlasEntry;
      quad.wallGroup = group;
      quad.p0 = points[j];
      quad.p1 = points[j + 1];
      quad.p2 = points[j + 3];
      quad.p3 = points[j + 2];
      quad.colour = colour;
      mQuads.push_back(quad);
      if (!mDump)
         continue;
      char text[128];
      std::snprintf(text, sizeof(text), "o\twall_%x_e_%i_%s\n",
                    U32(reinterpret_cast<uintptr_t>(outline.wall) & 0xFFFFFFFFu), S32(mQuads.size()), "cont");
      writeLine(*mDump, text);
      for (const Point2F* p : {&quad.p0, &quad.p1, &quad.p2, &quad.p3})
      {
         std::snprintf(text, sizeof(text), "v\t%f\t%f\t%f\n", F64(p->x * 0.01f), F64(p->y * 0.01f), 0.0);
         writeLine(*mDump, text);
      }
      // Four line elements close the ring: with mDumpVertex at 1 they are 1-2, 2-3, 3-4 and 4-1.
      for (S32 k = 0; k < 4; k++)
      {
         std::snprintf(text, sizeof(text), "l\t%i\t%i\n", mDumpVertex + k, mDumpVertex + (k + 1) % 4);
         writeLine(*mDump, text);
      }
      mDumpVertex += 4;
   }
   mGeometryDirty = true;
}

void OstrimBackgroundShadowFx::rebuildGeometry()
{
   Vector<ShadowQuad> sorted = mQuads;
   // Sorting a copy leaves mQuads in the order of adding, which the debug colours follow. A stable
   // sort keeps the quads of one wall group together within a material, so a group is not broken
   // into extra runs.
   std::stable_sort(sorted.begin(), sorted.end(),
                    [](const ShadowQuad& a, const ShadowQuad& b) { return a.material < b.material; });
   Vector<DrawQuad> quads;
   quads.reserve(sorted.size());
   for (const ShadowQuad& shadow : sorted)
   {
      DrawQuad quad;
      quad.material = shadow.material;
      quad.group = shadow.wallGroup;
      quad.colour = shadow.colour;
      // The quad is stored as a ring, while the buffers want each outline point followed by its
      // offset point, hence p3 before p2.
      const Point2F* order[4] = {&shadow.p0, &shadow.p1, &shadow.p3, &shadow.p2};
      for (U32 k = 0; k < 4; k++)
         quad.corners[k].set(order[k]->x, order[k]->y, 0.0f);
      F32 u, v, du, dv;
      atlasRect(shadow.atlasEntry, u, v, du, dv);
      // Inset along V so that the band's ends never sample the neighbouring cell.
      quad.uv[0].set(u, v + 0.05f);
      quad.uv[1].set(u, v + dv - 0.05f);
      quad.uv[2].set(u + du, v + 0.05f);
      quad.uv[3].set(u + du, v + dv - 0.05f);
      quads.push_back(quad);
   }
   buildBatches(quads);
}

void OstrimBackgroundShadowFx::submitRenderInstances(SceneRenderState* state)
{
   if (gDisableShadows || mQuads.empty() || !state || state->isReflectPass())
      return;
   if (mDebug)
   {
      DebugDrawer* drawer = DebugDrawer::instance();
      for (U32 k = 0; k < mQuads.size(); k++)
      {
         const ShadowQuad& quad = mQuads[k];
         const ColorF colour(1.0f, F32(k) / F32(mQuads.size()), 0.0f, 1.0f);
         const Point2F* ring[4] = {&quad.p0, &quad.p1, &quad.p2, &quad.p3};
         for (U32 i = 0; i < 4; i++)
            drawer->drawLine(Point3F(ring[i]->x, ring[i]->y, 0.0f),
                             Point3F(ring[(i + 1) % 4]->x, ring[(i + 1) % 4]->y, 0.0f), colour);
      }
      for (const ShadowDebugLine& line : mDebugLines)
      {
         drawer->drawLine(line.start, line.end, line.colour);
         if (line.label[0])
            drawer->drawLabel(line.start, line.label, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      }
   }
   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   // The offset is used twice: in the matrix for the geometry, and by itself to move the sphere
   // from which lights are gathered.
   MatrixF placed;
   placed.setPosition(offset);
   placed.scale(scale);
   submitBatches(state, placed, offset, "OstrimBackgroundShadowFx");
}
