#pragma once

// The interface of a shader feature: one object per material feature type writes that feature's
// vertex and pixel code as language elements, adds macros and include dependencies, counts and
// binds the textures it needs. ShaderFeatureCommon holds the helpers nearly every feature uses;
// they choose HLSL or GLSL text by the current device's adapter kind at the time of writing.

#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxStructs.h"
#include "shaderGeneration/featureSet.h"
#include "shaderGeneration/shaderComp.h"

class GFXShader;
class GFXVertFormat;
class LangElement;
class Material;
class MaterialFeatureType;
class MaterialStageData;
class NamedTexTarget;
class GFXTextureObject;
class MultiLine;
class ShaderComponent;
class ShaderFeatureConstHandles;
class SimObject;
class Stream;
class Var;
struct PassData;

/// The type names of the current shader language.
struct ShaderTypeNames
{
   static const char* half;
   static const char* half2;
   static const char* half3;
   static const char* half4;
   static const char* float2;
   static const char* float3;
   static const char* float4;
   static const char* float3x3;
   static const char* float4x3;
   static const char* float4x4;
   static const char* tex2D;
   static const char* tex2DLod;
   static const char* texCUBE;
};

/// 0 fills the GLSL names, 2 the HLSL names; a repeated call with the same value does nothing.
void selectShaderTypeNames(S32 adapterType);

/// Whether features write GLSL now (the current device is OpenGL).
bool shaderGenWritesGLSL();

/// A forward-shaded pass, or one without real-time lighting: deferred lighting supplies nothing.
bool forwardOrUnlitPass(const ShaderFeatureSet& set);

class ShaderDependency
{
public:
   virtual ~ShaderDependency() = default;
   virtual bool equals(const ShaderDependency* other) const { return other == this; }
   virtual void print(Stream& stream) const = 0;
};

/// An "#include" of a shader library file.
class ShaderIncludeDependency : public ShaderDependency
{
public:
   explicit ShaderIncludeDependency(const Korvex::Path& path) : mPath(path) {}
   bool equals(const ShaderDependency* other) const override;
   void print(Stream& stream) const override;
   const Korvex::Path& path() const { return mPath; }

private:
   Korvex::Path mPath;
};

class ShaderFeature
{
public:
   struct Resources
   {
      U32 numTex = 0;
      U32 numTexReg = 0;
   };

   enum BlendOp
   {
      None = 0,
      Mul = 1,
      Add = 2,
      AddAlpha = 3,
      Sub = 4,
      LerpAlpha = 5,
      ToneMap = 6,
   };

   enum OutputTarget
   {
      DefaultTarget = 1,
      RenderTarget1 = 2,
      RenderTarget2 = 4,
      RenderTarget3 = 8,
   };

   ShaderFeature() = default;
   virtual ~ShaderFeature() = default;
   ShaderFeature(const ShaderFeature&) = delete;
   ShaderFeature& operator=(const ShaderFeature&) = delete;

   virtual Var* findTexCoordVar(const char* name) = 0;
   virtual MultiLine* buildTangentSpaceMatrix(Vector<ShaderComponent*>& components, Var** outMatrix) = 0;
   virtual MultiLine* unpackNormal(LangElement* sample, LangElement* declaredNormal, Var* normal,
                                   const FeatureData& fd) = 0;
   virtual LangElement* colorAssignment(LangElement* color, BlendOp blend, LangElement* lerpSource = nullptr,
                                        OutputTarget target = DefaultTarget) = 0;

   virtual void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
   {
      output = nullptr;
   }
   virtual void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
   {
      output = nullptr;
   }
   virtual void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd) {}
   virtual void addVertexMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd) {}
   virtual BlendOp blendMode() { return Add; }
   virtual Resources resourceCounts(const FeatureData& fd) { return Resources(); }
   virtual void bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                                U32& texIndex)
   {
   }
   virtual String displayName() = 0;
   /// Appends the dependency unless an equal one is present.
   virtual void attachDependency(ShaderDependency* dependency);
   /// Forgets the dependency (one that dies before the feature).
   void detachDependency(ShaderDependency* dependency);
   const Vector<ShaderDependency*>& dependencies() const { return mDependencies; }
   virtual const char* outputVarName() const { return nullptr; }
   virtual U32 outputTargets(const FeatureData& fd) const { return DefaultTarget; }
   virtual void chooseFeature(Material* material, const GFXVertFormat* vertexFormat, U32 stage,
                              const MaterialFeatureType& ownType, const ShaderFeatureSet& stageFeatures,
                              ShaderFeatureSet& outFeatures)
   {
   }
   virtual ShaderFeatureConstHandles* newConstHandles(GFXShader* shader, SimObject* userObject) { return nullptr; }
   virtual void resetState();

   /// "col" for the default target, "col1" for any other.
   static const char* outputTargetName(U32 target);

   /// The statement the last write produced, appended by the generator to the main body.
   LangElement* output = nullptr;
   S32 processIndex = -1;
   GFXVertFormat* instancingFormat = nullptr;
   const GFXVertFormat* vertexFormat = nullptr;

protected:
   Vector<ShaderDependency*> mDependencies;
};

/// What a feature that samples one texture through one register uses.
inline ShaderFeature::Resources oneTextureOneRegister()
{
   ShaderFeature::Resources counts;
   counts.numTex = 1;
   counts.numTexReg = 1;
   return counts;
}

