// What lies on the two sides of every wall edge of the building (room, foyer, cut-in, another lot,
// the outside) and so which settings group shapes it, then the draws that give the undecided edges
// a door, a window or a plain wall.

#include "game/levelgen/buildingAssembly.h"

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/lot.h"
#include "game/world/angleGeometry.h"
#include "platform/platform.h"

using namespace GameMath;

namespace
{
GameTrigger* zoneHit(const Point2F& point, const Vector<GameTrigger*>& zones)
{
   GameTrigger* found = nullptr;
   return findTriggerContainingPoint(point, zones, &found, nullptr) ? found : nullptr;
}

// A probe outside the cut-in zones passes a null zone; the early return keeps it from matching a
// record that has no zone.
CutInRecord* cutInOfZone(Vector<CutInRecord>& cutIns, const GameTrigger* zone)
{
   if (!zone)
      return nullptr;
   for (CutInRecord& cutIn : cutIns)
      if (cutIn.zone == zone)
         return &cutIn;
   return nullptr;
}

/// What one probe of an edge hits.
struct ProbeSide
{
   bool inRoom = false;
   bool inCut = false;
   bool foyer = false;
   bool ownLot = false;
   bool otherLot = false;
   bool outside = false;
   // Worked out after the lot tests: inRoom, inside the building's zone and with a room record.
   // The type rules read this flag, not inRoom.
   bool room = false;
   bool mp = true;
};

// An edge's type and the probe on its named side: 1 for probe1, 2 for probe2, 0 when neither is
// singled out. A room at probe1 and a foyer at probe2 give WallEdgeFoyer with side 2.
struct TypeRule
{
   S32 type;
   S32 side;
};
} // namespace

