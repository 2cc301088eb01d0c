/*
 * Builds the engagement and targeting orders: their icons, tooltips and target lines, and the
 * stored form of those that carry values. For an enemy or zone order the base constructor first
 * takes the id or name from an argument or the reader, then the derived constructor calls
 * setupDisplay where the kind has one, which copies it into the target fields. Records hold bare
 * values in a fixed sequence, so a reading constructor must take its fields in the sequence write
 * puts them. Names are held as string table entries, with the empty entry in place of null.
 */
#include "game/plans/orders/engagementOrders.h"

#include "util/valueTicker.h"

namespace
{
// Shared by EOSOrder and EOSAndStopOrder, whose constructors differ only by icon (47 and 62); a
// change here shows on both.
const char* const kEngageOnSightTooltip =
    "Engage On Sight: causes the unit to stop, ready his weapon and fire at any enemies he sees.  He will do "
    "this by default: use this to cancel a Continue on Sight order. ";
} // namespace

EOSOrder::EOSOrder()
{
   iconIndex = 47;
   setTooltip(kEngageOnSightTooltip);
}

EOSAndStopOrder::EOSAndStopOrder()
{
   iconIndex = 62;
   setTooltip(kEngageOnSightTooltip);
}

COSOrder::COSOrder()
{
   iconIndex = 48;
   setTooltip(
       "Continue On Sight: causes the unit to ignore any enemies he sees.  Useful for moving quickly and "
       "ducking into cover.  Use an Engage on Sight order to cancel this behaviour. ");
}

PauseIfEngagedOrder::PauseIfEngagedOrder()
{
   iconIndex = 41;
   setTooltip("Unit will stop here and wait until he is no longer engaged to continue.");
}

ClearIgnoreZonesOrder::ClearIgnoreZonesOrder()
{
   iconIndex = 41;
   setTooltip(
       "Cancels 'Focus on Zone', 'Ignore Zone', 'Focus On Enemy' and 'Ignore Enemy' orders.  Cancel with "
       "a Clear All Focus/Ignore order.");
}

// --- enemies -----------------------------------------------------------------------------------------------

PrioritiseEnemyOrder::PrioritiseEnemyOrder(OrderReader& reader)
{
   reader.s32(enemyId);
   reader.s32(priority);
}

// The S32 fields pass through writeU32 with their bits kept: the default enemyId of -1 goes out as
// 4294967295, and the s32 read turns the same four bytes back into -1.
void PrioritiseEnemyOrder::write(Stream& stream, S32) const
{
   stream.writeU32(enemyId);
   stream.writeU32(priority);
}

void PrioritiseEnemyOrder::copyOwnFrom(const PrioritiseEnemyOrder& other)
{
   enemyId = other.enemyId;
   priority = other.priority;
}

// enemyId is set by the base constructor before this body runs, so setupDisplay already finds the
// right id. A call from a constructor reaches this class's own setupDisplay, not an override
// further down.
IgnoreEnemyOrder::IgnoreEnemyOrder(S32 enemy) : EnemyOrderKind(enemy)
{
   setupDisplay();
}

IgnoreEnemyOrder::IgnoreEnemyOrder(OrderReader& reader) : EnemyOrderKind(reader)
{
   setupDisplay();
}

void IgnoreEnemyOrder::setupDisplay()
{
   iconIndex = 35;
   lineStyle = 117;
   targetDraggable = false;
   targetIsUnit = true;
   // A copy, not a link: code that changes enemyId later must run setupDisplay again, or the
   // target stays the former unit.
   targetUnitId = enemyId;
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip("Ignore Enemy: causes your unit not to target a specific enemy.  Cancel with a Clear All "
              "Focus/Ignore order.");
}

TargetEnemyOrder::TargetEnemyOrder(S32 enemy) : EnemyOrderKind(enemy)
{
   setupDisplay();
}

TargetEnemyOrder::TargetEnemyOrder(OrderReader& reader) : EnemyOrderKind(reader)
{
   setupDisplay();
}

