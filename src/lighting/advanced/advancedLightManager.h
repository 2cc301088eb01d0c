#pragma once

// AdvancedLightManager: deferred lighting ("Advanced Lighting", "ADVLM"). While it is active the
// scene renders a pre-pass of normals and depth, the light bin draws the sun as one full-screen
// quad and every point and spot light as a volume into the light buffer, and materials read the
// light buffer back in their forward pass. The manager owns the two bins while active, the light
// volumes' meshes and one set of light-constant handles per shader.

#include "console/simObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/lightManager.h"
#include "renderBins/renderPrePassMgr.h"

#include <unordered_map>

class AbstractClassRep;
class LightShadowMap;
class ShadowLightConstantSet;

class AdvancedLightManager : public LightManager
{
   typedef LightManager Parent;

public:
   AdvancedLightManager();
   ~AdvancedLightManager() override;

   bool isCompatible() const override { return true; }
   void activate(SceneManager* sceneManager) override;
   void deactivate() override;
   /// Point and spot lights also go to the light bin.
   void registerGlobalLight(LightInfo* light, SimObject* object) override;
   /// Also empties the light bin's list.
   void unregisterAllLights() override;
   /// Shadow settings and light-map settings.
   void addLightInfoEx(LightInfo* light) override;
   /// The shadow and light-map settings as fields of the light class being declared.
   void registerLightSettings(U32 storageOffset) override { declareLightSettings(storageOffset); }
   /// The fields themselves, in groups "Advanced Lighting" and "Advanced Lighting Lightmap"; they
   /// read and write the light of the object's ISceneLight and point at its LightFieldStorage.
   static void declareLightSettings(U32 storageOffset);
   /// The forward light constants, and the shadow map's when one is being drawn.
   void setLightInfo(ProcessedMaterial* processed, const Material* material, const SceneData& sceneData,
                     SceneRenderState* state, U32 pass, GFXShaderConstBuffer* buffer) override;
   /// The shadow map (kind 14) and cookie (kind 15) slots.
   bool setLightingTexture(ProcessedMaterial* processed, U32 kind, U32 stage, const SceneData& sceneData,
                           GFXShaderConstBuffer* buffer) override;

   /// The spot-light cone: 17 vertices down -z, 30 indexed triangles.
   GFXVertBufferRef coneMesh(U32* primCount, GFXPrimBufferRef* primBuffer);
   /// The cone's 90 indices: the 16 side triangles from the apex, then the 14 of the base.
   static void coneIndices(U16 out[90]);
   /// The point-light sphere, unit radius, drawn without indices (the primitive buffer is null).
   GFXVertBufferRef sphereMesh(U32* primCount, GFXPrimBufferRef* primBuffer);
   /// The shader's constant set, made and initialised on first use; null without a buffer.
   ShadowLightConstantSet* lightingConstantsFor(GFXShaderConstBuffer* buffer);
   /// The shadow map of a light object, or null.
   static LightShadowMap* shadowMapForObject(SimObject* object);

   AdvancedLightBinManager* lightBin() const { return mLightBin; }
   RenderPrePassMgr* prePassBin() const { return mPrePassBin; }
   U32 constantSetCount() const { return U32(mConstants.size()); }

   /// The advanced manager when it is the active one, else null.
   static AdvancedLightManager* active();

private:
   void clearConstantSets();

   SimObjectPtr<AdvancedLightBinManager> mLightBin;
   SimObjectPtr<RenderPrePassMgr> mPrePassBin;
   std::unordered_map<const GFXShader*, ShadowLightConstantSet*> mConstants;
   StrongRefPtr<GFXShader> mLastShader;
   ShadowLightConstantSet* mLastConstants = nullptr;
   GFXVertBufferRef mSphereVerts;
   U32 mSpherePrimCount = 0;
   GFXVertBufferRef mConeVerts;
   GFXPrimBufferRef mConePrims;
   U32 mConePrimCount = 0;
};
