/*
 * Declares the orders on the curiously recurring pattern: an order class passes itself and its OT_
 * constant to OrderKind or another kind template. An order comes into being either from plain
 * values or from an OrderReader, write stores it again, makeFresh builds a new order of the same
 * kind from the fields, and copyOwnFrom takes over another order's fields. EnemyOrderKind,
 * ZoneOrderKind and GambitOrderKind hold the field and these methods once for kinds that store the
 * same thing. A new field therefore has to be added to reading, writing, makeFresh and copying
 * alike.
 */
#pragma once

// Engagement, targeting and awareness orders: whom and when a unit shoots (engage on sight or keep
// moving, focus on or ignore an enemy or a zone, priorities, accuracy, the greatest target distance,
// awareness, untargetability, civilians, gambit areas). The record of each kind is its own fields in
// the order declared here; kinds without fields store nothing.

#include "core/stream/stream.h"
#include "game/encounter/gambitArea.h"
#include "game/plans/order.h"
#include "game/plans/orders/orderKinds.h"

class EOSOrder : public OrderKind<EOSOrder, OT_EOSOrder>
{
public:
   EOSOrder();
   // The reader is left unnamed and untouched because this kind has no stored fields; delegating
   // gives a loaded order the same icon and tooltip as a new one.
   explicit EOSOrder(OrderReader&) : EOSOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class COSOrder : public OrderKind<COSOrder, OT_COSOrder>
{
public:
   COSOrder();
   explicit COSOrder(OrderReader&) : COSOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

// A kind of its own beside EOSOrder: the tooltip is shared, while the icon, the OT_ constant and
// execute are separate.
class EOSAndStopOrder : public OrderKind<EOSAndStopOrder, OT_EOSAndStopOrder>
{
public:
   EOSAndStopOrder();
   explicit EOSAndStopOrder(OrderReader&) : EOSAndStopOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class PauseIfEngagedOrder : public OrderKind<PauseIfEngagedOrder, OT_PauseIfEngagedOrder>
{
public:
   PauseIfEngagedOrder();
   explicit PauseIfEngagedOrder(OrderReader&) : PauseIfEngagedOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class IgnoreUnawareEnemiesOrder : public OrderKind<IgnoreUnawareEnemiesOrder, OT_IgnoreUnawareEnemiesOrder>
{
public:
   // Only the icon is set, with the number IgnoreEnemyOrder also uses, so the icon alone does not
   // tell the two kinds apart.
   IgnoreUnawareEnemiesOrder() { iconIndex = 35; }
   explicit IgnoreUnawareEnemiesOrder(OrderReader&) : IgnoreUnawareEnemiesOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class IKillCivsOrder : public OrderKind<IKillCivsOrder, OT_IKillCivsOrder>
{
public:
   IKillCivsOrder() { iconIndex = 40; }
   explicit IKillCivsOrder(OrderReader&) : IKillCivsOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class IDontKillCivsOrder : public OrderKind<IDontKillCivsOrder, OT_IDontKillCivsOrder>
{
public:
   IDontKillCivsOrder() { iconIndex = 40; }
   explicit IDontKillCivsOrder(OrderReader&) : IDontKillCivsOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class ClearPriorityListsOrder : public OrderKind<ClearPriorityListsOrder, OT_ClearPriorityListsOrder>
{
public:
   ClearPriorityListsOrder() = default;
   explicit ClearPriorityListsOrder(OrderReader&) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class ClearIgnoreZonesOrder : public OrderKind<ClearIgnoreZonesOrder, OT_ClearIgnoreZonesOrder>
{
public:
   ClearIgnoreZonesOrder();
   explicit ClearIgnoreZonesOrder(OrderReader&) : ClearIgnoreZonesOrder() {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

/// Record: S32 enemy, S32 priority.
class PrioritiseEnemyOrder : public OrderKind<PrioritiseEnemyOrder, OT_PrioritiseEnemyOrder>
{
public:
   explicit PrioritiseEnemyOrder(S32 enemy = -1, S32 priorityValue = 0)
       : enemyId(enemy), priority(priorityValue)
   {
   }
   explicit PrioritiseEnemyOrder(OrderReader& reader);
   void write(Stream& stream, S32 version) const override;
   PrioritiseEnemyOrder* makeFresh() const { return new PrioritiseEnemyOrder(enemyId, priority); }
   void copyOwnFrom(const PrioritiseEnemyOrder& other);

   // The initialisers here serve the reading constructor, which has no initialiser list; the other
   // constructor replaces both values.
   S32 enemyId = -1;
   S32 priority = 0;
};

/// An order about one enemy. Record: S32 enemy.
template<class Derived, S32 kType> class EnemyOrderKind : public OrderKind<Derived, kType>
{
public:
   // Derived kinds inherit this, so a kind that gains a field of its own must supply its own
   // write, makeFresh and copyOwnFrom together and extend its reading constructor.
   void write(Stream& stream, S32) const override { stream.writeU32(enemyId); }
   // Derived must offer a constructor taking an S32. Going through it also runs setupDisplay in
   // IgnoreEnemyOrder and TargetEnemyOrder, so a fresh order has its target fields filled from the
   // id.
   Derived* makeFresh() const { return new Derived(enemyId); }
   // Copies the id alone; targetUnitId, which setupDisplay derives from it, is not touched.
   void copyOwnFrom(const Derived& other) { enemyId = other.enemyId; }

   S32 enemyId = -1;

protected:
   // Protected, so the template serves only as a base; derived classes pass the id up and may then
   // rely on enemyId in their bodies.
   explicit EnemyOrderKind(S32 enemy) : enemyId(enemy) {}
   explicit EnemyOrderKind(OrderReader& reader) { reader.s32(enemyId); }
};

class IgnoreEnemyOrder : public EnemyOrderKind<IgnoreEnemyOrder, OT_IgnoreEnemyOrder>
{
public:
   explicit IgnoreEnemyOrder(S32 enemy = -1);
   explicit IgnoreEnemyOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void setupDisplay() override;
};

// Does without setupDisplay: unlike those of IgnoreEnemyOrder, its constructors leave target line,
// icon and tooltip as the base classes set them.
class UnprioritiseEnemyOrder : public EnemyOrderKind<UnprioritiseEnemyOrder, OT_UnprioritiseEnemyOrder>
{
public:
   explicit UnprioritiseEnemyOrder(S32 enemy = -1) : EnemyOrderKind(enemy) {}
   explicit UnprioritiseEnemyOrder(OrderReader& reader) : EnemyOrderKind(reader) {}
};

class AttackEnemyOrder : public EnemyOrderKind<AttackEnemyOrder, OT_AttackEnemyOrder>
{
public:
   explicit AttackEnemyOrder(S32 enemy = -1) : EnemyOrderKind(enemy) {}
   explicit AttackEnemyOrder(OrderReader& reader) : EnemyOrderKind(reader) {}
   // This kind steers the plan through isFinished instead of execute: it declares no execute of
   // its own, and the plan is held while the answer is false.
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
};

class TargetEnemyOrder : public EnemyOrderKind<TargetEnemyOrder, OT_TargetEnemyOrder>
{
public:
   explicit TargetEnemyOrder(S32 enemy = -1);
   explicit TargetEnemyOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void setupDisplay() override;
};

/// Record: F32 accuracy.
class AccuracyOrder : public OrderKind<AccuracyOrder, OT_AccuracyOrder>
{
public:
   explicit AccuracyOrder(F32 value = 0.0f) : accuracy(value) {}
   explicit AccuracyOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   AccuracyOrder* makeFresh() const { return new AccuracyOrder(accuracy); }
   void copyOwnFrom(const AccuracyOrder& other) { accuracy = other.accuracy; }

   F32 accuracy = 0.0f;
};

/// Record: string name.
class SOSOrder : public OrderKind<SOSOrder, OT_SOSOrder>
{
public:
   explicit SOSOrder(StringTableEntry value = nullptr);
   explicit SOSOrder(OrderReader& reader);
   void write(Stream& stream, S32 version) const override;
   SOSOrder* makeFresh() const { return new SOSOrder(name); }
   // Copying the pointer is enough, because a string table entry is shared and owned by the table,
   // not by the order.
   void copyOwnFrom(const SOSOrder& other) { name = other.name; }

   StringTableEntry name = nullptr;
};

/// Record: bool aware.
class MakeAwareOrder : public OrderKind<MakeAwareOrder, OT_MakeAwareOrder>
{
public:
   explicit MakeAwareOrder(bool value = true) : aware(value) {}
   explicit MakeAwareOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   MakeAwareOrder* makeFresh() const { return new MakeAwareOrder(aware); }
   void copyOwnFrom(const MakeAwareOrder& other) { aware = other.aware; }

   bool aware = true;
};

/// Record: F32 distance (-1: the datablock's range).
class SetMaxTargetDistanceOrder : public OrderKind<SetMaxTargetDistanceOrder, OT_SetMaxTargetDistanceOrder>
{
public:
   // Built without an argument, the order holds the special -1 and thus stands for the datablock's
   // range, not for a distance of zero.
   explicit SetMaxTargetDistanceOrder(F32 value = -1.0f) : distance(value) {}
   explicit SetMaxTargetDistanceOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   SetMaxTargetDistanceOrder* makeFresh() const { return new SetMaxTargetDistanceOrder(distance); }
   void copyOwnFrom(const SetMaxTargetDistanceOrder& other) { distance = other.distance; }

   F32 distance = -1.0f;
};

/// Record: string name, S32 mode (0 target, 1 move, 2 split, 3 split and move).
class OutOfRangeOrder : public OrderKind<OutOfRangeOrder, OT_OutOfRangeOrder>
{
public:
   // Null for the name is turned into the empty entry; mode is stored as given, so callers keep it
   // within 0 to 3.
   explicit OutOfRangeOrder(StringTableEntry value = nullptr, S32 modeValue = 0);
   explicit OutOfRangeOrder(OrderReader& reader);
   void write(Stream& stream, S32 version) const override;
   OutOfRangeOrder* makeFresh() const { return new OutOfRangeOrder(name, mode); }
   void copyOwnFrom(const OutOfRangeOrder& other);

   StringTableEntry name = nullptr;
   S32 mode = 0;
};

/// An order about one zone, named. Record: string zone name.
template<class Derived, S32 kType> class ZoneOrderKind : public OrderKind<Derived, kType>
{
public:
   // Passes zoneName on without a null test; both constructors ensure an entry, and code that
   // assigns the public field directly must keep to that.
   void write(Stream& stream, S32) const override { stream.writeShortString(zoneName); }
   // Runs Derived's constructor for a zone name, and with it setupDisplay, so the target zone of
   // the fresh order matches its zoneName.
   Derived* makeFresh() const { return new Derived(zoneName); }
   void copyOwnFrom(const Derived& other) { zoneName = other.zoneName; }

   StringTableEntry zoneName = nullptr;

protected:
   explicit ZoneOrderKind(StringTableEntry zone) : zoneName(zone ? zone : gInternTable->emptyEntry()) {}
   // The empty entry goes in before reading, so zoneName is not null when the reader is handed it.
   explicit ZoneOrderKind(OrderReader& reader) : zoneName(gInternTable->emptyEntry())
   {
      reader.name(zoneName);
   }
};

class AddIgnoreZoneOrder : public ZoneOrderKind<AddIgnoreZoneOrder, OT_AddIgnoreZoneOrder>
{
public:
   explicit AddIgnoreZoneOrder(StringTableEntry zone = nullptr);
   explicit AddIgnoreZoneOrder(OrderReader& reader);
   void setupDisplay() override;
};

class AddTargetZoneOrder : public ZoneOrderKind<AddTargetZoneOrder, OT_AddTargetZoneOrder>
{
public:
   explicit AddTargetZoneOrder(StringTableEntry zone = nullptr);
   explicit AddTargetZoneOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void setupDisplay() override;
};

class EOAOrder : public FlagOrderKind<EOAOrder, OT_EOAOrder>
{
public:
   // The flag is handed up to FlagOrderKind by both constructors; this class adds what execute
   // does with it.
   explicit EOAOrder(bool flagValue = false) : FlagOrderKind(flagValue) {}
   explicit EOAOrder(OrderReader& reader) : FlagOrderKind(reader) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class MakeUntargetableOrder : public FlagOrderKind<MakeUntargetableOrder, OT_MakeUntargetableOrder>
{
public:
   explicit MakeUntargetableOrder(bool flagValue = false) : FlagOrderKind(flagValue) {}
   explicit MakeUntargetableOrder(OrderReader& reader) : FlagOrderKind(reader) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

/// Record: F32 radius.
class GoToAIEnemyWithinRadiusOrder
    : public OrderKind<GoToAIEnemyWithinRadiusOrder, OT_GoToAIEnemyWithinRadiusOrder>
{
public:
   explicit GoToAIEnemyWithinRadiusOrder(F32 value = 0.0f) : radius(value) {}
   explicit GoToAIEnemyWithinRadiusOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   GoToAIEnemyWithinRadiusOrder* makeFresh() const { return new GoToAIEnemyWithinRadiusOrder(radius); }
   void copyOwnFrom(const GoToAIEnemyWithinRadiusOrder& other) { radius = other.radius; }

   /// Game units.
   F32 radius = 0.0f;
};

/// Shows the areas while the order is the plan editor's selected order and the gambit view is off
/// (the view shows the areas it edits itself).
void drawSelectedGambitOrderAreas(const Order& order, const GambitAreaList& zones);

/// The gambit kinds hold a list of areas. Record: the gambit area list.
template<class Derived, S32 kType> class GambitOrderKind : public OrderKind<Derived, kType>
{
public:
   // The list writes its own form, which reader.gambitAreas has to take back in the reading
   // constructor below.
   void write(Stream& stream, S32) const override { zones.write(stream); }
   /// No icon of its own beside the row's: the selected order shows its areas.
   void layoutIcon(const Point2F&, const Point2F&, const PlanExecInfo*) override
   {
      drawSelectedGambitOrderAreas(*this, zones);
   }
   Derived* makeFresh() const { return new Derived(zones); }
   void copyOwnFrom(const Derived& other) { zones = other.zones; }

   GambitAreaList zones;

protected:
   // iconIndex belongs to a base that depends on the template parameters, so the name is found
   // only through this->; written bare it would not compile.
   GambitOrderKind(const GambitAreaList& areas, S32 icon) : zones(areas) { this->iconIndex = icon; }
   GambitOrderKind(OrderReader& reader, S32 icon)
   {
      // The icon is no part of the record: Derived supplies the same number here as when built
      // from areas.
      this->iconIndex = icon;
      reader.gambitAreas(zones);
   }
};

class GambitOrder : public GambitOrderKind<GambitOrder, OT_GambitOrder>
{
public:
   // The icon number stands in both constructors and has to agree, or a gambit order would change
   // its picture once saved and loaded.
   explicit GambitOrder(const GambitAreaList& areas = GambitAreaList()) : GambitOrderKind(areas, 47) {}
   explicit GambitOrder(OrderReader& reader) : GambitOrderKind(reader, 47) {}
};

class IgnoreGambitOrder : public GambitOrderKind<IgnoreGambitOrder, OT_IgnoreGambitOrder>
{
public:
   // Shares icon 40 with AddIgnoreZoneOrder, as FocusGambitOrder shares 42 with
   // AddTargetZoneOrder.
   explicit IgnoreGambitOrder(const GambitAreaList& areas = GambitAreaList()) : GambitOrderKind(areas, 40) {}
   explicit IgnoreGambitOrder(OrderReader& reader) : GambitOrderKind(reader, 40) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class FocusGambitOrder : public GambitOrderKind<FocusGambitOrder, OT_FocusGambitOrder>
{
public:
   explicit FocusGambitOrder(const GambitAreaList& areas = GambitAreaList()) : GambitOrderKind(areas, 42) {}
   explicit FocusGambitOrder(OrderReader& reader) : GambitOrderKind(reader, 42) {}
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};
