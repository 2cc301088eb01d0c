#pragma once

// Pseudo-random generators: the Park-Miller minimal standard generator and a 250-word
// shift-register generator, with the process-wide seed sequence that seeds default-made ones.

#include "platform/types.h"

class MRandomGenerator
{
public:
   virtual ~MRandomGenerator() = default;
   virtual void reseed(S32 seed) = 0;
   /// Next value; 31 significant bits.
   virtual U32 next31() = 0;
   /// next31() as the nearest float times 2^-31: in [0, 1], exactly 1 for the topmost values.
   virtual F32 randomUnit() { return F32(U32(next31())) * 4.656612873077392578125e-10f; }

   S32 getSeed() const { return mSeed; }

protected:
   S32 mSeed = 0;
};

class MRandomLCG : public MRandomGenerator
{
public:
   /// Seeded from the process seed sequence.
   MRandomLCG();
   explicit MRandomLCG(S32 seed);
   void reseed(S32 seed) override;
   U32 next31() override;

   /// One Park-Miller step of a signed 32-bit state.
   static S32 step(S32 state);
};

class MRandomR250 : public MRandomGenerator
{
public:
   MRandomR250();
   explicit MRandomR250(S32 seed);
   void reseed(S32 seed) override;
   U32 next31() override;

private:
   U32 mBuffer[250];
   S32 mIndex = 0;
};

/// Advances the process seed state and returns it (a 15-bit value).
U32 nextProcessSeed();

/// The generator scripts and the global random functions draw from.
extern MRandomLCG globalRandomGenerator;
/// Used only for random cone directions.
extern MRandomLCG directionRandomGenerator;

namespace EffectRandom
{
/// The generator of the effects' display-only draws (shake phases, strike points, bolts, random
/// decal frames): never one the simulation or level generation draws from.
MRandomGenerator& display();
} // namespace EffectRandom

/// Remembers the seed (read from the journal during playback, written to it while recording) and
/// reseeds the global generator with it.
void setGlobalRandomSeed(S32 seed);
S32 getGlobalRandomSeed();

/// Hook through which the journal records or replays the global seed; set by the journal. It
/// receives the seed and returns the seed to use: while recording it writes the record (a short
/// string naming the random module, the 32-bit number 22 and the seed) and returns the seed;
/// while playing back it reads the same three items and returns the third.
extern S32 (*gJournalRandomSeedHook)(S32 seed);

/// a + value mod (b - a + 1) in unsigned arithmetic, for a <= b: how every random integer in a
/// range is drawn.
S32 randomValueToRange(U32 value, S32 a, S32 b);

F32 randomUnitFloat();
F32 randomFloatBetween(F32 a, F32 b);
S32 randomIntBetween(S32 a, S32 b);
