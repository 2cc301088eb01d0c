/*
 * Names reaction triggers and carries a reaction's description to and from a stream. The write and
 * read methods mirror each other, with the same fields, order and version test, so a change to one
 * needs its match in the other or later values are read from the wrong bytes.
 */
#include "game/plans/orders/reactionOrders.h"

namespace
{
// Indexed by trigger value, so the order must follow ReactionTrigger; raising RT_Count without
// adding a name leaves a null entry at the end.
const char* const kTriggerNames[RT_Count] = {
    "RT_None",
    "RT_BecomeGenerallyAware",
    "RT_SeeEnemy",
    "RT_DiceRoll",
    "RT_TeamSeeEnemy",
    "RT_EnemyIsInZone",
    "RT_UnitDies",
    "RT_TimePassed",
    "RT_EnemyWithinRadius",
    "RT_EnemyWithinRadius_Aware",
    "RT_EnemyIsInZone_Aware",
    "RT_ItemInZoneCarried",
    "RT_ItemInZoneUncarried",
    "RT_MyFogZoneUnlocked",
    "RT_FriendlyIsInZone",
    "RT_EndOfTurn",
};
} // namespace

StringTableEntry getReactionTriggerName(S32 trigger)
{
   // Keeps the index inside the table: 15 gives "RT_EndOfTurn", while -1 and 16 give the empty
   // entry.
   if (trigger < 0 || trigger >= RT_Count)
      return gInternTable->emptyEntry();
   return gInternTable->intern(kTriggerNames[trigger], true);
}

ReactionData::ReactionData()
{
   // Replaces the null member defaults, so a fresh description holds empty names rather than null
   // pointers.
   StringTableEntry empty = gInternTable->emptyEntry();
   text = specUnitName = secondUnitName = zoneName = targetSplit = empty;
}

void ReactionData::write(Stream& stream, S32 version) const
{
   stream.writeU32(trigger);
   stream.writeU32(int1);
   stream.writeU32(action);
   stream.writeF32(float1);
   stream.writeF32(float2);
   stream.writeShortString(specUnitName);
   stream.writeShortString(secondUnitName);
   stream.writeShortString(zoneName);
   stream.writeShortString(targetSplit);
   stream.writeByte(justWait);
   // Writing at version 11 or below drops the text; reading that record back leaves the
   // constructor's empty entry.
   if (version > 11)
   {
      stream.writeShortString(text);
      stream.writeByte(U8(0));
   }
}

// Needs no check per field: after one failure the reader leaves the remaining fields as they were,
// and readOrderOfType then sees ok() false and deletes the order.
void ReactionData::read(OrderReader& reader)
{
   reader.s32(trigger);
   reader.s32(int1);
   reader.s32(action);
   reader.f32(float1);
   reader.f32(float2);
   reader.name(specUnitName);
   reader.name(secondUnitName);
   reader.name(zoneName);
   reader.name(targetSplit);
   reader.flag(justWait);
   if (reader.version > 11)
   {
      reader.name(text);
      // Consumes the trailing byte so that the next read starts after this description.
      reader.skipByte();
   }
}
