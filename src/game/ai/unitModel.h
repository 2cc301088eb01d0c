#pragma once

// What position rating asks of the unit model: whether one unit sees another, how long one needs to
// kill the other (memoised in a grid cell), the aim time a stance costs and where a grenade throw
// lands. The answers go through one object per thread so a test can script them; the real model
// asks the units themselves.

#include "math/mPoint2.h"
#include "platform/types.h"

class GamePlayer;
class GridCell;
class TurnState;

class AIUnitModel
{
public:
   virtual ~AIUnitModel() = default;

   /// The model of the calling thread: the real one unless a test installed its own.
   static AIUnitModel& current();
   /// Installs a model for the calling thread; null goes back to the real one.
   static void setCurrent(AIUnitModel* model);

   /// Whether the viewer sees the target: within its datablock's view range, then the unit's own
   /// sight of an object (game zone, side-unit scan range, fog, smoke, walls and scenery).
   virtual bool canSee(const GamePlayer& viewer, const GamePlayer& target);
   /// Milliseconds the shooter needs to kill the target: 10000 for a shooter without an aimed
   /// weapon, 100000 for one without a gun, -1 when it does not see the target (unless
   /// 'assumeSeen'), 7000 beyond its range. 'exposed' tells whether the target stands in the
   /// shooter's view cone; 'raw' gets the time before the extra aim an out-of-cone target costs.
   /// With a memo cell the raw time is kept in and read from the cell's sight memo.
   virtual F32 killTimeEstimate(const GamePlayer& shooter, const GamePlayer& target, bool* exposed, F32* raw,
                                bool assumeSeen, GridCell* memo);
   /// The aim time the unit's stance and movement cost before a shot.
   virtual F32 stanceDelay(const GamePlayer& unit, bool ducking, bool aiming, bool moved);
   /// A grenade throw from the thrower toward the target: the offset from the thrower to the point
   /// of the flight nearest the target and by how much that point misses.
   virtual bool findThrow(const GamePlayer& thrower, const GamePlayer& target, TurnState& state,
                          Point2F& offset, F32& missDistance);

   /// Sniper, Shotgun, MachineGun, Rail, Pistol, Turret, Melee, Uzi, Scoped, Ak and Assault.
   static bool usesAimedWeapon(const GamePlayer& unit);
   /// FlameThrower and Minigun.
   static bool usesSprayWeapon(const GamePlayer& unit);
   /// Whether the unit takes part in the turn's planning: the unit's own planning test, calcAll
   /// deciding for side units that no rule takes in.
   static bool shouldWeCalcAI(const GamePlayer& unit, bool calcAll);
   /// The aim time the unit falls back to: 0 with a target, else by stance and movement plus its
   /// view-angle penalty.
   static F32 baseTimeToAim(const GamePlayer& unit);

   /// The entry of the cell's sight memo for the unit, its stance, position and the other stance;
   /// -1 when there is none. Positions match only when exactly equal.
   static S32 findSightEntry(const GridCell& cell, S32 unitId, bool cellDucked, const Point2F& position,
                             bool unitDucked);
   /// Appends an entry with both times -1 and answers its index.
   static S32 addSightEntry(GridCell& cell, S32 unitId, bool sight, bool cellDucked, const Point2F& position,
                            bool unitDucked);
};
