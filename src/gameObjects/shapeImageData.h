#pragma once

// ShapeBaseImageData: the datablock of a mounted image (a weapon, a tool) with its two shapes
// (third and first person), mount and eye offsets, light, shell casing and a state table of 31
// states that the image state machine runs. Scripts fill the per-state fields as arrays; onAdd
// resolves the transition names into the table; preload loads the shapes and finds nodes and
// sequences; the datablock stream carries the resolved table to clients.
//
// Datablock stream, after GameBaseData's: 1 computeCRC (then 2 x U32 CRCs); 4 packed strings
// (shapes, prefixes); S32 mount point; twice 1 identity (else a transform); 1 animate on server,
// F32 blend time, 1 eye node, 2 x 1 correct muzzle, 1 first person; F32 mass, 1 uses energy,
// F32 minimum energy; 2 x 1 flash sequences; 1 projectile (then 10 id - 3); 1 cloakable; 3 light
// type (not NoLight: F32 radius, S32 duration, 4 x 7-bit colour, F32 brightness); 1 shake (then
// 6 x F32); 5 x F32 shell values; 1 casing (then 10 id - 3); per state 1 named (see packState);
// S32 maximum sounds, 1 remainder time.
// Main thread only.

#include "core/resource.h"
#include "gameObjects/gameBase.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "ts/tsShape.h"

class DebrisData;
class ParticleEmitterData;
class ProjectileData;
class SFXTrack;
class ShapeBase;

