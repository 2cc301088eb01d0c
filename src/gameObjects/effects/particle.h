#pragma once

// ParticleData: one kind of particle. How it moves (drag, wind, gravity, inherited velocity,
// constant acceleration), how long it lives and spins, its colour and size keys over its life, its
// texture and an optional sprite-sheet animation. Declared on the server, validated when it
// registers, sent to clients in the datablock stream and preloaded there (texture, tile tables).
// What arrives from a server is checked again with the server's rules before anything uses it.
//
// Network form (bits in order):
//    10 drag / 5 (unit)          1 [32 wind]        1 [12 gravity / 10 (signed unit)]
//    9 inherited velocity (unit) 1 [32 constant acceleration]
//    32 lifetime, 32 variance    1 [32 spin speed]  1 [11 spin min + 1000, 11 spin max + 1000]
//    1 useInvAlpha               2 key index k, then keys 0..k: 4 x 7 colour, 14 size / 50, 8 time
//    1 [texture name]            4 x (32, 32) texture corners
//    1 animate; when set: 1 [frames text], 32 tiling x, 32 tiling y, 8 frames per second
//
// Particle: the record an emitter keeps for each live particle.
//
// Main thread only.

#include "console/simDataBlock.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class ParticleData;

/// The process-wide wind that particles and precipitation drift with; zero unless assigned.
extern Point3F sharedWindVelocity;

struct Particle
{
   Point3F position;
   Point3F velocity;
   Point3F acceleration;
   Point3F orientDir;
   U32 totalLifetime;
   ParticleData* dataBlock;
   U32 currentAge;
   ColorF color;
   F32 size;
   F32 spinSpeed;
   Particle* next;
};

class ParticleData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(ParticleData);

   static constexpr S32 KeyCount = 4;
   /// Tiles of an animated sheet, at most.
   static constexpr S32 MaxTiles = 256;
   static constexpr U32 MaxFramesTextLength = 255;
   /// Frames of an animation, at most: a range such as "0-2000000000" is cut there.
   static constexpr U32 MaxFrames = 65536;

   ParticleData();
   ~ParticleData() override;

   static void initPersistFields();

   bool onAdd() override;
   /// Emitter datablocks forget it and live particles of it end: a server may replace the
   /// datablock of an id while its particles fly.
   void onRemove() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   /// Loads the texture again; false (with the message in 'errorText') when it is missing.
   bool reload(String& errorText);
   /// Fills a new particle's datablock, velocity, acceleration, lifetime and spin.
   void initializeParticle(Particle* particle, const Point3F& inheritedVelocity);

   /// The validation of registration: corrects with warnings, false where it must refuse.
   bool validate();
   /// Rebuilds frameList and tileUVs from the frame text, the tiling and the corners.
   void buildAnimationTables();

   /// The tile-corner index of animation frame 'frame' (0..frameCount - 1): corners i, i + x + 1,
   /// i + x + 2 and i + 1 of tileUVs belong to it.
   U32 frameCornerIndex(U32 frame) const;

   F32 dragCoefficient = 0.0f;
   F32 windCoefficient = 0.0f;
   F32 gravityCoefficient = 0.0f;
   F32 inheritedVelFactor = 0.0f;
   F32 constantAcceleration = 0.0f;
   S32 lifetimeMS = 1000;
   S32 lifetimeVarianceMS = 0;
   F32 spinSpeed = 1.0f;
   F32 spinRandomMin = 0.0f;
   F32 spinRandomMax = 0.0f;
   bool useInvAlpha = false;
   bool animateTexture = false;
   S32 framesPerSec = 1;
   Point2F textureCoords[4];
   Point2I animTexTiling = Point2I(0, 0);
   StringTableEntry animTexFrames = nullptr;
   StringTableEntry textureName = nullptr;
   ColorF colors[KeyCount];
   F32 sizes[KeyCount];
   F32 times[KeyCount];

   GFXTexHandle textureHandle;
   /// The tile of every animation frame, in play order.
   Vector<U8> frameList;
   S32 frameCount = 1;
   /// (x + 1) x (y + 1) tile corners, row by row, for the tiling in tileTiling.
   Point2F* tileUVs = nullptr;
   /// The tiling tileUVs was built for: an edit of animTexTiling after preload does not rebuild
   /// the table, and drawing indexes it with the tiling it has.
   Point2I tileTiling = Point2I(0, 0);

private:
   static bool setTimesField(void* object, void* fieldAddress, const char* index, const char* value);
   friend class ParticleDataFields;
};

DefineConsoleType(TypeParticleData, ParticleData*);
