// What a level light shows: its fan of triangles for the level geometry, the per-frame fade and the
// debug lines of the sweep.

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/encounterLight.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mSaturate.h"
#include "platform/platformAssert.h"
#include "renderBins/renderPassManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace
{
// Fan vertices and debug lines all pass through here, at game height 1, so they share one plane
// and the debug drawing lies on the fan it describes.
Point3F lightWorld(F32 x, F32 y)
{
   return gameToWorldCoord(Point3F(x, y, 1.0f), false);
}

// Widens the box to take in p. Both corners must start from a real point; starting at zero would
// pull the origin into the box.
void growBox(Point3F& low, Point3F& high, const Point3F& p)
{
   low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
   high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
}
} // namespace

void EncounterLight::update()
{
   if (fade < 0.0f)
      fade = 0.0f;
   // The step is about 1/96, so a light goes from 0 to full in 96 calls. A negative fade is first
   // raised to 0, so the first call always gives at least 0.0104167.
   fade = std::min(1.0f, fade + 0.0104167f);

   // The console variable picks an endpoint by index; unset it reads -1, which turns these lines
   // off. They are drawn before the rebuild below, so they show the sweep as this call found it.
   const S32 k = Con::readIntVariable("$gde", -1);
   if (k >= 0 && U32(k) < visibility.endpoints.size())
   {
      DebugDrawer* drawer = DebugDrawer::instance();
      const Point3F from = lightWorld(visibility.centre.x, visibility.centre.y);
      const F32 angle = visibility.endpoints[k]->angle;
      drawer->drawLine(from,
                       lightWorld(visibility.centre.x + 1000.0f * std::cos(angle),
                                  visibility.centre.y + 1000.0f * std::sin(angle)),
                       ColorF(0.0f, 0.0f, 1.0f, 1.0f));
      // Shows up to ten endpoints from k on, all in one strength that drops near the end of the
      // list. With 12 endpoints and k = 9, e is 12, three are left and f is 0.3 * 0.9 + 0.1 =
      // 0.37; with ten left it is 1.
      const U32 e = std::min(visibility.endpoints.size(), U32(k) + 10);
      const F32 f = F32(e - U32(k)) / 10.0f * 0.9f + 0.1f;
      for (U32 i = U32(k); i < e; i++)
      {
         const LightEndpoint* point = visibility.endpoints[i];
         const Point3F at = lightWorld(point->x, point->y);
         const Point3F corner(0.1f, 0.1f, 0.1f);
         drawer->drawBox(at - corner, at + corner, ColorF(f, 0.0f, 0.0f, f));
         const LightSegment& segment = visibility.segments[point->segment];
         drawer->drawLine(lightWorld(segment.first->x, segment.first->y),
                          lightWorld(segment.second->x, segment.second->y), ColorF(0.0f, f, 0.0f, f));
      }
   }
   rebuild(false);
}

// Writes the fan into the caller's arrays, which must have room for three vertices and three
// indices per pair of output points. Indices count from 0 for each light; the caller fills in the
// start offsets, material and light index. With no output the arrays are untouched.
LightDraw EncounterLight::fillMesh(GFXVertexPCT* vertices, U16* indices)
{
   if (dirty)
      rebuild(false);
   LightDraw draw;
   draw.light = this;
   draw.x = position.x;
   draw.y = position.y;
   draw.z = 0.0f;
   // Each pair of output points makes one triangle with the centre: 8 points give 4 triangles and
   // 12 vertices. An odd last point is dropped here, just as the loop below skips it.
   const U32 n = visibility.output.size() / 2 * 3;
   if (n == 0)
      return draw;

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const ColorF tint = manager ? manager->LightColor : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   const GFXVertexColor colour(ColorI(mChannelToByte(tint.red), mChannelToByte(tint.green),
                                      mChannelToByte(tint.blue), mChannelToByte(tint.alpha)));
   const Point2F c = visibility.centre;
   // Scales an offset from the centre so that radius * brightness reaches the texture's edge. With
   // radius 200 and brightness 1, m is 0.0025 and a point 100 to the right gets u = 0.75;
   // brightness 2 gives 0.625, stretching the picture outwards. Neither value may be zero.
   const F64 m = (0.5 / F64(radius)) * (1.0 / F64(brightness));
   auto write = [&](GFXVertexPCT& vertex, F32 x, F32 y, bool atCentre)
   {
      vertex.point = lightWorld(x, y);
      vertex.color = colour;
      if (atCentre)
         vertex.texCoord.set(0.5f, 0.5f);
      else
         vertex.texCoord.set(F32(F64(x - c.x) * m + 0.5), F32(F64(y - c.y) * m + 0.5));
   };
   for (U32 i = 0; i + 1 < visibility.output.size(); i += 2)
   {
      GFXVertexPCT* fan = vertices + i / 2 * 3;
      write(fan[0], c.x, c.y, true);
      write(fan[1], visibility.output[i].x, visibility.output[i].y, false);
      write(fan[2], visibility.output[i + 1].x, visibility.output[i + 1].y, false);
   }
   // At least one triangle exists by now, so vertex 0 is a valid start for the bounds.
   draw.boundsMin = draw.boundsMax = vertices[0].point;
   for (U32 i = 0; i < n; i++)
   {
      indices[i] = U16(i);
      growBox(draw.boundsMin, draw.boundsMax, vertices[i].point);
   }
   draw.vertexCount = n;
   draw.triangleCount = n / 3;
   draw.bin = RenderPassManager::customBinIndex(renderBin);
   // Without its bin the fan falls back to the default bins of its material.
   if (draw.bin == 0)
      Platform::noteMissingName("EncounterLight", "render bin", renderBin);
   return draw;
}

