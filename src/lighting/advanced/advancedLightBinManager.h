#pragma once

// AdvancedLightBinManager: the bin that fills the light buffer ("lightinfo") once the pre-pass has
// written normals and depth. Each frame it draws the sun as a full-screen quad and every point and
// spot light of the frame as a volume mesh, each with the light material of its type, shadow kind
// and cookie, compiled on first use and kept until a preference that shapes the light shaders
// changes.

#include "console/dynamicTypes.h"
#include "core/util/signal.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/advanced/lightMatInstance.h"
#include "math/mPlane.h"
#include "renderBins/renderTexTargetBinManager.h"

#include <map>
#include <memory>
#include <tuple>

class AdvancedLightBufferConditioner;
class AdvancedLightManager;
class LightInfo;
class LightShadowMap;
class ShadowMapManager;

class AdvancedLightBinManager : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   DECLARE_CONOBJECT(AdvancedLightBinManager);

   enum ShadowFilterMode
   {
      ShadowFilterNone = 0,
      ShadowFilterSoftShadow = 1,
      ShadowFilterSoftShadowHighQuality = 2,
   };

   /// One compiled light material and the handles of the light constants it receives.
   class LightMaterialInfo
   {
   public:
      /// Null when no material of that name exists or it does not compile.
      static LightMaterialInfo* create(const String& materialName, const GFXVertFormat* vertexFormat,
                                       const Vector<GFXShaderMacro>& macros);
      /// "$farPlane", "$vsFarPlane", "$negFarPlaneDotEye", "$zNearFarInvNearFar".
      void applyViewParameters(F32 nearDist, F32 farDist, const Point3F& eye, const PlaneF& farPlane,
                               const PlaneF& vsFarPlane);
      /// Colour, brightness, and by type direction, ambient, spot cone, range, position, attenuation.
      void applyLightParameters(const LightInfo* light, const SceneRenderState* state,
                                const MatrixF& worldToCamera);

      /// "$lightAttenuation": the linear and quadratic shares of the light's attenuation ratio over
      /// its range and range squared.
      static Point2F attenuation(const LightInfo* light);
      /// "$lightSpotParams": cosines of half the outer cone, of the span to the inner cone, and of
      /// the outer cone.
      static Point4F spotParams(const LightInfo* light);

      std::unique_ptr<LightMatInstance> matInstance;
      LightMaterialParam zNearFarInvNearFar{"$zNearFarInvNearFar"};
      LightMaterialParam farPlane{"$farPlane"};
      LightMaterialParam vsFarPlane{"$vsFarPlane"};
      LightMaterialParam negFarPlaneDotEye{"$negFarPlaneDotEye"};
      LightMaterialParam lightPosition{"$lightPosition"};
      LightMaterialParam lightDirection{"$lightDirection"};
      LightMaterialParam lightColor{"$lightColor"};
      LightMaterialParam lightBrightness{"$lightBrightness"};
      LightMaterialParam lightAttenuation{"$lightAttenuation"};
      LightMaterialParam lightRange{"$lightRange"};
      LightMaterialParam lightAmbient{"$lightAmbient"};
      LightMaterialParam lightTrilight{"$lightTrilight"};
      LightMaterialParam lightSpotParams{"$lightSpotParams"};
   };

   /// One light of the frame, in drawing order.
   struct BinnedLight
   {
      LightInfo* light = nullptr;
      LightShadowMap* shadowMap = nullptr;
      LightMaterialInfo* lightMaterial = nullptr;
      GFXPrimitiveBuffer* primBuffer = nullptr;
      GFXVertexBuffer* vertBuffer = nullptr;
      U32 primCount = 0;
   };

   typedef SignalBaseT<void(const SceneRenderState*, AdvancedLightBinManager*)> RenderSignal;

   AdvancedLightBinManager(AdvancedLightManager* lightManager = nullptr,
                           ShadowMapManager* shadowManager = nullptr, GFXFormat format = GFXFormatR8G8B8A8);
   ~AdvancedLightBinManager() override;

   static void initPersistFields();
   static void consoleInit() { registerConsoleVariables(); }
   /// Binds "$pref::shadows::filterMode", "$AL::UseSSAOMask" and "$AL::PSSMDebugRender".
   static void registerConsoleVariables();

   void sortElements() override {}
   void renderElements(SceneRenderState* state) override;
   /// Publishes the light metrics and empties the list.
   void clearElements() override;
   /// As the pre-pass: the light buffer takes the device's viewport, the view the lights light.
   bool resizeTarget(const Point2I& size) override;

   /// A point light goes to the front of the list, any other to the back.
   void addLight(LightInfo* light);
   const Vector<BinnedLight>& lights() const { return mLightList; }
   /// Off on a device with fewer than two render targets; a change rebuilds the materials.
   void setLightmapsInPrePass(bool value);
   bool lightmapsInPrePass() const { return mLightmapsInPrePass; }

   /// The material of the light type, shadow kind (-1 none) and cookie flag; null when the type has
   /// none or its material is missing. Compiled once and cached, a null result too.
   LightMaterialInfo* lightMaterialFor(S32 lightType, S32 shadowType, bool cookie);
   /// The macros the light material of that combination is compiled with.
   static Vector<GFXShaderMacro> lightMaterialMacros(S32 lightType, S32 shadowType, bool cookie);
   /// Deletes every light material; the next lookup compiles them again.
   void discardLightMaterials();
   U32 lightMaterialCount() const { return U32(mLightMaterials.size()); }
   /// The light volume's transform of the light being drawn (scaled sphere or widened cone).
   static MatrixF lightVolumeTransform(const LightInfo* light);

   static RenderSignal& renderSignal();
   static S32 smShadowFilterMode;
   static bool smUseSSAOMask;
   static bool smPSSMDebugRender;

private:
   void prepareFrameParameters(SceneRenderState* state);
   void prepareLightSceneData(SceneData& sceneData, LightInfo* light, const SceneRenderState* state);
   void renderSun(SceneRenderState* state, LightInfo* sun, LightMaterialInfo* material, SceneData& sceneData,
                  const MatrixF& worldToCamera);
   void renderLight(SceneRenderState* state, const BinnedLight& entry, SceneData& sceneData,
                    const MatrixF& worldToCamera);

   Vector<BinnedLight> mLightList;
   S32 mCulledCount = 0;
   AdvancedLightManager* mLightManager;
   ShadowMapManager* mShadowManager;
   std::map<std::tuple<S32, S32, bool>, LightMaterialInfo*> mLightMaterials;
   AdvancedLightBufferConditioner* mConditioner = nullptr;
   GFXVertBufferRef mFarFrustumQuad;
   MatrixF mLightTransform;
   bool mLightmapsInPrePass = false;
};

DefineConsoleType(TypeAdvancedLightBinManager, AdvancedLightBinManager*);
extern S32 TypeAdvancedLightBinManagerRef;

ENGINE_EXPORT_FULL_DOCS(AdvancedLightBinManager);
