// Lights for the generated rooms: each open room picks one of the settings' room profiles by chance
// and gets its lights along its walls or at its centre; then qualifying outside corners of every
// room may get a corner light from the corner profiles.

#include "game/levelgen/roomLighting.h"

#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/roomLightProfile.h"
#include "game/world/angleGeometry.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "platform/platform.h"

#include <cmath>
#include <cstring>

namespace
{
/// The profiles in use: from the first entry up to the first empty one.
Vector<RoomLightProfile*> profilesOf(const LevelGenSettings& settings, bool corner)
{
   // List order is kept, and it matters: both passes walk the profiles in turn, and the room pass
   // falls back on the first that fits.
   Vector<RoomLightProfile*> out;
   for (RoomLightProfile* profile : settings.roomLightProfiles)
   {
      if (!profile)
         break;
      if (profile->isOutsideCornerLight == corner)
         out.push_back(profile);
   }
   return out;
}

// Both bounds are inclusive and count only above zero, so the defaults of -1 accept every size.
// With bounds of 100 and 300, sizes 100 and 300 fit and 301 does not.
bool fitsRoom(const RoomLightProfile& profile, F32 size)
{
   if (profile.minRoomSize > 0.0f && profile.minRoomSize > size)
      return false;
   return !(profile.maxRoomSize > 0.0f && size > profile.maxRoomSize);
}

// Needs an encounter that has a terrain, since the new light is handed to the terrain's list.
// Brightness is interpolated between the profile's bounds: with 200 and 250, a draw of 0.5 gives
// 225.
void addLight(Encounter& encounter, const RoomLightProfile& profile, const Point2F& at, F32 roomSize)
{
   const F32 brightness =
       Platform::randomUnitFloat() * (profile.maxLightBrightness - profile.minLightBrightness) +
       profile.minLightBrightness;
   // Drawn even when the range comes from the room size, so each light uses two random numbers
   // whichever way its range is set.
   const F32 u = Platform::randomUnitFloat();
   // With a modifier of 0.5, a room size of 400 gives a range of 200, and minLightRange and
   // maxLightRange are not consulted.
   const F32 range = profile.lightRangeRoomSizeModifier > 0.0f
                         ? profile.lightRangeRoomSizeModifier * roomSize
                         : u * (profile.maxLightRange - profile.minLightRange) + profile.minLightRange;
   EncounterLight* light = new EncounterLight();
   light->material = profile.material;
   light->setPosition(at);
   light->brightness = brightness;
   light->radius = range;
   light->castsShadows = profile.castsShadows;
   encounter.terrain->lights.push_back(light);
}

// The match is exact, including case, and a null type matches nothing.
bool isType(StringTableEntry type, const char* name)
{
   return type && std::strcmp(type, name) == 0;
}

} // namespace

