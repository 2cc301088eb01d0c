#pragma once

// What a processed material keeps per stage and per pass and hands to the shader features when
// they bind textures: the stage's textures and the pass's texture slots with their kinds.

#include "core/util/str.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureObject.h"
#include "shaderGeneration/featureSet.h"

class GFXCubemap;
class NamedTexTarget;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class MaterialFeatureType;
class ShaderFeatureConstHandles;

/// What a texture slot of a pass holds; the kind decides how the slot is bound at draw time.
enum TexKind : U8
{
   TexKindNone = 0,
   TexKindStandard = 1,
   TexKindNormalMap = 3,
   TexKindDetailNormalMap = 4,
   TexKindCube = 6,
   TexKindSceneCube = 7,
   TexKindLightmap = 8,
   TexKindToneMap = 9,
   TexKindBackBuffer = 11,
   TexKindReflectBuffer = 12,
   TexKindMiscBuffer = 13,
   TexKindDynamicLight = 14,
   TexKindDynamicLightMask = 15,
   TexKindNormalizeCube = 16,
   TexKindLayer1 = 17,
   TexKindLayer2 = 18,
   TexKindLayer3 = 19,
   TexKindNamedTarget = 20,
};

/// The textures of one material stage, by feature type.
class MaterialStageData
{
public:
   enum
   {
      MaxTextures = 32,
   };

   /// The stage's texture for the feature type, or null.
   GFXTextureObject* getTex(const MaterialFeatureType& type) const;
   void setTex(const MaterialFeatureType& type, GFXTextureObject* texture);
   GFXCubemap* getCubemap() const { return mCubemap; }
   void setCubemap(GFXCubemap* cubemap) { mCubemap = cubemap; }
   /// Every feature type that has a texture.
   ShaderFeatureSet features() const;

private:
   struct Slot
   {
      const MaterialFeatureType* type;
      StrongRefPtr<GFXTextureObject> texture;
   };
   Vector<Slot> mSlots;
   GFXCubemap* mCubemap = nullptr;
};

/// One pass of a processed material: its features and what each texture slot holds.
struct PassData
{
   enum
   {
      MaxTexSlots = 16,
      /// State variants: reflect, translucent, no depth write, lens flare bin, wireframe.
      NumStateBlocks = 32,
   };

   /// Bits of flags.
   enum
   {
      LensFlareFlag = 1,
   };

   PassData();

   FeatureData featureData;
   StrongRefPtr<GFXTextureObject> textures[MaxTexSlots];
   String samplerNames[MaxTexSlots];
   GFXCubemap* cubemap = nullptr;
   NamedTexTarget* targets[MaxTexSlots];
   U8 texKinds[MaxTexSlots];
   U32 numTex = 0;
   U32 numTexReg = 0;
   /// The material stage the pass was made from.
   U32 stageNum = 0;
   U8 flags = 0;
   /// The blend operation of the pass (a Material::BlendOp).
   S32 blendOp = 0;
   GFXStateBlockRef stateBlocks[NumStateBlocks];
   GFXShaderRef shader;
   /// The pass's constant values, made from its shader.
   StrongRefPtr<GFXShaderConstBuffer> constBuffer;
   /// The shader's handles of the constants a pass writes, by PassConstant index (owned by the shader).
   static const U32 MaxConstHandles = 96;
   GFXShaderConstHandle* constHandles[MaxConstHandles];
   /// Per texture slot, found once when the pass is made (null for slots without a sampler name):
   /// the sampler's handle, and "$rtParams<r>" and "$texSize<r>" of its sampler register r.
   GFXShaderConstHandle* texHandles[MaxTexSlots];
   GFXShaderConstHandle* targetParamHandles[MaxTexSlots];
   GFXShaderConstHandle* targetSizeHandles[MaxTexSlots];
   /// Constant handles made by the pass's shader features; owned by the processed material.
   Vector<ShaderFeatureConstHandles*> featureConsts;
};

/// What render bins compare to draw consecutive instances under one pass set-up: the material's id,
/// the pass's description and the user object's id as text, with the pass shader's identifier.
struct PassStateKey
{
   String text;
   U32 shaderId = 0;
   U32 materialId = 0;
   /// The text's caseHash, kept beside it so that sorting and comparing keys read no text.
   U32 textHash = 0;
   /// One number for each distinct text without the user object's id (0 for none): keys of equal
   /// set-up numbers differ at most in the object whose values the pass writes.
   U32 setupId = 0;

   void setText(const String& value)
   {
      text = value;
      textHash = value.caseHash();
   }
   static PassStateKey named(const char* value)
   {
      PassStateKey key;
      key.setText(String(value));
      return key;
   }
   /// Keys of one pass set-up: the same shader and the same text (texts of other hashes differ).
   bool sameAs(const PassStateKey& other) const
   {
      return shaderId == other.shaderId && textHash == other.textHash && text == other.text;
   }
   /// Keys of passes set up alike (material, shader, textures, states) whatever their user objects.
   bool sameSetupAs(const PassStateKey& other) const
   {
      return setupId != 0 && setupId == other.setupId && shaderId == other.shaderId;
   }
   /// What bins sort instances by: the set-up number above the low half of the text's hash, so that
   /// clones of one set-up lie next to each other whatever their objects; a key without set-up sorts
   /// by its text's hash.
   U32 sortKey() const { return setupId ? (setupId << 16) | (textHash & 0xFFFF) : textHash; }
   /// The 64-bit sort key of a mesh drawn with the pass: the shader's id above the text's hash.
   U64 hintKey() const { return (U64(shaderId) << 32) | U64(textHash); }
};
