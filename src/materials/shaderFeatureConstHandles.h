#pragma once

// Constant handles a shader feature keeps for one compiled shader, filled per draw by the
// processed material.

class GFXShader;
class GFXShaderConstBuffer;
class SceneRenderState;
struct SceneData;

class ShaderFeatureConstHandles
{
public:
   virtual ~ShaderFeatureConstHandles() = default;
   /// Looks the feature's constants up in the compiled shader.
   virtual void init(GFXShader* shader) = 0;
   /// Sets the feature's constants for a draw with the pass's constant buffer.
   virtual void setConsts(const SceneRenderState* state, const SceneData& sceneData,
                          GFXShaderConstBuffer* buffer) = 0;
};