namespace LevelGen
{
// Draws without replacement by removing each pick from a working copy, so the caller's list stays
// intact. Asking for 5 out of 3 candidates yields all 3, and a k of zero or less yields none.
// Picks are appended to whatever out already holds.
void pickRandomSubset(const Vector<S32>& candidates, S32 k, Vector<S32>& out)
{
   Vector<S32> work = candidates;
   S32 added = 0;
   while (!work.empty() && added < k)
   {
      const S32 i = Platform::randomIntBetween(0, S32(work.size()) - 1);
      out.push_back(work[U32(i)]);
      work.erase(U32(i));
      added++;
   }
}

// The light count is drawn before the zone and the type are looked at, so a room without a zone
// still uses that draw. Only "edge" uses the count; "central" adds a single light, and any other
// type adds none.
void placeRoomLights(ScriptEncounter& script, const ComplexRoomRecord& room, const RoomLightProfile& profile,
                     const LevelGenSettings&)
{
   ComplexRecurseState& state = complexRecurseStateOf(script);
   Encounter& encounter = *script.getEncounter();
   // A range with min above max would be drawn from outside it: min is used without a draw.
   const S32 count = profile.minNLights > profile.maxNLights
                         ? profile.minNLights
                         : Platform::randomIntBetween(profile.minNLights, profile.maxNLights);
   if (!room.zone)
      return;
   if (isType(profile.lightingType, "edge"))
   {
      Vector<S32> candidates;
      // Ids that are negative or past the end of wallEdges are dropped here, because the chosen
      // ones index that list directly below.
      for (S32 i = 0; i < room.edgeCount; i++)
         if (room.edgeIds[i] >= 0 && U32(room.edgeIds[i]) < state.wallEdges.size())
            candidates.push_back(room.edgeIds[i]);
      Vector<S32> chosen;
      pickRandomSubset(candidates, std::min(count, room.edgeCount), chosen);
      for (S32 id : chosen)
      {
         const WallEdgeRecord& edge = state.wallEdges[U32(id)];
         // Picks the probe that lies in this room, so the light is moved from the wall's middle
         // into the room and not to the other side. When probe1 is outside the room, probe2 is
         // taken without a test.
         const Point2F p = room.zone->containsPoint(edge.probe1) ? edge.probe1 : edge.probe2;
         Point2F toward = p - edge.mid;
         toward.normalizeGuarded();
         addLight(encounter, profile, edge.mid + toward * profile.lightDistFromWall, room.longestEdge);
      }
   }
   else if (isType(profile.lightingType, "central"))
   {
      const Point2F mean = averagePoint2D(room.zone->outline);
      // The outline is stored in the zone's own coordinates, so its average is scaled and then
      // offset into the world: an average x of 10 with scale 2 and offset 100 becomes 120.
      const Point2F at(room.zone->offset.x + room.zone->scale.x * mean.x,
                       room.zone->offset.y + room.zone->scale.y * mean.y);
      addLight(encounter, profile, at, room.longestEdge);
   }
}

// Runs two separate passes over the room records, first for lights inside rooms and then for
// corner lights. It reads the wall edges and room records kept in the script's recursion state, so
// those must be filled beforehand.
void lightGeneratedRooms(ScriptEncounter& script, const LevelGenSettings& settings, const GameTrigger& zone)
{
   ComplexRecurseState& state = complexRecurseStateOf(script);
   Encounter& encounter = *script.getEncounter();
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      const ComplexRoomRecord room = state.roomRecords[r];
      if (room.isFoyer || room.isCutIn || room.solid || room.closed)
         continue;
      Vector<RoomLightProfile*> candidates;
      for (RoomLightProfile* profile : profilesOf(settings, false))
         if (fitsRoom(*profile, room.longestEdge))
            candidates.push_back(profile);
      if (candidates.empty())
         continue;
      F32 total = 0.0f;
      for (const RoomLightProfile* profile : candidates)
         total += profile->chance;
      // Chances act as relative weights here, since the draw is scaled by their sum. With chances
      // 1 and 3, a draw of 0.5 gives x = 2; the first profile takes 1 off, and the second is
      // chosen because 3 > 1.
      F32 x = Platform::randomUnitFloat() * total;
      RoomLightProfile* chosen = nullptr;
      for (RoomLightProfile* profile : candidates)
      {
         if (profile->chance > x)
         {
            chosen = profile;
            break;
         }
         x -= profile->chance;
      }
      // The first candidate stands in when the walk ends without a choice, for example when all
      // chances are zero.
      placeRoomLights(script, room, chosen ? *chosen : *candidates[0], settings);
   }

   const F32 d = std::sqrt(1800.0f);
   const Vector<RoomLightProfile*> corners = profilesOf(settings, true);
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      const ComplexRoomRecord room = state.roomRecords[r];
      // Unlike the first pass, this one keeps solid and closed rooms, but it needs a zone because
      // it walks the outline.
      if (room.isFoyer || room.isCutIn || !room.zone)
         continue;
      const GameTrigger& area = *room.zone;
      for (S32 j = 0; j < S32(area.outline.size()); j++)
      {
         Point2F back = area.getWorldBackEdgeVector(j);
         Point2F fwd = area.getWorldEdgeVector(j);
         // Compares squared lengths: a corner with an edge shorter than 25 units on either side
         // gets no light.
         if (back.lenSquared() < 625.0f || fwd.lenSquared() < 625.0f)
            continue;
         Point2F reversedBack = -back;
         if (GameMath::angleBetween2D(reversedBack, fwd) < 10.0f)
            continue;
         const Point2F v = area.getWorldSpaceVert(j);
         // Tried in this order, with the first accepted position kept, so the later fractions
         // matter only when 0.5 fails.
         const F32 fractions[3] = {0.5f, 0.166f, 0.833f};
         bool found = false;
         Point2F at;
         for (F32 fraction : fractions)
         {
            at = v + area.getVertexAngleDirection(j, fraction) * d;
            // Only a position classified as region 1 is accepted, tested about 42.4 units from the
            // vertex.
            if (classifyPointRegion(script, at, &zone) == 1)
            {
               found = true;
               break;
            }
         }
         if (!found || corners.empty())
            continue;
         // Chances are absolute here, not scaled by their sum, so a corner may stay unlit. With
         // chances 0.25 and 0.5, a draw of 0.6 leaves 0.35 after the first profile and picks the
         // second, while 0.8 leaves 0.55 and picks neither.
         F32 x = Platform::randomUnitFloat();
         for (const RoomLightProfile* profile : corners)
         {
            if (x < profile->chance)
            {
               addLight(encounter, *profile, at, room.longestEdge);
               break;
            }
            x -= profile->chance;
         }
      }
   }
}
} // namespace LevelGen
