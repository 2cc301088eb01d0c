#pragma once

// Light managers: complete lighting techniques that can be switched at run time, the forward "Basic
// Lighting" and the deferred "Advanced Lighting". This base holds what they share: the registry by
// name, activation with its script callbacks and signal, the frame's global lights with the sun slot,
// the default light, and the query with which objects pick the lights that matter most to them.

#include "console/simObject.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "lighting/lightInfo.h"
#include "math/mBox.h"
#include "math/mPoint3.h"

class GFXShader;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class Material;
class PlatformTimer;
class ProcessedMaterial;
class RenderPrePassMgr;
class SceneLightingInterfaces;
class SceneManager;
class SceneRenderState;
class SimObject;
class ViewFrustum;
struct SceneData;

class LightManager
{
public:
   /// The manager's id and whether it was activated (else deactivated).
   typedef SignalBaseT<void(const char*, bool)> ActivateSignal;

   /// Registers the manager under its name.
   LightManager(const char* name, const char* id);
   virtual ~LightManager();
   LightManager(const LightManager&) = delete;
   LightManager& operator=(const LightManager&) = delete;

   /// Whether the graphics device can run the technique.
   virtual bool isCompatible() const = 0;
   virtual void activate(SceneManager* sceneManager);
   virtual void deactivate();
   /// The sun when set, else the default light (made on first request).
   virtual LightInfo* getDefaultLight();
   /// The sun slot; the default light instead of an empty slot when asked.
   virtual LightInfo* getSpecialLight(U32 index, bool useDefault = true);
   /// The sun (index 0) is placed 10000 units against its direction from the cull position.
   virtual void setSpecialLight(U32 index, LightInfo* light);
   virtual void registerGlobalLight(LightInfo* light, SimObject* object);
   /// Removes every occurrence; the sun slot empties when it held the light.
   virtual void unregisterGlobalLight(LightInfo* light);
   virtual void unregisterAllLights();
   /// Has the light objects of the scene submit their lights: every one for static lighting or
   /// without a frustum, else those inside the frustum (whose position becomes the cull position).
   virtual void registerGlobalLights(const ViewFrustum* frustum, bool staticLighting);
   /// Attaches the manager's extensions to a new light.
   virtual void addLightInfoEx(LightInfo* light) = 0;
   /// Declares the manager's light fields on the light class whose fields are being declared; they
   /// point at the class's LightFieldStorage at 'storageOffset'.
   virtual void registerLightSettings(U32 storageOffset) {}
   /// Sets the light constants of one draw of a processed material's pass.
   virtual void setLightInfo(ProcessedMaterial* processed, const Material* material,
                             const SceneData& sceneData, SceneRenderState* state, U32 pass,
                             GFXShaderConstBuffer* buffer)
   {
   }
   /// Binds a lighting texture for a material texture slot; false when the manager leaves the slot.
   virtual bool setLightingTexture(ProcessedMaterial* processed, U32 kind, U32 stage,
                                   const SceneData& sceneData, GFXShaderConstBuffer* buffer)
   {
      return false;
   }
   bool isActive() const { return mIsActive; }
   /// Starts baking the scene's static lighting with the manager's lighting interfaces; true when
   /// a bake started (false after a cache load, with the callback run).
   virtual bool lightScene(const char* callbackName, U32 mode);
   /// The factories of scene lighting's proxies and cache chunks.
   SceneLightingInterfaces& lightingInterfaces() { return *mLightingInterfaces; }
   /// "forceAlways" 1, "forceWritable" 2, "loadOnly" 4 (ignoring case), else 0.
   static U32 lightSceneMode(const char* text);

   const String& getName() const { return mName; }
   const String& getId() const { return mId; }
   SceneManager* getSceneManager() const { return mSceneManager; }
   /// The scene is going: the manager no longer points at it.
   void forgetScene(const SceneManager* scene);
   const LightInfoList& registeredLights() const { return mRegisteredLights; }
   void setCullPosition(const Point3F& position) { mCullPos = position; }

