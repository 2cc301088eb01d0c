// Decorated walls laid from a wall style: a small template whose "tile" repeats along the segment,
// with an optional "join" between tiles and an "endPiece" at each end. The pieces' content is pasted
// turned to the segment, leftover stretches become plain walls, and a navigation zone covers the
// strip.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/wallStrips.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"

#include <cmath>

using LevelGen::flagArg;
using LevelGen::floatArg;

namespace
{
/// More tiles than this in one wall are refused: a huge segment must not stall the generator.
const F64 kMaxTiles = 65536.0;

bool finite(const Point2F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y);
}

// The offset brings the middle of the piece's rectangle to the given point: a piece at (10, 20)
// sized 40 by 10 has its middle at (30, 25), so placing it at (100, 100) moves it by (70, 75).
void placePiece(ScriptEncounter& self, Encounter& style, GameTrigger& piece, const Point2F& at, F32 angle)
{
   const Point2F centre(piece.rect.point.x + piece.rect.extent.x / 2.0f,
                        piece.rect.point.y + piece.rect.extent.y / 2.0f);
   style.pasteTriggerContent(self.getEncounter(), piece, at - centre, true, angle, at, false, "", false, 0.0f, &self,
                             gInternTable->emptyEntry(), false);
}

// Without an edge, settings or nodes, these fillers are centred straight strips that no setting
// leaves out and no joint touches.
void plainWall(ScriptEncounter& self, const Point2F& from, const Point2F& to, bool low, F32 thickness)
{
   LevelGen::addWallBetween(self, from, to, thickness, low, -1, -1, -1, 0, false, nullptr, nullptr, false, false);
}

// Only the tile is required. All checks come before the first paste, so a refused wall leaves
// nothing half built.
void layWallStyleWall(ScriptEncounter& self, Encounter& style, const Point2F& p, const Point2F& q, bool low,
                      F32 thickness, S32 gapMode)
{
   GameTrigger* tile = style.findTrigger("tile");
   if (!tile)
   {
      Con::errorPrintf("addWallStyleWall: couldn't find 'tile' trigger");
      return;
   }
   GameTrigger* join = style.findTrigger("join");
   GameTrigger* endPiece = style.findTrigger("endPiece");
   // Tiles are set 4 closer than they are wide, so neighbours overlap: a tile of 44 advances by
   // 40.
   const F32 step = tile->rect.extent.x - 4.0f;
   // A step of nothing would never advance along the segment.
   if (!(step > 0.0f))
   {
      Con::errorPrintf("addWallStyleWall: tile too small");
      return;
   }
   // A NaN would slip through the tile limit below, since comparing it gives false, and then
   // spread into every position.
   if (!finite(p) || !finite(q) || !std::isfinite(thickness) || !zoneHasFiniteGeometry(*tile) ||
       (join && !zoneHasFiniteGeometry(*join)) || (endPiece && !zoneHasFiniteGeometry(*endPiece)))
   {
      Con::errorPrintf("addWallStyleWall: the segment or a style piece is not finite");
      return;
   }
   const F32 e = endPiece ? endPiece->rect.extent.x - 2.0f : 0.0f;
   Point2F d = q - p;
   const F32 length = d.len();
   d.normalizeGuarded();
   Point2F axis(1.0f, 0.0f);
   Point2F direction = d;
   F32 angle = GameMath::angleBetween2D(axis, direction);
   // The measured angle carries no sign, so directions with negative y are turned the other way:
   // (0, -1) gives -90.
   if (d.y < 0.0f)
      angle = -angle;

   // Turns negative when the end pieces are longer than the segment. Length 30 with e at 20 gives
   // -10, no tiles and gaps of -5, so the end pieces overlap but the last one still ends at q.
   const F32 usable = endPiece ? length - 2.0f * e : length;
   const F64 tiles = std::floor(F64(usable) / F64(step));
   if (tiles > kMaxTiles)
   {
      Con::errorPrintf("addWallStyleWall: too many tiles (%.0f)", tiles);
      return;
   }
   // Converted only after the limit check, which keeps the value within the range of S32.
   const S32 n = tiles > 0.0 ? S32(tiles) : 0;
   // Length 230 with step 40 and no end pieces gives 5 tiles and a rest of 30: 15 at each end in
   // mode 0, all 30 at the start in mode 1, or all at the end in mode 2.
   const F32 rest = usable - F32(n) * step;
   F32 startGap = F32(F64(rest) * 0.5);
   F32 endGap = startGap;
   if (gapMode == 1)
   {
      startGap = rest;
      endGap = 0.0f;
   }
   else if (gapMode == 2)
   {
      startGap = 0.0f;
      endGap = rest;
   }

   Point2F cursor = p;
   if (endPiece)
   {
      cursor += d * (e / 2.0f);
      placePiece(self, style, *endPiece, cursor, angle);
      cursor += d * (e / 2.0f);
   }
   Point2F f = cursor + d * startGap;
   // A gap of 5 or less stays unfilled, but the tiles still begin behind it.
   if (startGap > 5.0f)
      plainWall(self, cursor, f, low, thickness);
   // This join opens the row and the loop adds one after each tile, so n tiles get n + 1 joins;
   // with no tiles a single join remains.
   if (join)
      placePiece(self, style, *join, f, angle);
   for (S32 i = 0; i < n; i++)
   {
      const Point2F next = f + d * step;
      placePiece(self, style, *tile, (f + next) * 0.5f, angle);
      if (join)
         placePiece(self, style, *join, next, angle);
      f = next;
   }
   const Point2F end = f + d * endGap;
   if (endGap > 5.0f)
      plainWall(self, f, end, low, thickness);
   if (endPiece)
      placePiece(self, style, *endPiece, end + d * (e / 2.0f), angle);

   Point2F normal(d.y, -d.x);
   normal.normalizeGuarded();
   // The zone runs from p to q however many tiles fitted, and is 2 wider than the tile is high: a
   // tile of height 10 gives 6 on each side of the line.
   const Point2F h = normal * (tile->rect.extent.y + 2.0f);
   Vector<Point2F> points;
   points.push_back(p - h * 0.5f);
   points.push_back(p + h * 0.5f);
   points.push_back(q + h * 0.5f);
   points.push_back(q - h * 0.5f);
   const String name = String::formatted("navZone*%i", Encounter::nextLevelGenId());
   self.getEncounter()->pushTrigger(new GameTrigger(name.chars(), points));
}
} // namespace

// The fixed count of 10 includes the method name and the object, so scripts pass eight values:
// style, the four coordinates, the low flag, the thickness and the gap mode.
ConsoleMethod(ScriptEncounter, addWallStyleWall, void, 10, 10, "")
{
   // Lives until the method returns, so it spans the reading of the arguments as well as the
   // laying.
   SimFloatEnvironmentScope floats;
   if (!object->getEncounter())
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   ScriptEncounter* style = LevelGen::templateOrComplain("addWallStyleWall", argv[2]);
   if (!style)
      return;
   // A gap mode outside 0 to 2 shares the rest out as mode 0 does.
   const S32 mode = LevelGen::intArg(argv[9]);
   layWallStyleWall(*object, *style->getEncounter(), Point2F(floatArg(argv[3]), floatArg(argv[4])),
                    Point2F(floatArg(argv[5]), floatArg(argv[6])), flagArg(argv[7]), floatArg(argv[8]),
                    mode >= 0 && mode <= 2 ? mode : 0);
}
