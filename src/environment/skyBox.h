#pragma once

// SkyBox: the sky as a unit cube around the camera drawn with a cubemap material, with a fog band
// that blends the scene's fog colour from the horizon up to fogBandHeight and covers everything
// below it. It is no light (a Sun lights the scene). The most recently added sky box is the
// active one, whose cubemap other objects take as their environment map. Never ghosted.

#include "core/util/str.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "scene/sceneObject.h"

class GFXCubemap;
class LazyMatrixSet;
class Material;
class MatInstance;
struct ObjectRenderInst;

class SkyBox : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(SkyBox);

   static const U32 CubeVertexCountWithBottom = 36;
   static const U32 FogBandVertexCount = 48;

   SkyBox();
   ~SkyBox() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   /// After the base behaviour, a change of "material" marks every bit; inspectPostApply takes it up.
   void onStaticFieldModified(const char* fieldName, const char* value) override;
   void inspectPostApply() override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// The sky box added last, or null.
   static SkyBox* activeSkyBox;
   /// The material's cube texture (loaded when needed), or null without a material or cubemap.
   GFXCubemap* getSkyCubemap() const;

   MatInstance* getSkyMaterialInstance() const { return mMatInstance; }
   U32 getCubeTriangleCount() const { return mPrimCount; }
   const ColorF& getLastFogColor() const { return mLastFogColor; }
   U32 getGeometryBuilds() const { return mGeometryBuilds; }

   // Fields.
   String mMatName;
   bool mDrawBottom = true;
   F32 mFogBandHeight = 0.0f;

private:
   void updateMaterial();
   void initSkyMaterial();
   void buildGeometry();
   void drawSkyBox(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   SimObjectPtr<Material> mMaterial;
   MatInstance* mMatInstance = nullptr;
   GFXVertBufferRef mVertexBuffer;
   U32 mPrimCount = 0;
   GFXVertBufferRef mFogBandVertexBuffer;
   /// Made by the box; scripts and the sim's shutdown can delete it first.
   SimObjectPtr<Material> mFogBandMaterial;
   MatInstance* mFogBandMatInstance = nullptr;
   /// Unset (NaN) until a fog band was first built with the scene's colour.
   ColorF mLastFogColor;
   U32 mGeometryBuilds = 0;
   LazyMatrixSet* mMatrixSet;
};
