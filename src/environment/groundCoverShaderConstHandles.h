#pragma once

// The foliage shader's constants for one compiled shader: looked up once, then set from the ground
// cover before each draw. Constants the shader lacks are skipped.

#include "console/simObject.h"
#include "materials/shaderFeatureConstHandles.h"

class GFXShaderConstHandle;
class GroundCover;

class GroundCoverShaderConstHandles : public ShaderFeatureConstHandles
{
public:
   GroundCoverShaderConstHandles() = default;

   void init(GFXShader* shader) override;
   void setConsts(const SceneRenderState* state, const SceneData& sceneData,
                  GFXShaderConstBuffer* buffer) override;

   /// The ground cover drawn with the shader; none when the material's user object is not one.
   SimObjectPtr<GroundCover> mGroundCover;

   GFXShaderConstHandle* mTypeRectsSC = nullptr;
   GFXShaderConstHandle* mFadeSC = nullptr;
   GFXShaderConstHandle* mWindDirSC = nullptr;
   GFXShaderConstHandle* mGustInfoSC = nullptr;
   GFXShaderConstHandle* mTurbInfoSC = nullptr;
   GFXShaderConstHandle* mCamRightSC = nullptr;
   GFXShaderConstHandle* mCamUpSC = nullptr;
};
