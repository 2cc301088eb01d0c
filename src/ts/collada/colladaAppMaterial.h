#pragma once

// The importer material for one COLLADA <material> (or a bare material symbol): the common profile's
// colours, specular power and transparency, the diffuse texture, and the engine Material made from it.

#include "math/mColor.h"
#include "math/mMatrix.h"
#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/appSequence.h"

#include <memory>

class Material;
class daeElement;

/// The vendor extras of an <effect>: double-sidedness (MAX3D, GOOGLEEARTH), texture wrapping and
/// mirroring (the diffuse sampler, then MAYA), the MAYA texture placement and the FCOLLADA bump map.
class ColladaExtension_effect : public ColladaExtension
{
public:
   /// Reads the extras of the effect (none gives the defaults).
   explicit ColladaExtension_effect(daeElement* effect);

   /// Whether curves animate any value of the texture transform.
   bool animatesTextureTransform() const;
   /// Moves a texture coordinate by the placement at a time: rotateUV, offsetU/V plus noiseU/V times
   /// random numbers, scaled by repeatU/V. The transform is made once per distinct time (its noise
   /// included).
   void applyTextureTransform(Point2F& uv, F32 time);

   bool double_sided = false;
   bool wrapU = true;
   bool wrapV = true;
   bool mirrorU = false;
   bool mirrorV = false;
   ColladaAnimatedFloat coverageU{nullptr, 1.0};
   ColladaAnimatedFloat coverageV{nullptr, 1.0};
   ColladaAnimatedFloat translateFrameU{nullptr, 0.0};
   ColladaAnimatedFloat translateFrameV{nullptr, 0.0};
   ColladaAnimatedFloat rotateFrame{nullptr, 0.0};
   ColladaAnimatedFloat stagger{nullptr, 0.0};
   ColladaAnimatedFloat repeatU{nullptr, 1.0};
   ColladaAnimatedFloat repeatV{nullptr, 1.0};
   ColladaAnimatedFloat offsetU{nullptr, 0.0};
   ColladaAnimatedFloat offsetV{nullptr, 0.0};
   ColladaAnimatedFloat rotateUV{nullptr, 0.0};
   ColladaAnimatedFloat noiseU{nullptr, 0.0};
   ColladaAnimatedFloat noiseV{nullptr, 0.0};
   /// The <sampler2D> of the bump map, or null.
   daeElement* bumpSampler = nullptr;

private:
   F32 mLastTransformTime = -2.0f;
   MatrixF mTextureTransform;
};

namespace ColladaUtils
{
/// The effect's first <profile_COMMON>; null without one.
daeElement* findCommonProfile(daeElement* effect);
/// The <specular> of the common technique's <phong> or <blinn>; null otherwise.
daeElement* findSpecularInput(daeElement* effect);
/// The <sampler2D> that the <texture> of a colour-or-texture input names; null when a step fails.
daeElement* samplerForTexture(daeElement* effect, daeElement* input);
/// The engine texture path of the image behind a sampler; empty when a step fails.
String imagePathForSampler(daeElement* effect, daeElement* sampler);
} // namespace ColladaUtils

class ColladaAppMaterial : public AppMaterial
{
public:
   enum Flags : U32
   {
      MatFlagWrapU = 1,
      MatFlagWrapV = 2,
      MatFlagTranslucent = 4,
      MatFlagAdditive = 8,
      MatFlagSubtractive = 16,
   };

   /// From a <material> element.
   explicit ColladaAppMaterial(daeElement* material);
   /// Named after a material symbol that names no <material>.
   explicit ColladaAppMaterial(const char* symbol);

   String materialName() override { return mName; }
   /// Creates and registers the engine Material (in the folder of the material script); null when
   /// the material manager cannot make it.
   Material* createMaterial(const Korvex::Path& scriptPath) const;

   daeElement* material() const { return mMaterial; }
   /// The effect's extras; null for a material made from a bare symbol.
   ColladaExtension_effect* effectExtension() const { return mEffectExtension.get(); }
   const String& diffuseMap() const { return mDiffuseMap; }
   const String& normalMap() const { return mNormalMap; }
   const String& specularMap() const { return mSpecularMap; }
   const ColorF& diffuseColor() const { return mDiffuseColor; }
   F32 specularPower() const { return mSpecularPower; }
   bool doubleSided = false;

private:
   void readEffect(daeElement* effect);

   daeElement* mMaterial = nullptr;
   std::unique_ptr<ColladaExtension_effect> mEffectExtension;
   String mName;
   String mDiffuseMap;
   String mNormalMap;
   String mSpecularMap;
   ColorF mDiffuseColor = ColorF(1, 1, 1, 1);
   ColorF mSpecularColor = ColorF(1, 1, 1, 1);
   F32 mSpecularPower = 8.0f;
};

/// The file path of an image's <init_from> text, made relative to the shape's folder, without its
/// extension; a path that leaves the game folder keeps only its file name.
String colladaImageFilePath(const char* initFrom);