class ShapeBaseImageData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ShapeBaseImageData);
   static void initPersistFields();

   static const S32 MaxStates = 31;
   static const S32 MaxShapes = 2;
   static const S32 MaxGenericTriggers = 4;
   /// Bits of a transition target (+ 1) in the stream.
   static const S32 StateIndexBits = 5;

   enum LightType : S32
   {
      NoLight = 0,
      ConstantLight,
      SpotLight,
      PulsingLight,
      WeaponFireLight,
      NumLightTypes,
   };

   struct StateData
   {
      enum LoadedState : S32
      {
         IgnoreLoaded = 0,
         Loaded,
         Empty,
         NumLoadedStates,
      };
      enum SpinState : S32
      {
         IgnoreSpin = 0,
         StopSpin,
         SpinUp,
         SpinDown,
         FullSpeed,
         NumSpinStates,
      };
      enum RecoilState : S32
      {
         NoRecoil = 0,
         LightRecoil,
         MediumRecoil,
         HeavyRecoil,
         NumRecoilStates,
      };

      StateData();

      StringTableEntry name = nullptr;
      /// [0] when the input is false, [1] when it is true.
      S32 nextOnLoaded[2];
      S32 nextOnAmmo[2];
      S32 nextOnTarget[2];
      S32 nextOnTrigger[2];
      S32 nextOnAltTrigger[2];
      S32 nextOnWet[2];
      S32 nextOnMotion[2];
      S32 nextOnTimeout = -1;
      S32 nextOnGeneric[MaxGenericTriggers][2];
      bool waitForTimeout = true;
      F32 timeoutValue = 0.0f;
      F32 energyDrain = 0.0f;
      F32 sequenceTransitionTime = 0.0f;
      F32 emitterTime = 0.0f;
      bool fire = false;
      bool altFire = false;
      bool reload = false;
      bool ejectShell = false;
      bool scaleAnimation = false;
      bool scaleAnimationFP = false;
      bool direction = false;
      bool sequenceTransitionIn = false;
      bool sequenceTransitionOut = false;
      bool sequenceNeverTransition = false;
      bool scaleShapeSequence = false;
      bool ignoreLoadedForReady = false;
      bool allowImageChange = true;
      LoadedState loaded = IgnoreLoaded;
      SpinState spin = IgnoreSpin;
      RecoilState recoil = NoRecoil;
      StringTableEntry shapeSequence = nullptr;
      StringTableEntry script = nullptr;
      ParticleEmitterData* emitter = nullptr;
      SFXTrack* sound = nullptr;
      S32 sequenceIndex[MaxShapes];
      S32 flashSequenceIndex[MaxShapes];
      bool hasFlashSequence[MaxShapes];
      S32 emitterNodeIndex[MaxShapes];
   };
   /// The entry the stream compares optional state values against.
   static const StateData DefaultState;

   ShapeBaseImageData();
   ~ShapeBaseImageData() override;

   bool onAdd() override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   virtual void invokeScriptOnImageMount(ShapeBase* object, S32 slot, F32 dt);
   virtual void invokeScriptOnImageUnmount(ShapeBase* object, S32 slot, F32 dt);

   /// The first state of that name (case ignored); -1 for an empty name; state 0 with an error for
   /// an unknown one.
   S32 stateIndexByName(const char* name) const;
   static bool matrixIsExactIdentity(const MatrixF& matrix);

   // --- script fields ----------------------------------------------------------------------------
   bool emap = false;
   StringTableEntry shapeFile[MaxShapes];
   StringTableEntry imageAnimPrefix = nullptr;
   StringTableEntry imageAnimPrefixFP = nullptr;
   bool animateAllShapes = true;
   bool animateOnServer = false;
   F32 scriptAnimTransitionTime = 0.25f;
   ProjectileData* projectile = nullptr;
   bool cloakable = true;
   S32 mountPoint = 0;
   MatrixF mountOffset;
   MatrixF eyeOffset;
   bool useEyeNode = false;
   bool correctMuzzleVector = true;
   bool correctMuzzleVectorTP = true;
   bool firstPerson = true;
   F32 mass = 0.0f;
   bool usesEnergy = false;
   F32 minEnergy = 2.0f;
   bool accuFire = false;
   S32 lightType = NoLight;
   ColorF lightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   S32 lightDuration = 1000;
   F32 lightRadius = 10.0f;
   F32 lightBrightness = 1.0f;
   bool shakeCamera = false;
   Point3F camShakeFreq = Point3F(0.0f, 0.0f, 0.0f);
   Point3F camShakeAmp = Point3F(0.0f, 0.0f, 0.0f);
   DebrisData* casing = nullptr;
   Point3F shellExitDir;
   F32 shellExitVariance = 20.0f;
   F32 shellVelocity = 1.0f;
   bool computeCRC = false;
   S32 maxConcurrentSounds = 0;
   bool useRemainderDT = false;

   // The "States" arrays, element i for state i.
   StringTableEntry stateName[MaxStates];
   StringTableEntry stateTransitionLoaded[MaxStates];
   StringTableEntry stateTransitionNotLoaded[MaxStates];
   StringTableEntry stateTransitionAmmo[MaxStates];
   StringTableEntry stateTransitionNoAmmo[MaxStates];
   StringTableEntry stateTransitionTarget[MaxStates];
   StringTableEntry stateTransitionNoTarget[MaxStates];
   StringTableEntry stateTransitionWet[MaxStates];
   StringTableEntry stateTransitionNotWet[MaxStates];
   StringTableEntry stateTransitionMotion[MaxStates];
   StringTableEntry stateTransitionNoMotion[MaxStates];
   StringTableEntry stateTransitionTriggerUp[MaxStates];
   StringTableEntry stateTransitionTriggerDown[MaxStates];
   StringTableEntry stateTransitionAltTriggerUp[MaxStates];
   StringTableEntry stateTransitionAltTriggerDown[MaxStates];
   StringTableEntry stateTransitionTimeout[MaxStates];
   /// [g][0] the "Out" field, [g][1] the "In" field.
   StringTableEntry stateTransitionGeneric[MaxGenericTriggers][2][MaxStates];
   F32 stateTimeoutValue[MaxStates];
   bool stateWaitForTimeout[MaxStates];
   bool stateFire[MaxStates];
   bool stateAlternateFire[MaxStates];
   bool stateReload[MaxStates];
   bool stateEjectShell[MaxStates];
   F32 stateEnergyDrain[MaxStates];
   bool stateAllowImageChange[MaxStates];
   bool stateDirection[MaxStates];
   S32 stateLoaded[MaxStates];
   S32 stateSpin[MaxStates];
   S32 stateRecoil[MaxStates];
   StringTableEntry stateSequence[MaxStates];
   bool stateSequenceRandomFlash[MaxStates];
   bool stateScaleAnimation[MaxStates];
   bool stateScaleAnimationFP[MaxStates];
   bool stateSequenceTransitionIn[MaxStates];
   bool stateSequenceTransitionOut[MaxStates];
   bool stateSequenceNeverTransition[MaxStates];
   F32 stateSequenceTransitionTime[MaxStates];
   StringTableEntry stateShapeSequence[MaxStates];
   bool stateScaleShapeSequence[MaxStates];
   SFXTrack* stateSound[MaxStates];
   StringTableEntry stateScript[MaxStates];
   ParticleEmitterData* stateEmitter[MaxStates];
   F32 stateEmitterTime[MaxStates];
   StringTableEntry stateEmitterNode[MaxStates];
   bool stateIgnoreLoadedForReady[MaxStates];

   // --- derived ----------------------------------------------------------------------------------
   Resource<TSShape> imageShapes[MaxShapes];
   U32 imageShapeCrc[MaxShapes];
   bool shapeLoaded[MaxShapes];
   bool hasFirstPersonShape = false;
   bool eyeOffsetSet = false;
   MatrixF imageMountTransform[MaxShapes];
   S32 retractionPointIndex[MaxShapes];
   S32 muzzlePointIndex[MaxShapes];
   S32 ejectPointIndex[MaxShapes];
   S32 eyeMountNodeIndex[MaxShapes];
   S32 imageEyeNodeIndex[MaxShapes];
   S32 spinSequenceIndex[MaxShapes];
   S32 ambientSequenceIndex[MaxShapes];
   bool hasStateSequences[MaxShapes];
   bool hasFlashSequences[MaxShapes];
   S32 firstFireState = -1;
   S32 firstAltFireState = -1;
   S32 firstReloadState = -1;
   S32 casingId = 0;
   /// Ids of the stream, resolved at a client's preload.
   S32 projectileId = 0;
   S32 stateEmitterId[MaxStates];
   StateData imageStates[MaxStates];
   bool stateTableFromStream = false;

private:
   void buildStateTable();
   void findFirstStates();
   bool loadImageShape(S32 index, bool server, String& errorText);
   void findStateIndices(S32 index);
   /// A client's indices that its own shape does not have become -1, with one error line.
   void boundStateIndices(S32 index);
   /// Every state's sequence, flash and emitter node index of shape 'index' becomes -1.
   void clearStateIndices(S32 index);
   void resolveClientReferences();
   /// Watches the datablocks referenced now (projectile, casing, state emitters and sounds), so
   /// that deleting one (by script, or a server replacing it) clears the references to it.
   void watchReferences();
   void packState(BitStream* stream, const StateData& state);
   void unpackState(BitStream* stream, StateData& state, S32& emitterId);
};

DefineConsoleType(TypeShapeBaseImageData, ShapeBaseImageData*);