// Turns what the two probes of an edge hit into flags and takes the type from the first rule that
// fits. Openings that chance must not decide, at closed rooms and on short edges, are fixed here;
// drawOpenings skips those, so it has to run afterwards.
void BuildingPass::classifyEdges()
{
   for (U32 i = 0; i < state.wallEdges.size(); i++)
   {
      WallEdgeRecord& edge = state.wallEdges[i];
      edge.id = S32(i);
      edge.nodeA = script.registerEndpointNode(edge.a, S32(i));
      edge.nodeB = script.registerEndpointNode(edge.b, S32(i));
      edge.setEnds(edge.a, edge.b);
      // Drawn before anything is decided, so the number of draws here depends on the edge count
      // alone. Putting it behind a condition would shift the random sequence for later draws.
      edge.rnd = Platform::randomUnitFloat();

      const Point2F probes[2] = {edge.probe1, edge.probe2};
      ProbeSide side[2];
      GameTrigger* cutZone[2] = {nullptr, nullptr};
      for (S32 k = 0; k < 2; k++)
      {
         side[k].inRoom = zoneHit(probes[k], state.recurseRoomZones) != nullptr;
         cutZone[k] = zoneHit(probes[k], state.cutInZones);
         side[k].inCut = cutZone[k] != nullptr;
         // The foyer is what remains of the building's zone once rooms and cut-ins are taken out.
         side[k].foyer = !side[k].inRoom && !side[k].inCut && zone.containsPoint(probes[k]);
         side[k].ownLot = (openToOwnLot || wallOwnLot) && ownLot && ownLot->containsPoint(probes[k]) &&
                          !zone.containsPoint(probes[k]);
         side[k].outside = !zone.containsPoint(probes[k]);
         if (!mpGenLots.empty())
            side[k].mp = zoneHit(probes[k], mpGenLots) != nullptr;
      }
      // With both probes in cut-ins, the one at probe1 is kept.
      edge.cutIn = cutInOfZone(state.cutIns, cutZone[0] ? cutZone[0] : cutZone[1]);
      edge.facesOwnLot = side[0].ownLot || side[1].ownLot;
      // At most one side becomes the other lot: probe2 is tested only when probe1 is not on one.
      // Clearing inRoom keeps a room zone that reaches into that lot from counting as a room.
      side[0].otherLot = side[0].ownLot || (!side[0].foyer && zoneHit(probes[0], state.otherLotZones));
      if (side[0].otherLot)
         side[0].inRoom = false;
      else
      {
         side[1].otherLot = side[1].ownLot || (!side[1].foyer && zoneHit(probes[1], state.otherLotZones));
         if (side[1].otherLot)
            side[1].inRoom = false;
      }
      for (ProbeSide& s : side)
         s.room = s.inRoom && !s.outside;

      edge.room1 = LevelGen::roomRecordAt(state, edge.probe1);
      edge.room2 = LevelGen::roomRecordAt(state, edge.probe2);
      const S32 rooms[2] = {edge.room1, edge.room2};
      for (S32 k = 0; k < 2; k++)
      {
         // A negative index means no room record. A record that is found lists the edge even if
         // the side does not count as a room.
         if (rooms[k] < 0)
            side[k].room = false;
         else
            state.roomRecords[U32(rooms[k])].addEdge(S32(i));
      }

      const ProbeSide& p1 = side[0];
      const ProbeSide& p2 = side[1];
      const bool enclosed = edge.cutIn && edge.cutIn->enclosed;
      // The order of the rules matters because the flags overlap. A probe on a neighbouring lot
      // beyond the zone is both otherLot and outside, so the border rule must come before the
      // external one.
      TypeRule rule = {WallEdgeFoyerFoyer, 0};
      bool roadSide = false;
      if (p1.room && p2.room)
         rule = {WallEdgeInternal, 0};
      else if ((p1.foyer && p2.room) || (p2.foyer && p1.room))
         rule = {WallEdgeFoyer, p1.foyer ? 1 : 2};
      else if ((p1.room && p2.otherLot) || (p2.room && p1.otherLot))
         rule = {WallEdgeBorder, p1.otherLot ? 1 : 2};
      else if ((p1.room && p2.outside) || (p2.room && p1.outside))
      {
         rule = {WallEdgeExternal, p1.outside ? 1 : 2};
         roadSide = true;
      }
      else if ((p1.foyer && p2.otherLot) || (p2.foyer && p1.otherLot))
         rule = {WallEdgeFoyerBorder, p1.otherLot ? 1 : 2};
      else if (p1.foyer && p2.foyer)
         rule = {WallEdgeFoyerFoyer, 0};
      else if ((p1.foyer && p2.outside) || (p2.foyer && p1.outside))
      {
         rule = {WallEdgeFoyerExternal, p1.outside ? 1 : 2};
         roadSide = true;
      }
      else if ((p1.inCut && p2.room) || (p2.inCut && p1.room))
         rule = {enclosed ? WallEdgeRoomInternalCutIn : WallEdgeRoomCutIn, p1.inCut ? 1 : 2};
      else if ((p1.inCut && p2.foyer) || (p2.inCut && p1.foyer))
         rule = {enclosed ? WallEdgeInternalCutInFoyer : WallEdgeCutInFoyer, p1.inCut ? 1 : 2};
      else if ((p1.inCut && p2.otherLot) || (p2.inCut && p1.otherLot))
         rule = {WallEdgeCutInBorder, p1.otherLot ? 1 : 2};
      else if (p1.inCut && p2.inCut)
         rule = {WallEdgeCutInCutIn, 0};
      else if ((p1.inCut && p2.outside) || (p2.inCut && p1.outside))
      {
         rule = {WallEdgeCutInExternal, p1.outside ? 1 : 2};
         roadSide = true;
      }
      // An edge matching no rule keeps the no-wall type and no side.
      edge.type = rule.type;
      edge.side = rule.side;
      if (roadSide)
         edge.facesRoad = zoneHit(rule.side == 1 ? edge.probe1 : edge.probe2, roads) != nullptr;
      // This compares positions in the enum: a type placed before WallEdgeRoomCutIn loses its
      // cut-in here. The enclosed flag was read earlier for that reason.
      if (edge.type < WallEdgeRoomCutIn)
         edge.cutIn = nullptr;

      // Two closed rooms get no opening at all; this is tested first, since the last branch would
      // give the edge a thick wall.
      auto closedAt = [&](S32 index) { return index >= 0 && state.roomRecords[U32(index)].closed; };
      if (p1.room && p2.room && closedAt(edge.room1) && closedAt(edge.room2))
         edge.opening = OpeningNone;
      else if (settings.useMPLotWeirdness && !mpGenLots.empty() &&
               ((p1.room && closedAt(edge.room1) && !p2.mp) || (p2.room && closedAt(edge.room2) && !p1.mp)))
         edge.opening = OpeningNone;
      else if ((p1.room && closedAt(edge.room1)) || (p2.room && closedAt(edge.room2)))
         edge.opening = OpeningThickWall;

      if (edge.type == WallEdgeBorder || edge.type == WallEdgeFoyerBorder || edge.type == WallEdgeCutInBorder)
      {
         if (openToOwnLot && edge.facesOwnLot)
            edge.drawDisabled = true;
         else if (!(wallOwnLot && edge.facesOwnLot) && lot)
         {
            bool nearEnd = false;
            S32 k = zone.nearestEdgeIndex(edge.mid, nearEnd);
            // The lot counts its edges the other way round: with 4 outline edges, index 0 becomes
            // 3 and 1 becomes 2.
            if (lot->outlineReversed)
               k = S32(zone.outline.size()) - 1 - k;
            if (edge.type != WallEdgeBorder)
            {
               if (ownLot && ownLot->containsPoint(edge.probe1) && ownLot->containsPoint(edge.probe2))
               {
                  // With both probes on the own lot the direction from a to b decides: heading 90
                  // is not drawn, heading 200 is.
                  const F32 heading = headingOf(edge.b - edge.a);
                  edge.drawDisabled = heading >= 0.0f && heading <= 189.0f;
               }
               else if (k >= 0 && k < Lot::MaxVerts)
                  edge.drawDisabled = !lot->renderEdgeWallForLevelGen[k];
            }
         }
      }

      // Comes last so that it overrides the closed-room results above. An edge of exactly the
      // minimum length is not too short.
      if (settings.minEdgeLengthForDoorOrWindow > edge.length)
      {
         edge.tooShort = true;
         edge.opening = OpeningWall;
      }
   }
}

