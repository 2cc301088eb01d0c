#pragma once

// The records of a unit's death effects: gibs, the blood pool and blood sprays. They feed only the
// display: a unit makes them when it dies with a display object and advances them each tick; the
// display draws them and attaches its instances through their handles. A headless match, a copy
// and a planner copy have no display object, so they make none and the simulation never reads them.

#include "game/world/effectHandle.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GamePlayer;

/// A body part thrown off at death.
struct GibRecord
{
   Point3F start;
   Point3F velocity;
   /// The index among the unit's gibs masked to its low two bits, sign kept.
   S32 variant = 0;
   /// Milliseconds.
   F32 lifetime = 0.0f;
   /// Milliseconds advanced so far.
   F32 age = 0.0f;
   PFXInstanceHandle display;
};

/// The decal under a body.
struct BloodPoolRecord
{
   Point2F position;
   Point2F direction;
   F32 age = 0.0f;
   PFXInstanceHandle display;
   /// What the display drew it with: the material's size and table index (-1 not looked up).
   Point3F drawSize = Point3F(0.0f, 0.0f, 0.0f);
   S32 materialIndex = -1;
   /// Taken off the ground by a blast that cut the walls near it.
   bool hidden = false;
};

/// A fading decal made by a hit.
struct BloodSprayRecord
{
   F32 fade = 1.0f;
   F32 end = 0.0f;
   PFXInstanceHandle display;
};

/// What the display does with the records and what it tells of the display object. Every hook may
/// be null (headless): node transforms are then the identity, a pool is always set up, and
/// records advance by their age only.
struct DeathEffectHooks
{
   /// The display object's node transform of the kind (1 the body's height, 3 the body at death).
   bool (*nodeTransform)(const GamePlayer& unit, S32 kind, MatrixF& out) = nullptr;
   /// Attaches a gib's display to the unit (real main-thread ticks only).
   void (*attachGib)(GamePlayer& unit, GibRecord& gib) = nullptr;
   void (*advanceGib)(GibRecord& gib) = nullptr;
   /// False when no surface takes the pool; the pool is then dropped.
   bool (*setUpPool)(BloodPoolRecord& pool) = nullptr;
   void (*advancePool)(BloodPoolRecord& pool) = nullptr;
   void (*advanceSpray)(BloodSprayRecord& spray) = nullptr;
   /// Stops the muzzle effect a script started on the unit's display, as the unit fires again.
   void (*stopMuzzleEffect)(GamePlayer& unit) = nullptr;
};

/// The hooks in force; the display installs its own.
DeathEffectHooks& deathEffectHooks();
