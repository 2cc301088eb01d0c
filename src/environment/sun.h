#pragma once

// Sun: the scene's directional light and its ambient light. It turns an azimuth and an elevation
// into the direction of one light that it hands to the light manager as the sun, draws a corona
// sprite towards the sun and lets a flare datablock draw a flare there. Its angles follow a
// TimeOfDay when one announces a position, or a timed animation between two orbit positions.
// Every process builds its own from the level: it is never ghosted.

#include "gameObjects/world/lightFlareData.h"
#include "lighting/sceneLight.h"
#include "scene/sceneObject.h"

class LazyMatrixSet;
class LightInfo;
class MatInstance;
class TimeOfDay;
struct ObjectRenderInst;

class Sun : public SceneObject, public ISceneLight
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(Sun);

   /// Every field; marked but never sent.
   static const U32 UpdateMask = 1;

   Sun();
   ~Sun() override;

   static void initPersistFields();
   bool onAdd() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void onRemove() override;
   void inspectPostApply() override;
   void submitRenderInstances(SceneRenderState* state) override;
   /// The animation between two orbit positions, by the frame's seconds.
   void advanceFrame(F32 seconds) override;

   // ISceneLight
   void submitLights(LightManager* manager, bool staticLighting) override;
   LightInfo* getLightInfo() override { return mLight; }

   /// Moves from the start to the end angles (degrees) over 'duration' seconds of frames.
   void animate(F32 duration, F32 startAzimuth, F32 endAzimuth, F32 startElevation, F32 endElevation);
   /// Puts the angles and lighting fields into the light: the colours are clamped to 0..1 in the
   /// fields too, and the light casts shadows only when its colour differs from the ambient.
   void refreshLight();

   bool isAnimating() const { return mAnimating; }
   MatInstance* getCoronaMaterialInstance() const { return mCoronaMatInst; }
   const Point3F& getCoronaWorldPosition() const { return mCoronaWorldPos; }
   F32 getCoronaWorldRadius() const { return mCoronaWorldRadius; }
   const LightFlareState& getFlareState() const { return mFlareState; }

   // Fields.
   F32 mSunAzimuth = 0.0f;
   F32 mSunElevation = 35.0f;
   ColorF mLightColor = ColorF(0.7f, 0.7f, 0.7f, 1.0f);
   ColorF mLightAmbient = ColorF(0.3f, 0.3f, 0.3f, 1.0f);
   F32 mBrightness = 1.0f;
   bool mCastShadows = true;
   bool mCoronaEnabled = true;
   String mCoronaMatName;
   F32 mCoronaScale = 0.5f;
   ColorF mCoronaTint = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool mCoronaUseLightColor = true;
   /// Watched: it reads null once the datablock is deleted.
   LightFlareData* mFlareData = nullptr;
   F32 mFlareScale = 1.0f;

private:
   void onTimeOfDayChanged(TimeOfDay* timeOfDay, F32 time);
   void loadCoronaMaterial();
   void drawCorona(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   LightFieldStorage mLightFields;
   LightInfo* mLight;
   bool mAnimating = false;
   F32 mAnimateDuration = 0.0f;
   F32 mAnimateElapsed = 0.0f;
   F32 mStartAzimuth = 0.0f;
   F32 mEndAzimuth = 0.0f;
   F32 mStartElevation = 0.0f;
   F32 mEndElevation = 0.0f;
   MatInstance* mCoronaMatInst = nullptr;
   LazyMatrixSet* mMatrixSet;
   Point3F mCoronaWorldPos = Point3F(0.0f, 0.0f, 0.0f);
   F32 mCoronaWorldRadius = 0.0f;
   LightFlareState mFlareState;
};
