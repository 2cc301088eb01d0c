#pragma once

// Precipitation: rain, snow or any stream of small falling sprites in a box that follows the
// camera (pushed a quarter box forward along the view) or stays where the object is placed. The
// server object holds the settings and forwards every change; only the client's ghost keeps drops
// and splashes, plays the looping sound and draws. Drops tick in 32 ms steps: they fall, drift with
// the wind, spiral with turbulence, wrap back into the box, are ray-cast against the world only when
// they wrap or respawn, and splash where they hit. Scripts fade the storm's strength (modifyStorm,
// setPercentage) and its turbulence (setTurbulence) over time on every client.
//
// What a server sends is checked as the server would: a drop count in 1..100000, box sizes and
// masses that keep the motion finite, frames per side in 1..64, finite transforms. A box size that
// is not positive keeps no drops (one warning), masses stay at 0.01 or more, a batch holds at most
// 16,384 quads, and the drop target stays within 0..numDrops.
//
// Update, after GameBase's (bits in order):
//    1  placement (0x200 and not followCam): transform
//    1  settings (0x40): 19 x F32, 11 flags
//    1  turbulence fade (0x400 without 0x40): 2 x F32, 32 duration
//    1  density (0x80): F32
//    1  storm fade (0x100 with no bits but 0x40, 0x80, 0x100): F32, 32 duration
// Main thread only.

#include "gameObjects/gameBase.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mColor.h"

class MatInstance;
struct ObjectRenderInst;
class SFXSource;
class SFXTrack;

class PrecipitationData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(PrecipitationData);
   static constexpr S32 MaxFramesPerSide = 64;

   static void initPersistFields();
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   /// Holds both frame counts within 1..MaxFramesPerSide; 'warn' names what was changed.
   void clampFramesPerSide(bool warn);

   SFXTrack* soundProfile = nullptr;
   StringTableEntry dropTexture = nullptr;
   StringTableEntry dropShader = nullptr;
   StringTableEntry splashTexture = nullptr;
   StringTableEntry splashShader = nullptr;
   S32 dropsPerSide = 4;
   S32 splashesPerSide = 2;
};

struct PrecipitationDrop
{
   F32 speed = 0.0f;
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F renderPosition = Point3F(0.0f, 0.0f, 0.0f);
   F32 turbulencePhase = 0.0f;
   F32 mass = 1.0f;
   U32 frame = 0;
   bool visible = false;
   bool falling = true;
   Point3F hitPosition = Point3F(0.0f, 0.0f, 0.0f);
   U32 hitTypeMask = 0;
   PrecipitationDrop* splashNext = nullptr;
   PrecipitationDrop* splashPrev = nullptr;
   U32 animationStart = 0;
   PrecipitationDrop* next = nullptr;
};

