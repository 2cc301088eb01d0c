#pragma once

// LightDescription: a light for objects that give off light without being light objects
// (projectiles). It holds the light's colour, brightness, range and shadow flag and an optional
// animation and flare; the object using it keeps a LightDescriptionState and calls submitLight each
// frame and prepRender while rendering. The animation and flare are resolved only from the ids of
// the last packet received, so a description made locally has neither after apply.

#include "console/consoleTypes.h"
#include "console/simDataBlock.h"
#include "gameObjects/world/lightAnimData.h"
#include "gameObjects/world/lightFlareData.h"
#include "lighting/sceneLight.h"

class LightInfo;
class LightManager;
class SceneRenderState;
class SimObject;

/// What each user of a description keeps.
struct LightDescriptionState
{
   LightInfo* light = nullptr;
   LightAnimState animState;
   LightFlareState flareState;
};

class LightDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(LightDescription);

   static void initPersistFields();

   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   /// Non-finite floats read become the fields' defaults.
   void unpackData(BitStream* stream) override;

   /// Sets the state's light from the description and registers it for the frame.
   void submitLight(LightDescriptionState* state, const MatrixF& transform, LightManager* manager,
                    SimObject* object);
   /// Draws the flare when there is one.
   void prepRender(SceneRenderState* sceneState, LightDescriptionState* state, const MatrixF& transform);

   ColorF mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 mBrightness = 1.0f;
   F32 mRange = 5.0f;
   bool mCastShadows = false;
   LightAnimData* mAnimationData = nullptr;
   S32 mAnimationId = 0;
   F32 mAnimationPeriod = 1.0f;
   F32 mAnimationPhase = 1.0f;
   LightFlareData* mFlareData = nullptr;
   S32 mFlareId = 0;
   F32 mFlareScale = 1.0f;
   /// Storage the light managers' fields point at; a description has no light of its own, so
   /// they read empty and ignore writes.
   LightFieldStorage mLightFields;

private:
   void resolveReferences();
};

DefineConsoleType(TypeLightDescription, LightDescription*);
