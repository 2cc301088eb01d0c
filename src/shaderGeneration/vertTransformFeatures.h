/*
 * Declares the generator features that decide where a vertex ends up, either by changing its
 * position or by projecting it to the output. They share no fields here and communicate through
 * named shader variables, so the order in which they run matters: a moved position must exist
 * before a projection reads it. Imposters, foliage and the paraboloid also write pixel code that
 * reads values their own vertex code sent, so both halves of such a class have to change together.
 */
#pragma once

// Features that write the vertex transform: projection, hardware skinning, imposters, foliage,
// wind and the paraboloid projection of paraboloid shadow maps.

#include "shaderGeneration/shaderFeature.h"

class VertPosition : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Vert Position"; }
   // Takes part in choosing features as well as writing code: the override adds to outFeatures,
   // the set that the caller passes in by reference.
   void chooseFeature(Material* material, const GFXVertFormat* vertexFormat, U32 stage,
                      const MaterialFeatureType& ownType, const ShaderFeatureSet& stageFeatures,
                      ShaderFeatureSet& outFeatures) override;
};

class HardwareSkinningFeat : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Hardware Skinning"; }
};

class ImposterVertFeature : public ShaderFeatureCommon
{
public:
   // The emitted vertex code calls imposter_v, which is neither built into the shader language nor
   // written by this class. The library is attached on construction, before any code can be
   // generated. The foliage and wind features do the same for the functions they call.
   ImposterVertFeature() { attachKorvexLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Imposter Vert"; }
   void chooseFeature(Material* material, const GFXVertFormat* vertexFormat, U32 stage,
                      const MaterialFeatureType& ownType, const ShaderFeatureSet& stageFeatures,
                      ShaderFeatureSet& outFeatures) override;
};

class FoliageFeature : public ShaderFeatureCommon
{
public:
   FoliageFeature() { attachKorvexLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Foliage Feature"; }
   void chooseFeature(Material* material, const GFXVertFormat* vertexFormat, U32 stage,
                      const MaterialFeatureType& ownType, const ShaderFeatureSet& stageFeatures,
                      ShaderFeatureSet& outFeatures) override;
   /// The ground cover's constants, bound to the user object when it is a ground cover.
   ShaderFeatureConstHandles* newConstHandles(GFXShader* shader, SimObject* userObject) override;
};

class WindFeat : public ShaderFeatureCommon
{
public:
   WindFeat() { attachKorvexLibrary(); }
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Wind"; }
};

class ParaboloidVertTransform : public ShaderFeatureCommon
{
public:
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   String displayName() override { return "Paraboloid Vert Transform"; }
   BlendOp blendMode() override { return None; }
   Resources resourceCounts(const FeatureData& fd) override
   {
      Resources counts;
      // The two correspond to the posXY and isBack connectors. isBack is opened just for the
      // single-pass form, but the count is 2 in either case, so a further connector in
      // writeVertexCode means raising it.
      counts.numTexReg = 2;
      return counts;
   }
};