class Precipitation : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Precipitation);

   enum UpdateMask : U32
   {
      SettingsUpdateBit = 0x40,
      DensityUpdateBit = 0x80,
      StormFadeUpdateBit = 0x100,
      PlacementUpdateBit = 0x200,
      TurbulenceFadeUpdateBit = 0x400,
   };
   static constexpr U32 MaxBatchDrops = 16384;
   static constexpr S32 MaxDrops = 100000;

   Precipitation();
   ~Precipitation() override;
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;

   void applyStormChange(F32 percentage, U32 milliseconds);
   void applyTurbulenceChange(F32 maximum, F32 speed, U32 milliseconds);
   void setPercentage(F32 percentage);

   void resizeDropList();
   void buildRenderBuffers();
   void initMaterials();
   void drawDropsAndSplashes(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   // --- what tests read -------------------------------------------------------------------------
   F32 percentage() const { return mPercentage; }
   bool stormFading() const { return mStormFade.active; }
   bool turbulenceFading() const { return mTurbulenceFade.active; }
   F32 stormFadeEnd() const { return mStormFade.endPercentage; }
   U32 stormFadeDuration() const { return mStormFade.duration; }
   U32 collisionMask() const { return mCollisionMask; }
   U32 dropCount() const;
   U32 splashCount() const;
   PrecipitationDrop* firstDrop() const { return mDropList; }
   PrecipitationDrop* firstSplash() const { return mSplashList; }
   U32 maxBatchDrops() const { return mMaxBatchDrops; }
   const Point2F* dropTexCoords() const { return mDropTexCoords; }
   /// The drop target for the current settings, within 0..numDrops.
   U32 dropTarget() const;
   /// The box the last tick moved drops in.
   const Box3F& lastBox() const { return mLastBox; }

   // --- settings (script fields) ----------------------------------------------------------------
   S32 numDrops = 1024;
   F32 boxWidth = 200.0f;
   F32 boxHeight = 100.0f;
   F32 dropSize = 0.5f;
   F32 splashSize = 0.5f;
   S32 splashMS = 250;
   bool animateSplashes = true;
   S32 dropAnimateMS = 0;
   F32 fadeDist = 0.0f;
   F32 fadeDistEnd = 0.0f;
   bool useTrueBillboards = false;
   bool useLighting = false;
   ColorF glowIntensity = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
   bool reflect = false;
   bool rotateWithCamVel = true;
   bool doCollision = true;
   bool hitPlayers = false;
   bool hitVehicles = false;
   bool followCam = true;
   bool useWind = false;
   F32 minSpeed = 1.5f;
   F32 maxSpeed = 2.0f;
   F32 minMass = 0.75f;
   F32 maxMass = 0.85f;
   bool useTurbulence = false;
   F32 maxTurbulence = 0.1f;
   F32 turbulenceSpeed = 0.2f;

   /// Keeps the drops in 'box' (the first wrap that applies), then traces the drop again.
   /// wrapSteps() counts the box lengths added or taken one by one since start: a few a wrap,
   /// however far the box moved.
   static U64 wrapSteps();
   void keepDropInBox(PrecipitationDrop* drop, const Box3F& box, const Point3F& wind);
   void traceDropImpact(PrecipitationDrop* drop, const Point3F& wind);
   void respawnDrop(PrecipitationDrop* drop);
   void startSplash(PrecipitationDrop* drop);
   /// Takes the drop out of the splash list (nothing when it is not in it).
   void removeFromSplashList(PrecipitationDrop* drop);

private:
   struct StormFade
   {
      bool active = false;
      U32 startTime = 0;
      U32 duration = 0;
      F32 startPercentage = 0.0f;
      F32 endPercentage = 0.0f;
   };
   struct TurbulenceFade
   {
      bool active = false;
      U32 startTime = 0;
      U32 duration = 0;
      F32 startMax = 0.0f;
      F32 startSpeed = 0.0f;
      F32 endMax = 0.0f;
      F32 endSpeed = 0.0f;
   };

   /// numDrops x percentage, as the updates compare it.
   S32 nominalTarget() const { return S32(F32(numDrops) * mPercentage); }
   void updateBoxBounds();
   void freeAllDrops();
   void deriveCollisionMask();
   /// Masses at 0.01 or more and the minimum no larger than the maximum.
   void holdMasses(bool warn);
   bool boxUsable();
   void runFades(U32 now);
   void stepDrops(U32 now);
   Point3F windNow() const;
   void releaseDrawing();

   PrecipitationData* mPrecipData = nullptr;
   F32 mPercentage = 1.0f;
   StormFade mStormFade;
   TurbulenceFade mTurbulenceFade;
   U32 mCollisionMask = 0;
   SFXSource* mAmbientSound = nullptr;
   bool mWarnedBox = false;
   Box3F mLastBox;

   PrecipitationDrop* mDropList = nullptr;
   PrecipitationDrop* mSplashList = nullptr;

   Point2F* mDropTexCoords = nullptr;
   Point2F* mSplashTexCoords = nullptr;
   GFXTexHandle mDropHandle;
   GFXTexHandle mSplashHandle;
   GFXShaderRef mDropShader;
   GFXShaderRef mSplashShader;
   StrongRefPtr<GFXShaderConstBuffer> mDropConsts;
   StrongRefPtr<GFXShaderConstBuffer> mSplashConsts;
   GFXShaderConstHandle* mDropHandles[4] = {};
   GFXShaderConstHandle* mSplashHandles[4] = {};
   GFXStateBlockRef mShaderStateBlock;
   GFXStateBlockRef mFixedStateBlock;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mIndexBuffer;
   U32 mMaxBatchDrops = 0;
   friend class PrecipitationFields;
};

DefineConsoleType(TypePrecipitationData, PrecipitationData*);
DefineConsoleType(TypePrecipitation, Precipitation*);
