#pragma once

// Constant handles a shader feature keeps for one compiled shader, filled per draw by the
// processed material.

class GFXShader;

class ShaderFeatureConstHandles
{
public:
   virtual ~ShaderFeatureConstHandles() = default;
   /// Looks the feature's constants up in the compiled shader.
   virtual void init(GFXShader* shader) = 0;
};
