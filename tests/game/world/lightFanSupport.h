#pragma once

// Reading a light's visibility output as the fan it draws: whether a point of the game plane is lit.

#include "game/world/lightVisibility.h"

#include <cmath>

namespace LightTest
{
/// Whether the point lies in a fan triangle (centre, P, Q) or within 'slack' game units of one: the
/// rays between neighbouring triangles are shared, so a point on one belongs to either.
inline bool fanCovers(const LightVisibility& visibility, const Point2F& point, F32 slack = 1e-3f)
{
   const Point2F c = visibility.centre;
   for (U32 i = 0; i + 1 < visibility.output.size(); i += 2)
   {
      const Point2F corners[3] = {c, Point2F(visibility.output[i].x, visibility.output[i].y),
                                  Point2F(visibility.output[i + 1].x, visibility.output[i + 1].y)};
      const F32 area =
          (corners[1].x - c.x) * (corners[2].y - c.y) - (corners[1].y - c.y) * (corners[2].x - c.x);
      if (area == 0.0f)
         continue;
      bool inside = true;
      for (U32 k = 0; k < 3 && inside; k++)
      {
         const Point2F& a = corners[k];
         const Point2F& b = corners[(k + 1) % 3];
         const F32 length = (b - a).len();
         const F32 side =
             ((b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x)) * (area > 0 ? 1 : -1);
         inside = length > 0.0f && side >= -slack * length;
      }
      if (inside)
         return true;
   }
   return false;
}

/// The wall outline of an axis-aligned box, counter-clockwise as the y-up plane shows it, so that
/// every edge's outward perpendicular faces away from the box.
inline void addBoxOutline(Vector<OutlineEdge>& edges, F32 x0, F32 y0, F32 x1, F32 y1, bool low = false)
{
   const Point2F corners[4] = {Point2F(x0, y0), Point2F(x1, y0), Point2F(x1, y1), Point2F(x0, y1)};
   for (U32 k = 0; k < 4; k++)
   {
      OutlineEdge edge;
      edge.start = corners[k];
      edge.end = corners[(k + 1) % 4];
      edge.start2 = edge.start;
      edge.end2 = edge.end;
      edge.lowWall = low ? 1 : 0;
      edges.push_back(edge);
   }
}

} // namespace LightTest