/// The shared helpers of the features.
class ShaderFeatureCommon : public ShaderFeature
{
public:
   Var* findTexCoordVar(const char* name) override;
   MultiLine* buildTangentSpaceMatrix(Vector<ShaderComponent*>& components, Var** outMatrix) override;
   MultiLine* unpackNormal(LangElement* sample, LangElement* declaredNormal, Var* normal,
                           const FeatureData& fd) override;
   LangElement* colorAssignment(LangElement* color, BlendOp blend, LangElement* lerpSource = nullptr,
                                OutputTarget target = DefaultTarget) override;

protected:
   // Vertex-side outputs.
   Var* outTexCoordVar(const char* name, const char* inputName, const char* type, bool mapsToSampler,
                       bool useTexMatrix, const char* texMatrixName, MultiLine* meta,
                       Vector<ShaderComponent*>& components, bool screenSpace = false);
   Var* outDetailCoordVar(Vector<ShaderComponent*>& components, MultiLine* meta, bool useTexMatrix);
   Var* outViewToTangentVar(Vector<ShaderComponent*>& components, MultiLine* meta, const FeatureData& fd);
   Var* outWorldToTangentVar(Vector<ShaderComponent*>& components, MultiLine* meta, const FeatureData& fd);
   Var* outViewNormalVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* outViewPositionVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* outWorldPositionVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* objectToTangentVar(Vector<ShaderComponent*>& components, MultiLine* meta);
   Var* objectTransformVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* worldViewOnlyVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* viewToObjectVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* modelViewVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta);
   Var* worldViewDirVar(LangElement* position, MultiLine* meta);
   void writeViewNormal(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta,
                        LangElement* target);
   void writeViewPosition(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta,
                          LangElement* target);
   void writeWorldPosition(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta,
                           LangElement* target);

   // Pixel-side inputs.
   Var* inTexCoordVar(const char* name, const char* type, bool mapsToSampler, MultiLine* meta,
                      Vector<ShaderComponent*>& components, bool screenSpace = false);
   Var* viewToTangentVar(Vector<ShaderComponent*>& components);
   Var* worldToTangentVar(Vector<ShaderComponent*>& components);
   Var* inViewPositionVar(Vector<ShaderComponent*>& components);
   Var* inWorldPositionVar(Vector<ShaderComponent*>& components);
   Var* inViewNormalVar(MultiLine* meta, Vector<ShaderComponent*>& components);
   Var* pixelPositionVar(MultiLine* meta, Vector<ShaderComponent*>& components);
   Var* sceneUVVar(S32 targetIndex, Var* screenPosition, MultiLine* meta);

   // Uniforms.
   Var* samplerVar(const char* name);
   Var* normalMapSamplerVar() { return samplerVar("bumpMap"); }
   Var* emissionColorVar();
   Var* emissionGainVar();
   Var* screenParamsVar();
   Var* timeVar();
   void splitComponents(Var* vector, MultiLine* meta, const char* nameX, Var** outX,
                        const char* nameY = nullptr, Var** outY = nullptr, const char* nameZ = nullptr,
                        Var** outZ = nullptr, const char* nameW = nullptr, Var** outW = nullptr);

public:
   // Small shared steps.
   /// The variable of that name, or null when there is none or the element is no variable.
   static Var* findVar(const char* name);
   /// A new uniform of the type and sort position (or uniform array).
   static Var* newUniform(const char* name, const char* type, S32 sortPosition, S32 arraySize = 1);
   /// A new sampler uniform with its own texture unit.
   static Var* newSampler(const char* name, const char* type = "sampler2D");
   /// The clip position by name: "hpos" in HLSL, "gl_Position" in GLSL.
   static Var* clipPositionVar();
   /// An element that prints a type name, for templates that take it as an operand.
   static LangElement* typeNameElement(const char* typeName);
   /// The variable of the first name found, else of the second.
   static Var* findVar(const char* name, const char* fallback);
   /// Finds the variable or creates a uniform of the type and sort position.
   static Var* findOrCreateUniform(const char* name, const char* type, S32 sortPosition, S32 arraySize = 1);
   /// A new connector element of the vertex-to-pixel connector, named and typed.
   static Var* connectElement(Vector<ShaderComponent*>& components, const char* name, const char* structName,
                              const char* type, RegisterKind kind = RK_TexCoord, U32 elementCount = 1,
                              S32 registerCount = -1, bool mapsToSampler = false);
   static Var* findOrConnectElement(Vector<ShaderComponent*>& components, const char* name,
                                    const char* structName, const char* type, RegisterKind kind = RK_TexCoord,
                                    U32 elementCount = 1, S32 registerCount = -1, bool mapsToSampler = false);

   // Texture binding into a pass's slots.
   /// Fills the slot at the index (a null texture or target leaves that part empty) and advances.
   static void bindSlot(PassData& passData, U32& texIndex, U8 kind, const char* samplerName,
                        GFXTextureObject* texture, NamedTexTarget* target = nullptr);
   /// Binds the "prepass" target once per pass: the slot of an earlier binding below the index, or
   /// a new slot of kind 20 named "prepassBuffer". False when there is no such target.
   static bool bindPrepassBuffer(PassData& passData, U32& texIndex, U32& slot);

protected:
   /// The library include for this feature, chosen by the device at construction.
   void attachLibraryInclude(const char* hlslPath, const char* glslPath);
   /// "shaders/common/korvex.hlsl" or "shaders/common/gl/korvex.glsl".
   void attachKorvexLibrary();
   void attachLightingLibrary();

private:
   ShaderIncludeDependency* mInclude = nullptr;

public:
   ~ShaderFeatureCommon() override;
};

/// A feature that only carries a display name and writes no code: a flag to other features.
class NamedFeature : public ShaderFeatureCommon
{
public:
   explicit NamedFeature(const String& name) : mName(name) {}
   String displayName() override { return mName; }

private:
   String mName;
};