void EncounterLight::debugDraw(bool forced)
{
   DebugDrawer* drawer = DebugDrawer::instance();
   const Point3F c = lightWorld(visibility.centre.x, visibility.centre.y);
   const ColorF green(0.0f, 1.0f, 0.0f, 1.0f);
   const ColorF red(1.0f, 0.0f, 0.0f, 1.0f);
   const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
   for (U32 i = 0; i + 1 < visibility.output.size(); i += 2)
   {
      const Point3F p = lightWorld(visibility.output[i].x, visibility.output[i].y);
      const Point3F q = lightWorld(visibility.output[i + 1].x, visibility.output[i + 1].y);
      drawer->drawLine(c, p, green);
      drawer->drawLine(c, q, green);
      drawer->drawLine(p, q, red);
   }
   const Point3F a = lightWorld(visibility.clipX, visibility.clipY);
   const Point3F b =
       lightWorld(visibility.clipX + visibility.clipWidth, visibility.clipY + visibility.clipHeight);
   // The conversion to world space need not keep the corners in low-to-high order, so growBox
   // sorts them per axis.
   Point3F low = a;
   Point3F high = a;
   growBox(low, high, b);
   drawer->drawBoxEdges(low, high, white);
   if (!forced)
      return;

   char label[64];
   std::snprintf(label, sizeof(label), "%f,%f", F64(position.x), F64(position.y));
   const Point3F at = lightWorld(position.x, position.y);
   drawer->drawLabel(at, label, white);
   // A polar plot of the segments: angle across, distance over the radius up.
   const F32 degrees = 180.0f / F32(M_PI);
   // The plot is 36 wide and 10 high from the light's position. An endpoint at angle 0 and half
   // the radius lands at 18 across and 5 up.
   auto plot = [&](const LightEndpoint& point)
   {
      const F32 d = Point2F(point.x - position.x, point.y - position.y).len();
      const F32 theta = std::atan2(point.y - position.y, point.x - position.x) * degrees;
      return Point3F(at.x + (theta + 180.0f) / 360.0f * 36.0f, at.y + d / radius * 10.0f, at.z);
   };
   // Several endpoints can name the same segment; the set lets each one be plotted once.
   std::unordered_set<S32> drawn;
   for (const LightEndpoint* endpoint : visibility.endpoints)
   {
      if (!drawn.insert(endpoint->segment).second)
         continue;
      const LightSegment& segment = visibility.segments[endpoint->segment];
      const Point3F p = plot(*segment.first);
      const Point3F q = plot(*segment.second);
      // A segment crossing the 180 degree line has ends far apart in the plot: 170 and -170
      // degrees fall at 35 and 1. One straight line would cut across the whole plot, so the end at
      // 1 runs to 0 and the end at 35 to 36.
      if (std::fabs(segment.first->angle - segment.second->angle) > F32(M_PI))
      {
         // Across the plot's seam: each end runs out to the nearer side.
         const Point3F& left = p.x < q.x ? p : q;
         const Point3F& right = p.x < q.x ? q : p;
         drawer->drawLine(left, Point3F(at.x, left.y, at.z), red);
         drawer->drawLine(right, Point3F(at.x + 36.0f, right.y, at.z), white);
      }
      else
         drawer->drawLine(p, q, green);
   }
}