   /// The registered manager of that name (ignoring case), or null.
   static LightManager* findByName(const char* name);
   /// Every registered name followed by a tab, in registry order.
   static String getLightManagerNames();
   static LightManager* getActiveLM();
   /// The pre-pass bin of the default render pass ("DiffuseRenderPassManager"), or null.
   static RenderPrePassMgr* findPrePassBin();
   /// A new light (or the given one) with every registered manager's extensions.
   static LightInfo* createLightInfo(LightInfo* light = nullptr);
   /// Every registered manager declares its light fields; called from a light class's field list.
   static void initLightFields(U32 storageOffset);
   static ActivateSignal& activateSignal();

   /// "$Light::renderLightFrustums": a selected shadow-mapped light shows its shadow frustum.
   static bool smRenderLightFrustums;
   /// "$Light::shadowBoxPadding": the padding factor of the directional shadow box.
   static F32 smShadowBoxPadding;
   /// "$Light::showLightBoxes": the directional shadow boxes are drawn with the debug drawer.
   static bool smShowLightBoxes;

   /// The first four lights of the draw as rows of the forward light constants, and the ambient
   /// colour; a shader with none of the six light constants gets the ambient colour only.
   static void packForwardLights(const SceneData& sceneData, GFXShaderConstHandle* position,
                                 GFXShaderConstHandle* diffuse, GFXShaderConstHandle* ambient,
                                 GFXShaderConstHandle* invRadiusSq, GFXShaderConstHandle* spotDir,
                                 GFXShaderConstHandle* spotAngle, GFXShaderConstHandle* spotFalloff,
                                 GFXShaderConstBuffer* buffer);

protected:
   String mName;
   String mId;
   bool mIsActive = false;
   SceneManager* mSceneManager = nullptr;
   /// The scene the manager was last activated for, kept through a deactivation: that scene still
   /// names the manager as its own until it switches, so the manager's end is told to it.
   SceneManager* mServedScene = nullptr;
   LightInfo* mDefaultLight = nullptr;
   LightInfoList mRegisteredLights;
   LightInfo* mSpecialLights[1] = {nullptr};
   Point3F mCullPos = Point3F(0.0f, 0.0f, 0.0f);
   SceneLightingInterfaces* mLightingInterfaces;
};

/// The lights that matter most to a sphere, best first.
class LightQuery
{
public:
   explicit LightQuery(U32 maxLights = 4) : mMaxLights(maxLights) {}

   void init(const Point3F& center, F32 radius);
   void init(const Box3F& box);
   /// Copies the lights of positive score, best first, at most the query's maximum and 'count'; the
   /// number copied. Gathers first when nothing was gathered.
   U32 getLights(LightInfo** out, U32 count);
   /// The lights of a sphere that a query of four finds, into a render instance's eight light
   /// slots; the number copied.
   static U32 gatherInto(LightInfo* (&slots)[8], const Point3F& center, F32 radius);

private:
   void findLights();

   U32 mMaxLights;
   LightInfoList mLights;
   Point3F mCenter = Point3F(0.0f, 0.0f, 0.0f);
   F32 mRadius = 0.0f;
};

/// The forward lighting path ("Basic Lighting", "BLM").
class BasicLightManager : public LightManager
{
   typedef LightManager Parent;

public:
   BasicLightManager();
   ~BasicLightManager() override;
   bool isCompatible() const override;
   void activate(SceneManager* sceneManager) override;
   void deactivate() override;
   void addLightInfoEx(LightInfo*) override {}
   /// The four-light constants of the draw through the shader's constant set.
   void setLightInfo(ProcessedMaterial* processed, const Material* material, const SceneData& sceneData,
                     SceneRenderState* state, U32 pass, GFXShaderConstBuffer* buffer) override;
   /// The number of shaders with a constant set since activation.
   U32 constantSetCount() const;

   /// The handles of the forward light constants of one shader, fetched again after it reloads.
   struct LightConstantSet;

private:
   void clearConstantSets();
   /// Refreshes the projected shadows and renders the best of them within the frame's budget.
   void onScenePreRender(SceneManager* manager, const SceneRenderState* state);

   Vector<LightConstantSet*> mConstantSets;
   LightConstantSet* mLastSet = nullptr;
   /// Measures the projected shadows' budget.
   PlatformTimer* mUpdateTimer;
   /// The pre-pass bin found at activation; it goes with the manager's deactivation.
   SimObjectPtr<SimObject> mPrePassBin;
};
