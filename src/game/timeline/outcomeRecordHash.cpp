// One hash of what an outcome's preparation left in the play timelines: every unit's and the ball's
// records and programs, and the camera line's signals. Two preparations that hash alike left the
// same outcome to play.

#include "console/console.h"
#include "console/stringStack.h"
#include "core/util/hashFunction.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"

#include <cstdio>
#include <cstring>

namespace
{
/// Values enter by their bytes, floats by their bits, names by their text.
struct RecordBytes
{
   // Holds everything added so far in call order, with no field tags or separators. Reordering,
   // adding or dropping an add call therefore changes the hash even when the records stay the
   // same.
   Vector<U8> bytes;

   // Appends the bytes as they lie in memory, so multi-byte values enter in the machine's own byte
   // order. A size of 0 appends nothing.
   void raw(const void* data, U32 size)
   {
      const U8* from = static_cast<const U8*>(data);
      for (U32 i = 0; i < size; i++)
         bytes.push_back(from[i]);
   }
   void add(S32 value) { raw(&value, sizeof(value)); }
   void add(U32 value) { raw(&value, sizeof(value)); }
   void add(U8 value) { bytes.push_back(value); }
   void add(F32 value)
   {
      // Hashing the bits makes the comparison exact: 1.0f enters as 0x3f800000, and 0.0f and -0.0f
      // give different bytes although they compare equal.
      U32 bits = 0;
      std::memcpy(&bits, &value, sizeof(bits));
      add(bits);
   }
   void add(const Point2F& value)
   {
      add(value.x);
      add(value.y);
   }
   void add(const Point3F& value)
   {
      add(value.x);
      add(value.y);
      add(value.z);
   }
   // The length goes in first so that neighbouring names can't run together: "ab" then "c" enters
   // as 2, a, b, 1, c, while "a" then "bc" enters as 1, a, 2, b, c. A null name and an empty one
   // both enter as length 0.
   void addName(const char* name)
   {
      const U32 length = name ? U32(std::strlen(name)) : 0;
      add(length);
      raw(name ? name : "", length);
   }

   // Keys are added field by field, not as one block of memory, because padding bytes have no
   // defined content and could differ between equal keys.
   void add(const MoveKeyframe& key)
   {
      add(key.time);
      add(key.x);
      add(key.y);
      add(key.interstate);
      add(key.interstateId);
      add(key.locoKeyframe);
   }
   void add(const RotKeyframe& key)
   {
      add(key.time);
      add(key.heading);
      add(key.interstate);
      add(key.interstateId);
      add(key.locoKeyframe);
   }
   void add(const BallKeyframe& key)
   {
      add(key.time);
      add(key.position);
      add(key.secondPosition);
      add(key.held);
      add(key.holder);
      add(key.interstateId);
      add(key.throwStart);
      add(key.contact);
      add(key.kept);
      add(key.interstate);
      add(key.pickup);
      add(key.takePositionFromNext);
      addName(key.name);
   }
   void add(const TripleKey& key)
   {
      add(key.time);
      for (F32 value : key.values)
         add(value);
   }
   void add(const StepKey& key)
   {
      add(key.time);
      add(key.on);
   }
   void add(const IdleSpan& span)
   {
      add(span.startTime);
      add(span.endTime);
      add(span.startHeading);
      add(span.endHeading);
      add(span.param);
      add(span.param2);
   }
   void add(const TimelineEvent& event)
   {
      add(event.type);
      add(event.time);
      add(event.position);
      add(event.target);
      add(event.endPosition);
      add(event.toRotation);
      add(event.endTime);
      add(event.secondRotation);
      add(event.interception);
      add(event.landTime);
      add(event.tacklerId);
      add(event.tackledId);
      add(event.id);
      add(event.finalFacing);
      addName(event.name);
   }
   void add(const AnimProgramEvent& event)
   {
      add(event.time);
      add(event.speed);
      add(event.transitionTime);
      add(event.interstate);
      add(event.interstateId);
      add(event.contPrev);
      add(event.looping);
      addName(event.single.name);
   }
   void add(const CameraSignalEvent& event)
   {
      add(event.type);
      add(event.time);
      add(event.idA);
      add(event.idB);
      add(event.x);
      add(event.y);
      add(event.interception);
   }
   // The count keeps adjacent lists apart: two keys followed by an empty list differ from one key
   // in each. An empty list still adds its zero count.
   template<typename T> void add(const Vector<T>& list)
   {
      add(U32(list.size()));
      for (const T& item : list)
         add(item);
   }

   // Both times at the end enter whatever hasCatch and hasThrow say, so a differing catchTime
   // changes the hash even with hasCatch false.
   void add(const Timeline& timeline)
   {
      add(timeline.unitId);
      add(timeline.signalState);
      add(timeline.events);
      add(timeline.idleSpans);
      add(timeline.moveProgram);
      add(timeline.eventMoveProgram);
      add(timeline.rotProgram);
      add(timeline.animProgram);
      add(timeline.tripleKeys);
      add(timeline.headLookKeys);
      add(timeline.ballKeys);
      for (const Vector<StepKey>& steps : timeline.stepKeys)
         add(steps);
      add(timeline.startTime);
      add(timeline.endTime);
      add(timeline.dazedAtTurnEnd);
      add(timeline.hasCatch);
      add(timeline.hasThrow);
      add(timeline.catchTime);
      add(timeline.throwTime);
   }
};
} // namespace

// What the last preparation left to play, as a hash: "" without a match.
ConsoleFunction(getOutcomeRecordHash, const char*, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return "";
   RecordBytes h;
   // Units enter in the manager's list order, so the same timelines in another order hash
   // differently.
   for (const Timeline* timeline : manager->timelines())
      h.add(*timeline);
   // Without a ball timeline nothing is added here, not even a zero; the camera line below is
   // treated alike.
   if (const Timeline* ball = manager->ballTimeline())
      h.add(*ball);
   if (const CameraLine* camera = manager->cameraTimeline())
      h.add(camera->signalEvents);
   const U64 hash = computeJenkinsHash64(h.bytes.address(), h.bytes.size(), 0);
   // Sixteen hex digits and the terminator take 17 of the 24 bytes. Zero padding keeps the text at
   // one length, so a hash of 0x1a reads 000000000000001a.
   char* buffer = Con::reserveReturnBuffer(24);
   std::snprintf(buffer, 24, "%016llx", static_cast<unsigned long long>(hash));
   return buffer;
}
