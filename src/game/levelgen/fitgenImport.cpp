// Importing a fitgen template into a building lot: the template's pieces are turned so that one of
// their edges runs along an edge of the lot (the roadside edge, the lot's long edges, or any edge for
// floating pieces), tested against the lot and the level's dontPasteHere zones, and pasted. Around
// each placed piece the import leaves the zones later steps respect.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/util/str.h"
#include "game/encounter/contentPaste.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "math/mRandom.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

using LevelGen::floatArg;

namespace
{
// Upper limit for the candidate list in placeFloating. At 50 units between points it admits 256 by
// 256 of them, as for a lot 12750 units square.
const S32 kMaxGridPoints = 65536;
const Point2F kDirections[4] = {Point2F(0.0f, -1.0f), Point2F(1.0f, 0.0f), Point2F(0.0f, 1.0f), Point2F(-1.0f, 0.0f)};
// The index picks an entry from the lot's edge list in run, not a compass side of the lot: the
// first family goes to the first edge of that list, whichever way that edge faces.
const char* const kEdgeFamilies[4] = {"fitGen_north", "fitGen_east", "fitGen_south", "fitGen_west"};

bool beginsWithNoCase(const char* name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

Point2F boxCentre(const RectF& r)
{
   return Point2F(r.point.x + r.extent.x / 2.0f, r.point.y + r.extent.y / 2.0f);
}

// A new id is drawn on each call, so a name that is needed again has to be kept in a variable and
// not formatted a second time.
String numbered(const char* format)
{
   return String::formatted(format, Encounter::nextLevelGenId());
}

/// The zones of the fitgen template with the prefix, in list order; pieces whose geometry is not
/// finite are passed over with a line naming them.
Vector<GameTrigger*> pieces(const Encounter& fitgen, const char* prefix)
{
   Vector<GameTrigger*> found;
   for (GameTrigger* zone : fitgen.triggers)
   {
      if (!beginsWithNoCase(zone->name, prefix))
         continue;
      if (zoneHasFiniteGeometry(*zone))
         found.push_back(zone);
      else
         Con::errorPrintf("importFitgenV2: piece %s has no finite geometry, passed over", zone->name);
   }
   return found;
}

/// Longest edge first; equal lengths keep list order.
void sortLongestFirst(Vector<GameTrigger*>& zones)
{
   std::stable_sort(zones.begin(), zones.end(), [](const GameTrigger* a, const GameTrigger* b) {
      return a->getLongestEdgeLength() > b->getLongestEdgeLength();
   });
}

/// How a piece edge a-b is laid onto a target edge p-q: centred on the target edge, turned by 'turn'
/// about newCentre after the move by 'offset'.
struct EdgeFit
{
   F32 turn = 0.0f;
   Point2F offset;
   Point2F newCentre;
   Point2F gapStart;
   Point2F gapEnd;
   F32 pieceLength = 0.0f;
   F32 targetLength = 0.0f;

   EdgeFit(const GameTrigger& piece, const Point2F& a, const Point2F& b, const Point2F& p, const Point2F& q)
   {
      Point2F u = b - a;
      pieceLength = u.len();
      // The length is read before normalizing, which would leave a vector of length 1.
      u.normalizeGuarded();
      Point2F v = q - p;
      targetLength = v.len();
      v.normalizeGuarded();
      const Point2F mid = p + (q - p) * 0.5f;
      // The gap is the stretch the piece covers, centred on the target edge. A piece edge of 40 on
      // a target from (100,100) to (100,200) has its middle at (100,150) and covers (100,130) to
      // (100,170).
      gapStart = mid - v * (pieceLength / 2.0f);
      gapEnd = mid + v * (pieceLength / 2.0f);
      turn = GameMath::headingDelta(u, v);
      const Point2F c = boxCentre(piece.rect);
      // The vector from the edge start to the box centre is turned with the piece and set down at
      // gapStart; the turn is in degrees and becomes radians here. With a box of 40 by 20 at the
      // origin, its edge from (0,0) to (40,0) and the target above, (20,10) turns into (-10,20),
      // so the new centre is (90,150) and the offset (70,140).
      newCentre = gapStart + GameMath::rotatePoint2(c - a, turn * 3.1415927f / 180.0f);
      offset = newCentre - c;
   }

   /// A copy of the piece moved and turned as it would be placed.
   std::unique_ptr<GameTrigger> testCopy(const GameTrigger& piece, const char* name) const
   {
      std::unique_ptr<GameTrigger> copy(new GameTrigger(name, piece));
      // The move brings the box centre to newCentre, and the turn about that point then leaves it
      // there. Turning first would swing the piece around a point it has not reached yet.
      copy->moveBy(offset);
      copy->rotateAbout(newCentre, turn, false, 1.0f);
      return copy;
   }
};

/// One import's level, template and lot; every script callback is followed by a check that they
/// are all still there.
struct FitgenImport
{
   ScriptEncounter& self;
   Encounter& encounter;
   Encounter& fitgen;
   // The lot is kept by serial and looked up when needed, because a script callback may delete it
   // and leave a pointer dangling.
   S32 targetSerial;
   bool plain;
   WeakRefPtr<ScriptEncounter> selfAlive;
   WeakRefPtr<ScriptEncounter> fitgenAlive;

   FitgenImport(ScriptEncounter& script, ScriptEncounter& fitgenScript, const GameTrigger& target, bool plainFlag)
       : self(script), encounter(*script.getEncounter()), fitgen(*fitgenScript.getEncounter()),
         targetSerial(target.serial), plain(plainFlag), selfAlive(&script), fitgenAlive(&fitgenScript)
   {
   }

   GameTrigger* target() const { return encounter.findTriggerBySerial(targetSerial); }
   // The order matters: the weak references are tested before they are followed, and the lot is
   // looked up last, when the level is known to be the same one. A script object that has loaded
   // another encounter also fails, since the references held here belong to the old one.
   bool stillValid() const
   {
      return selfAlive && fitgenAlive && selfAlive->getEncounter() == &encounter &&
             fitgenAlive->getEncounter() == &fitgen && target();
   }

   S32 paste(GameTrigger& piece, const Point2F& offset, F32 turn, const Point2F& pivot, bool copySource,
             const char* copyName)
   {
      return fitgen.pasteTriggerContent(&encounter, piece, offset, true, turn, pivot, copySource, copyName, false,
                                        0.0f, &self, piece.name, false);
   }

   /// "fillSubGenZone" for each sub-generation zone the last paste placed; false when a callback took
   /// the import's level, template or lot away.
   bool fillPastedSubGenZones()
   {
      // The list is copied because a callback may paste content itself and so change the record
      // being walked. Serials are resolved one by one, as an earlier callback may have deleted a
      // later zone.
      const Vector<S32> placed = self.pasteRecords.lastPastedTriggers;
      for (S32 serial : placed)
      {
         GameTrigger* zone = encounter.findTriggerBySerial(serial);
         if (!zone || !zone->isSubGenZone)
            continue;
         const String name(zone->name);
         const char* argv[] = {"fillSubGenZone", self.getIdString(), name.chars()};
         Con::executeFunction(3, argv);
         // Checked after each callback, since the next round reads the level again.
         if (!stillValid())
         {
            Con::errorPrintf("importFitgenV2: the level, template or lot went away during a script callback");
            return false;
         }
      }
      return true;
   }

   /// Appends a clone of the zone of that exact name under the new name, when the zone exists.
   void cloneNamed(const char* from, const char* name)
   {
      if (GameTrigger* zone = encounter.findTrigger(from))
         encounter.pushTrigger(zone->cloneAs(name));
   }

   /// Marks the units pasted from the piece that belong outside the city as deployed.
   void deployUncityUnits(const GameTrigger& piece, bool print)
   {
      // Units are matched by the piece's name among their zone tags, so units from an earlier
      // paste of the same piece match too; setting their flag again changes nothing.
      for (UnitEntry* entry : encounter.unitEntries)
      {
         if (!entry->unit)
            continue;
         bool tagged = false;
         // Both are string table entries, so comparing the pointers compares the names.
         for (StringTableEntry tag : entry->zoneTags)
            if (tag == piece.name)
            {
               tagged = true;
               break;
            }
         if (!tagged)
            continue;
         if (print)
            Con::errorPrintf("%s", entry->unit->nameString ? entry->unit->nameString : "");
         if (entry->unit->uncity)
            entry->flagB = 1;
      }
   }

   // Lays the piece on the edge and returns true once it is pasted. False has two meanings, no fit
   // or something lost in a callback, so the caller has to ask stillValid() before going on.
   bool placeOnEdge(const TriggerEdge& targetEdge, GameTrigger& piece, const TriggerEdge& pieceEdge,
                    bool excludeBorder, bool force)
   {
      const EdgeFit fit(piece, pieceEdge.start, pieceEdge.end, targetEdge.start, targetEdge.end);
      {
         std::unique_ptr<GameTrigger> test = fit.testCopy(piece, "tamblin");
         // 'force' skips both tests, the no-paste zones and the containment in the lot. The trial
         // copy is not added to the encounter and is gone before the paste.
         if (!force && (encounter.triggerInNoPasteZone(*test) || !target()->containsTrigger(*test)))
            return false;
      }
      // The name is kept because the pasted copy is found by it below. A plain import uses
      // "pastedFitGen" directly; otherwise a clone gets that prefix, so importFitGenV2 finds the
      // piece in both cases.
      const String copyName = plain ? String("pastedFitGen") : numbered("tempDuringFitgenLOL*%i");
      paste(piece, fit.offset, fit.turn, fit.newCentre, true, copyName.chars());
      S32 dontSerial = -1;
      if (!plain)
      {
         // The sub-generation zones are filled before the piece gets its dontPasteHere zone, so
         // that new zone cannot turn away what the callbacks place.
         if (!fillPastedSubGenZones())
            return false;
         const String dontName = numbered("dontPasteHere*fromFitgen*%i");
         // Looked up by name after the callbacks, since they may have removed the copy. Without it
         // the piece gets none of the marker zones.
         if (GameTrigger* temp = encounter.findTrigger(copyName.chars()))
         {
            GameTrigger* dont = new GameTrigger(dontName.chars(), *temp);
            encounter.pushTrigger(dont);
            dontSerial = dont->serial;
            encounter.pushTrigger(temp->cloneAs(numbered("pastedFitGen*%i").chars()));
         }
      }
      deployUncityUnits(piece, false);
      if (!plain)
      {
         const String noRecurse = numbered("noRecurseHere*fromFitgen*%i");
         const String noCivs = numbered("noCivsHerePlease*fromFitgen*%i");
         if (GameTrigger* dont = encounter.findTriggerBySerial(dontSerial))
         {
            encounter.pushTrigger(dont->cloneAs(noRecurse.chars()));
            encounter.pushTrigger(dont->cloneAs(noCivs.chars()));
         }
      }
      // A piece as long as the edge or longer leaves no border beside it, so nothing is recorded.
      // A piece of 40 on an edge of 100 records the gap from 30 to 70, under the start point of
      // the edge.
      if (excludeBorder && fit.pieceLength < fit.targetLength)
      {
         SplitUpBorderEntry entry;
         entry.key = targetEdge.start;
         entry.gapStart = fit.gapStart;
         entry.gapEnd = fit.gapEnd;
         levelGenStateOf(self).splitUpBorderEntries.push_back(entry);
      }
      return true;
   }

   // The edges give just the turn, the heading from the piece's edge to the target's; their
   // positions play no part. The place itself is drawn from a grid over the lot.
   bool placeFloating(const TriggerEdge& targetEdge, GameTrigger& piece, const TriggerEdge& pieceEdge)
   {
      Point2F u = pieceEdge.end - pieceEdge.start;
      u.normalizeGuarded();
      Point2F v = targetEdge.end - targetEdge.start;
      v.normalizeGuarded();
      const F32 turn = GameMath::headingDelta(u, v);
      GameTrigger work("", piece);
      work.rotateAboutBoxCentre(turn);
      // Vector from the box centre to the zone's offset after the turn. Adding it to a grid point
      // puts the box centre on that point: with offset (100,100) and centre (120,110) it is
      // (-20,-10), so point (500,500) gives offset (480,490).
      const Point2F k = work.offset - boxCentre(work.rect);

      // Collected once, which is enough because no paste and no callback happens until a point has
      // been chosen.
      Vector<GameTrigger*> keepOut;
      for (GameTrigger* zone : encounter.triggers)
         if (zone->dontPasteHere)
            keepOut.push_back(zone);

      GameTrigger& lot = *target();
      const RectF& r = lot.rect;
      // Counted in double precision before the list is built, so a huge or non-finite lot is
      // refused without filling memory. A lot of 120 by 60 gives 3 times 2, that is 6 points.
      const F64 count = (std::floor(F64(r.extent.x) / 50.0) + 1.0) * (std::floor(F64(r.extent.y) / 50.0) + 1.0);
      if (!std::isfinite(count) || count > F64(kMaxGridPoints))
      {
         Con::errorPrintf("importFitgenZone: placement grid over %s too large", lot.name);
         return false;
      }
      Vector<Point2F> candidates;
      for (F32 x = r.point.x; x <= r.point.x + r.extent.x; x += 50.0f)
         for (F32 y = r.point.y; y <= r.point.y + r.extent.y; y += 50.0f)
            candidates.push_back(Point2F(x, y));
      bool accepted = false;
      Point2F point;
      while (!candidates.empty())
      {
         const U32 n = candidates.size();
         const U32 index = globalRandomGenerator.next31() % n;
         point = candidates[index];
         // Points are drawn without being put back, so each is tried at most once and the loop
         // ends.
         candidates.erase(index);
         // The last candidate is the box centre, taken even over a dontPasteHere zone.
         const bool last = n == 1;
         if (last)
            point = boxCentre(r);
         work.offset = point + k;
         work.rebuildVolume();
         bool clear = true;
         if (!last)
            for (const GameTrigger* zone : keepOut)
               if (zone->overlapsTrigger(work))
               {
                  clear = false;
                  break;
               }
         // Containment in the lot is required of the last candidate too; only the keep-out test is
         // waived for it.
         if (lot.containsTrigger(work) && clear)
         {
            accepted = true;
            break;
         }
      }
      if (!accepted)
         return false;

      // The paste repeats the trial from the untouched piece: its box centre moves to the point
      // and the turn is made about that point.
      const Point2F offset = point - boxCentre(piece.rect);
      const String copyName = plain ? String("") : numbered("tempDuringFitgenLOL*%i");
      paste(piece, offset, turn, point, !plain, copyName.chars());
      // In a plain import this name stays, so the clones below find nothing unless the level has a
      // zone called that.
      String reference("ohDear");
      if (!plain)
      {
         if (!fillPastedSubGenZones())
            return false;
         reference = numbered("dontPasteHere*fromFitgen*%i");
         if (GameTrigger* temp = encounter.findTrigger(copyName.chars()))
            encounter.pushTrigger(new GameTrigger(reference.chars(), *temp));
      }
      deployUncityUnits(piece, true);
      if (!plain)
         cloneNamed(reference.chars(), numbered("noRecurseHere*fromFitgen*%i").chars());
      const String noCivs = numbered("noCivsHerePlease*fromFitgen*%i");
      cloneNamed(reference.chars(), noCivs.chars());
      const String pasted = numbered("pastedFitGen*%i");
      cloneNamed(reference.chars(), pasted.chars());
      return true;
   }

   // The roadside piece goes first, then one piece of each family along the lot's edges, then the
   // floating pieces together with a leftover from each family that found no place.
   void run(const Point2F& side)
   {
      Vector<GameTrigger*> roadside = pieces(fitgen, "fitgen_roadsideLong");
      if (!roadside.empty())
      {
         // Just the first roadside piece is used, with its edge on the (0,-1) side laid against
         // the lot's edge.
         GameTrigger& piece = *roadside[0];
         const TriggerEdge candidate = target()->edgeOnSide(side);
         const TriggerEdge pieceEdge = piece.edgeOnSide(kDirections[0]);
         // The lot's edge on the side is the one candidate, and the roadside piece goes there whatever
         // it covers.
         placeOnEdge(candidate, piece, pieceEdge, std::strstr(piece.name, "exclude_border") != nullptr, true);
         if (!stillValid())
            return;
      }

      Vector<GameTrigger*> floating = pieces(fitgen, "fitGen_floating");
      Vector<TriggerEdge> edges;
      target()->calcFourLongestEdges(edges, false, 0, encounter);
      Vector<Point2F> directions;
      // A piece that is placed uses up its direction, so later families turn another side of
      // theirs to the lot.
      for (const Point2F& d : kDirections)
         directions.push_back(d);

      for (S32 family = 0; family < 4 && !edges.empty(); family++)
      {
         // With fewer than four edges the remaining families share the last one: with three edges,
         // the fourth family goes to the third edge again.
         const TriggerEdge targetEdge = family < S32(edges.size()) ? edges[U32(family)] : edges.last();
         const F32 targetLength = (targetEdge.end - targetEdge.start).len();
         Vector<GameTrigger*> zones = pieces(fitgen, kEdgeFamilies[family]);
         sortLongestFirst(zones);
         bool placed = false;
         // For one direction the pieces are tried from the longest down before the next direction
         // is looked at, so a short piece in an early direction beats a long one in a later
         // direction.
         for (U32 d = 0; d < directions.size() && !placed; d++)
            for (GameTrigger* zone : zones)
            {
               const TriggerEdge pieceEdge = zone->edgeOnSide(directions[d]);
               // The piece's edge must be strictly shorter than the target. Written as a negated
               // comparison, the test also passes over a length that is not a number.
               if (!((pieceEdge.end - pieceEdge.start).len() < targetLength))
                  continue;
               const bool done = placeOnEdge(targetEdge, *zone, pieceEdge,
                                             std::strstr(zone->name, "exclude_border") != nullptr, false);
               if (!stillValid())
                  return;
               if (done)
               {
                  // The index is not used again after the erase: the break leaves the inner loop
                  // and 'placed' ends the outer one.
                  directions.erase(d);
                  placed = true;
                  break;
               }
            }
         // After the sort the last zone is the one with the shortest longest edge, the easiest of
         // the family to fit elsewhere.
         if (!placed && !zones.empty())
            floating.push_back(zones.last());
      }

      // Large pieces go first, while there is still room for them.
      sortLongestFirst(floating);
      for (GameTrigger* piece : floating)
      {
         // No edge or no direction left: the piece is left out rather than drawn from an empty range.
         if (edges.empty() || directions.empty())
            continue;
         const S32 e = Platform::randomIntBetween(0, S32(edges.size()) - 1);
         const S32 d = Platform::randomIntBetween(0, S32(directions.size()) - 1);
         bool done = placeFloating(edges[U32(e)], *piece, piece->edgeOnSide(directions[U32(d)]));
         if (!stillValid())
            return;
         // If the random pair fails, the pairs are tried in order until one succeeds. Each try
         // searches the lot's grid anew, and a success does not use up the direction here.
         for (U32 i = 0; i < edges.size() && !done; i++)
            for (U32 j = 0; j < directions.size() && !done; j++)
            {
               done = placeFloating(edges[i], *piece, piece->edgeOnSide(directions[j]));
               if (!stillValid())
                  return;
            }
      }
   }
};

} // namespace

// Arguments are the lot's name prefix, the template, the plain flag and the two components of the
// roadside direction. An early exit on an error returns true, so true does not prove that a piece
// was placed.
ConsoleMethod(ScriptEncounter, importFitGenV2, bool, 7, 7, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("importFitgenV2: No encounter loaded");
      return true;
   }
   ScriptEncounter* fitgen = LevelGen::templateOrComplain("importFitgenV2", argv[3]);
   if (!fitgen)
      return true;
   GameTrigger* target = encounter->findTriggerWithPrefix(argv[2]);
   if (!target)
   {
      Con::errorPrintf("importFitgenZone: No trigger named: %s", argv[2]);
      return true;
   }
   FitgenImport import(*object, *fitgen, *target, LevelGen::flagArg(argv[4]));
   import.run(Point2F(floatArg(argv[5]), floatArg(argv[6])));
   // The caller may be gone after a callback: nothing more is read from it then.
   if (!import.stillValid())
      return false;
   Vector<GameTrigger*> pasted;
   encounter->findTriggersWithPrefix("pastedFitGen", pasted);
   // The lot is fetched again by serial because the pointer from before the import may be stale
   // after a callback.
   GameTrigger* lot = import.target();
   for (const GameTrigger* zone : pasted)
      if (!lot->containsTrigger(*zone))
         return false;
   return true;
}

