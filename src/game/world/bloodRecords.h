#pragma once

// The blood a hit unit sheds: drops that fly, land and leave splats, and a mark on a nearby wall.
// They are display records like the death effects: made only for a unit with a display object on
// real main-thread ticks, drawn from the display generator, cast against the walls with a hit list
// of their own, never copied into planner copies and never hashed, so the simulation runs the same
// with or without them.

#include "core/strings/internTable.h"
#include "math/mAngAxis.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GamePlayer;

/// The most blood drops a unit keeps.
constexpr S32 kMostBloodDrops = 8;
class MRandomGenerator;
class ObjectBase;
class TurnState;

/// A blood drop: its flight, and the splat square it leaves.
struct BloodDrop
{
   Point3F position;
   /// Passed on with the drop's effect; the empty text when made.
   StringTableEntry name = nullptr;
   Point3F velocity;
   /// Radians.
   F32 angle = 0.0f;
   /// Half the splat's edge.
   F32 size = 0.0f;
   F32 damping = 0.0f;
   /// Which of the four looks (0-3); the flight counts it up.
   S32 variant = 0;
   /// The corner of the look's cell in a 2 x 2 atlas.
   Point2F cellOffset;
   /// The splat square around the drop, turned by the angle.
   Point2F corners[4];
   bool landed = false;

   BloodDrop() = default;
   /// A drop thrown at the velocity (limited to maxSpeed), with three numbers drawn from the
   /// generator in order: the cell, the angle, the damping.
   BloodDrop(const Point3F& position, const Point3F& velocity, S32 variant, F32 maxSpeed, MRandomGenerator& draws);

   /// One tick of flight: damping and gravity, landing at height 0, and on even looks a stop of the
   /// sideways motion where the look-ahead meets a wall of the state (none without a state).
   void step(TurnState* state);
};

/// A blood mark on the wall behind a hit unit.
struct WallBloodMark
{
   /// Where it is drawn: the hit point at height 40, turned so its y axis is the wall's normal.
   Point3F position;
   AngAxisF rotation;
   /// Zeroed by place; the drawer fills it from the material's game size.
   Point3F size;
   S32 sortKey = 0;
   /// -1 until the drawer has looked its material up.
   S32 materialIndex = -1;
   /// The unit's position with y negated, and (blood x 0.004, blood y 0.004, 1).
   Point3F source;
   Point3F direction;
   F32 fade = 0.0f;
   F32 decay = 0.0f;
   bool placed = false;
   /// Which of the four blood splatter materials (0-3).
   U8 variant = 0;

   /// Looks for a wall up to 80 units from the unit along the blood's direction; the nearest hit
   /// takes the mark unless it is a low wall. The variant is drawn first from the generator.
   bool place(TurnState* state, const Point3F& unitPosition, const Point2F& bloodDirection,
              MRandomGenerator& draws);
   /// One tick of fading (down to 0.05); returns the decay, multiplied by 0.6.
   F32 fadeStep();
};

/// The process-wide name of the default player blood effect; null until set.
StringTableEntry defaultPlayerBloodEffect();
void setDefaultPlayerBloodEffect(StringTableEntry name);

/// Where a new drop's blood effect is started on the unit's play timeline; set by the display,
/// null headless. It is asked only while a default player blood effect is set.
extern void (*gSpawnBloodEffectHook)(const BloodDrop& drop, GamePlayer& unit);
/// Starts the default blood effect for a new drop (nothing while none is set).
void spawnBloodEffect(const BloodDrop& drop, GamePlayer& unit);