// Gives each edge that is still undecided a door, a window or a plain wall from one random number.
void BuildingPass::drawOpenings()
{
   for (WallEdgeRecord& edge : state.wallEdges)
   {
      if (edge.tooShort || edge.opening != OpeningUndecided)
         continue;
      const S32 group = LevelGen::settingsGroupOfEdgeType(edge.type);
      // A type without a settings group has both chances at 0 and so ends as a plain wall.
      const F32 doorChance = group >= 0 ? settings.wallKinds[group].doorChance : 0.0f;
      const F32 windowChance = group >= 0 ? settings.wallKinds[group].windowChance : 0.0f;
      const bool roadFront = edge.type == WallEdgeExternal && edge.facesRoad;
      if (roadFront && edge.length > 50.0f)
         noLongRoadFront = false;
      // Edges of 50 or less use up no random number and stay undecided.
      if (edge.length <= 50.0f)
         continue;
      // One number covers all three outcomes. With a door chance of 0.2 and a window chance of
      // 0.3, 0.1 gives a door, 0.4 a window and 0.7 a wall.
      const F32 r = Platform::randomUnitFloat();
      if (r < doorChance)
      {
         edge.opening = OpeningDoor;
         if (roadFront)
         {
            // With the limit on, a road door drawn after the third becomes a plain wall, not a
            // window, and is not counted.
            if (script.useMaxExteriorDoors && roadDoors >= 3)
               edge.opening = OpeningWall;
            else
               roadDoors++;
         }
      }
      else
         edge.opening = r < doorChance + windowChance ? OpeningWindow : OpeningWall;
   }
}
