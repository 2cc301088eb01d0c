#pragma once

// LightAnimData: a datablock that moves, turns, tints and fades a light. Each animated value
// follows a string of key letters "A".."Z" that pick a point between the value's A and Z ends, played
// over a period, stepwise or smoothly. Light sources call animate every frame with their LightInfo
// and a LightAnimState; the datablock writes the light's transform, colour and brightness.

#include "console/consoleTypes.h"
#include "console/simDataBlock.h"
#include "math/mColor.h"
#include "math/mMatrix.h"

class LightInfo;

/// What a light source hands to the animation each frame.
struct LightAnimState
{
   /// Not read by the animation; the light's own switch.
   bool active = true;
   F32 animationPhase = 1.0f;
   F32 animationPeriod = 1.0f;
   F32 brightness = 1.0f;
   MatrixF transform;
   ColorF color = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
};

/// One animated value of N components, each with its own keys.
template<U32 N> struct LightAnimChannel
{
   F32 valueA[N] = {};
   F32 valueZ[N] = {};
   F32 period[N] = {};
   StringTableEntry keys[N] = {};
   bool smooth[N] = {};
   S32 keyLength[N] = {};
   F32 timeScale[N] = {};

   /// Derives the key lengths and time scales from the keys and periods.
   void updateKeys();
   /// Writes the animated components of 'values' at time position t; true when one animated.
   bool animate(F32 t, F32* values) const;
};

class LightAnimData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(LightAnimData);

   static void initPersistFields();

   bool preload(bool server, String& errorText) override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   /// Non-finite floats read become 0, the fields' default.
   void unpackData(BitStream* stream) override;

   /// Writes the animated transform, colour and brightness into the light at the current sim
   /// time; true when the brightness animated.
   virtual bool animate(LightInfo* light, LightAnimState* state);

   LightAnimChannel<3> mOffset;
   LightAnimChannel<3> mRot;
   LightAnimChannel<3> mColor;
   LightAnimChannel<1> mBrightness;

private:
   void updateKeys();
};

DefineConsoleType(TypeLightAnimData, LightAnimData*);