// One placement attempt with both edges passed as coordinates: the target edge in arguments 2 to 5
// and the piece's in 8 to 11. The piece is found by prefix in the template, the lot by prefix in
// the level.
ConsoleMethod(ScriptEncounter, importFloatingFitgenZone, void, 13, 13, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("importFitgenZone: No encounter loaded");
      return;
   }
   ScriptEncounter* fitgen = LevelGen::templateOrComplain("importFitgenZone", argv[6]);
   if (!fitgen)
      return;
   GameTrigger* target = encounter->findTriggerWithPrefix(argv[12]);
   // The piece is looked up once the lot is known, so a null piece covers both failures and the
   // message names the one that was missing.
   GameTrigger* piece = target ? fitgen->getEncounter()->findTriggerWithPrefix(argv[7]) : nullptr;
   if (!piece)
   {
      Con::errorPrintf("importFitgenZone: No trigger named: %s", target ? argv[7] : argv[12]);
      return;
   }
   TriggerEdge targetEdge;
   targetEdge.start.set(floatArg(argv[2]), floatArg(argv[3]));
   targetEdge.end.set(floatArg(argv[4]), floatArg(argv[5]));
   TriggerEdge pieceEdge;
   pieceEdge.start.set(floatArg(argv[8]), floatArg(argv[9]));
   pieceEdge.end.set(floatArg(argv[10]), floatArg(argv[11]));
   FitgenImport import(*object, *fitgen, *target, false);
   import.placeFloating(targetEdge, *piece, pieceEdge);
}
