#pragma once

// ProcessedCustomMaterial: the device-ready form of a custom material. It makes one pass whose
// shader comes from the material's shader data, binds the textures the material declares by
// sampler name, and gives shader constants their starting values from the material's dynamic
// fields of the same names.

#include "materials/processedMaterial.h"

class CustomMaterial;

class ProcessedCustomMaterial : public ProcessedMaterial
{
   typedef ProcessedMaterial Parent;

public:
   explicit ProcessedCustomMaterial(CustomMaterial& material);

   /// Without shader data: true with no pass. False when the shader data gives no shader.
   bool build(const ShaderFeatureSet& requested, const GFXVertFormat* vertexFormat,
              const FeatureAdjust& adjust = FeatureAdjust()) override;
   bool preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass) override;
   void bindTextures(SceneRenderState* state, const SceneData& sceneData, U32 pass) override;
   bool passUsesCubemap(U32 pass) const override;
   /// Sorts the declared textures into slot kinds and loads the files among them.
   void loadStageTextures() override;
   /// The plain description, then every group the material's state block defines.
   void fillPassStateDesc(const PassData& pass, GFXRenderStateDesc& desc) override;

   /// One past the last slot that received a texture.
   U32 usedSlots() const { return mUsedSlots; }
   /// The macros the named targets of the slots and of the output target ask for.
   const Vector<GFXShaderMacro>& customMacros() const { return mCustomMacros; }

private:
   /// Writes the value of every dynamic field named like a shader constant into the pass's buffer.
   void applyFieldConstants(PassData& pass);
   /// The base parameters, then the material's dynamic fields as the values of the constants of
   /// their names.
   void createParameters(MaterialParameterTable& parameters) override;
   void addTargetMacros(const String& targetName);
   /// Where the viewport lies inside the texture, into the stage's render-target constant; false
   /// without a texture or a buffer.
   bool writeTargetParams(GFXShaderConstBuffer* buffer, GFXTextureObject* texture, const RectI& viewport,
                          U32 stage);

   enum
   {
      MaxSlots = 8,
   };

   CustomMaterial* mCustomMaterial;
   Vector<GFXShaderMacro> mCustomMacros;
   U32 mUsedSlots = 0;
   /// The slots as loaded, copied into the pass when it is made.
   PassData mSlots;
   GFXShaderConstHandle* mSamplerHandles[MaxSlots];
   GFXShaderConstHandle* mTargetParamHandles[PassData::MaxTexSlots];
   GFXShaderConstHandle* mTargetSizeHandles[PassData::MaxTexSlots];
};