void TargetEnemyOrder::setupDisplay()
{
   iconIndex = 36;
   // The same style number as AddTargetZoneOrder, the other focus order; IgnoreEnemyOrder uses
   // 117.
   lineStyle = 118;
   targetDraggable = false;
   targetIsUnit = true;
   targetUnitId = enemyId;
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip(
       "Focus On Enemy:  causes the unit to focus only on a specific enemy, ignoring all others.  Cancel "
       "with a Clear All Focus/Ignore order.");
}

// --- values ------------------------------------------------------------------------------------------------

AccuracyOrder::AccuracyOrder(OrderReader& reader)
{
   reader.f32(accuracy);
}

void AccuracyOrder::write(Stream& stream, S32) const
{
   stream.writeF32(accuracy);
}

// Null becomes the table's empty entry, so write can hand name to writeShortString without a test.
SOSOrder::SOSOrder(StringTableEntry value) : name(value ? value : gInternTable->emptyEntry()) {}

SOSOrder::SOSOrder(OrderReader& reader) : name(gInternTable->emptyEntry())
{
   reader.name(name);
}

void SOSOrder::write(Stream& stream, S32) const
{
   stream.writeShortString(name);
}

MakeAwareOrder::MakeAwareOrder(OrderReader& reader)
{
   reader.flag(aware);
}

void MakeAwareOrder::write(Stream& stream, S32) const
{
   stream.writeByte(aware);
}

SetMaxTargetDistanceOrder::SetMaxTargetDistanceOrder(OrderReader& reader)
{
   reader.f32(distance);
}

void SetMaxTargetDistanceOrder::write(Stream& stream, S32) const
{
   stream.writeF32(distance);
}

OutOfRangeOrder::OutOfRangeOrder(StringTableEntry value, S32 modeValue)
    : name(value ? value : gInternTable->emptyEntry()), mode(modeValue)
{
}

// mode is not in the initialiser list and holds its declared 0 until the second read; name comes
// first in the record.
OutOfRangeOrder::OutOfRangeOrder(OrderReader& reader) : name(gInternTable->emptyEntry())
{
   reader.name(name);
   reader.s32(mode);
}

void OutOfRangeOrder::write(Stream& stream, S32) const
{
   stream.writeShortString(name);
   stream.writeU32(mode);
}

void OutOfRangeOrder::copyOwnFrom(const OutOfRangeOrder& other)
{
   name = other.name;
   mode = other.mode;
}

GoToAIEnemyWithinRadiusOrder::GoToAIEnemyWithinRadiusOrder(OrderReader& reader)
{
   reader.f32(radius);
}

void GoToAIEnemyWithinRadiusOrder::write(Stream& stream, S32) const
{
   stream.writeF32(radius);
}

// --- zones -------------------------------------------------------------------------------------------------

AddIgnoreZoneOrder::AddIgnoreZoneOrder(StringTableEntry zone) : ZoneOrderKind(zone)
{
   setupDisplay();
}

AddIgnoreZoneOrder::AddIgnoreZoneOrder(OrderReader& reader) : ZoneOrderKind(reader)
{
   setupDisplay();
}

void AddIgnoreZoneOrder::setupDisplay()
{
   iconIndex = 40;
   lineStyle = 120;
   targetDraggable = false;
   targetIsZone = true;
   targetZoneName = zoneName;
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip(
       "Ignore Zone: causes the unit to ignore enemies within a specific zone.  Cancel with a Clear All "
       "Focus/Ignore order. ");
}

AddTargetZoneOrder::AddTargetZoneOrder(StringTableEntry zone) : ZoneOrderKind(zone)
{
   setupDisplay();
}

AddTargetZoneOrder::AddTargetZoneOrder(OrderReader& reader) : ZoneOrderKind(reader)
{
   setupDisplay();
}

void AddTargetZoneOrder::setupDisplay()
{
   iconIndex = 42;
   lineStyle = 118;
   targetDraggable = false;
   targetIsZone = true;
   // Takes the entry chosen by the ZoneOrderKind constructor, so an order built without a zone has
   // the empty entry here, not null.
   targetZoneName = zoneName;
   setTooltip(
       "Focus On Zone: causes the unit to focus only on enemies within a specific zone.  Cancel with a "
       "Clear All Focus/Ignore order. ");
}
