// Zones the level generator asks the encounter to add: location zones over generated rooms and the
// unlock zones of buildings.

#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"

#include <cstdio>
#include <cstdlib>

namespace
{
/// Rooms of this area and above take the large-room type.
const F32 LargeRoomArea = 100000.0f;
} // namespace

// The script function returns the id as text. atoi turns it into a number, and text that does not
// start with one gives 0.
S32 Encounter::nextLevelGenId()
{
   return std::atoi(Con::executeFunction0("getAndIncrementNextLevelGenId"));
}

void Encounter::addRoomLocationZones(const Vector<GeneratedRoomZone>& rooms, const char* smallRoomType,
                                     const char* largeRoomType)
{
   for (const GeneratedRoomZone& room : rooms)
   {
      if (!room.zone || room.isFoyer || room.excludedA || room.excludedB || room.excludedC)
         continue;
      const char* typeName = room.zone->getArea() < LargeRoomArea ? smallRoomType : largeRoomType;
      char name[512];
      // An id is drawn only for rooms that passed the test above. A null type leaves its field
      // empty, as in "locationType**2*7".
      std::snprintf(name, sizeof(name), "locationType*%s*2*%i", typeName ? typeName : "", nextLevelGenId());
      pushTrigger(new GameTrigger(name, *room.zone));
   }
}

void Encounter::addBuildingUnlockZone(S32 buildingId, const Point2F& p, const Point2F& a, const Point2F& b,
                                      S32 flag, F32, F32)
{
   Vector<Point2F> outline;
   // With p at (0,0), a = (1,0) and b = (0,1), the corners are (40,8), (0,8), (0,28) and (40,28).
   // They run round a rectangle 40 long and 20 deep that starts 8 away from p.
   outline.push_back(p + a * 40.0f + b * 8.0f);
   outline.push_back(p + b * 8.0f);
   outline.push_back(p + b * 28.0f);
   outline.push_back(p + a * 40.0f + b * 28.0f);
   char name[512];
   // Drawn before the flag test, so with flag 0 the extra zone pushed first carries the later id.
   const S32 id = nextLevelGenId();
   if (flag == 0)
   {
      std::snprintf(name, sizeof(name), "buildingUnlockZone*%i*%i", buildingId, nextLevelGenId());
      pushTrigger(new GameTrigger(name, outline));
   }
   std::snprintf(name, sizeof(name), "buildingUnlockZone*%i*%i", buildingId, id);
   pushTrigger(new GameTrigger(name, outline));
}
