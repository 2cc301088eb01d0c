/*
 * Provides the building blocks from which shader features assemble HLSL or GLSL source. Many
 * helpers work on one shared list of named language elements: they look a variable up by name and
 * create it if absent, so features that need the same matrix or coordinate share one declaration.
 * Statements go into the caller's MultiLine, so whatever a statement reads must be appended before
 * it. Connector elements carry values from vertex to pixel code, new samplers reserve texture
 * units as they are created, and the binding helpers fill PassData slots through a running index.
 */
#include "shaderGeneration/shaderFeature.h"

#include "core/stream/stream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"
#include "materials/matTextureTarget.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderGenPrinter.h"

#include <cstring>
#include <strings.h>

// --- type names ----------------------------------------------------------------------------------

const char* ShaderTypeNames::half = "half";
const char* ShaderTypeNames::half2 = "half2";
const char* ShaderTypeNames::half3 = "half3";
const char* ShaderTypeNames::half4 = "half4";
const char* ShaderTypeNames::float2 = "float2";
const char* ShaderTypeNames::float3 = "float3";
const char* ShaderTypeNames::float4 = "float4";
const char* ShaderTypeNames::float3x3 = "float3x3";
const char* ShaderTypeNames::float4x3 = "float4x3";
const char* ShaderTypeNames::float4x4 = "float4x4";
const char* ShaderTypeNames::tex2D = "tex2D";
const char* ShaderTypeNames::tex2DLod = "tex2Dlod";
const char* ShaderTypeNames::texCUBE = "texCUBE";

namespace
{
S32 gSelectedTypeNames = 3;
} // namespace

// Rewrites the shared type and function names for the adapter. Helpers paste these strings into
// code as they build it, so a switch has to come before the features write anything; text already
// formatted keeps the old spelling.
void selectShaderTypeNames(S32 adapterType)
{
   if (adapterType == gSelectedTypeNames)
      return;
   // The type is recorded before the check below, so an adapter that is neither OpenGL nor D3D9 is
   // remembered while the names keep their previous spelling.
   gSelectedTypeNames = adapterType;
   const bool glsl = adapterType == OpenGL;
   if (!glsl && adapterType != D3D9)
      return;
   ShaderTypeNames::half = glsl ? "float" : "half";
   ShaderTypeNames::half2 = glsl ? "vec2" : "half2";
   ShaderTypeNames::half3 = glsl ? "vec3" : "half3";
   ShaderTypeNames::half4 = glsl ? "vec4" : "half4";
   ShaderTypeNames::float2 = glsl ? "vec2" : "float2";
   ShaderTypeNames::float3 = glsl ? "vec3" : "float3";
   ShaderTypeNames::float4 = glsl ? "vec4" : "float4";
   ShaderTypeNames::float3x3 = glsl ? "mat3" : "float3x3";
   ShaderTypeNames::float4x3 = glsl ? "mat4x3" : "float4x3";
   ShaderTypeNames::float4x4 = glsl ? "mat4" : "float4x4";
   ShaderTypeNames::tex2D = glsl ? "texture" : "tex2D";
   // HLSL's explicit-level sample is spelled tex2Dlod.
   ShaderTypeNames::tex2DLod = glsl ? "textureLod" : "tex2Dlod";
   ShaderTypeNames::texCUBE = glsl ? "texture" : "texCUBE";
}

bool forwardOrUnlitPass(const ShaderFeatureSet& set)
{
   return set.contains(MFT_ForwardShading) || !set.contains(MFT_RTLighting);
}

bool shaderGenWritesGLSL()
{
   GFXDevice* device = GFXDevice::get();
   // Without a device the answer is false, so code is written in the HLSL form.
   return device && device->adapterKind() == OpenGL;
}

namespace
{
// Index 0 is used for per-instance vertex inputs and index 1 for the link between vertex and pixel
// shader. The cast is unchecked, so both places in the list must hold a ShaderConnector.
ShaderConnector* connector(Vector<ShaderComponent*>& components, U32 index)
{
   return static_cast<ShaderConnector*>(components[index]);
}
} // namespace

// --- dependencies --------------------------------------------------------------------------------

bool ShaderIncludeDependency::equals(const ShaderDependency* other) const
{
   if (other == this)
      return true;
   const ShaderIncludeDependency* include = dynamic_cast<const ShaderIncludeDependency*>(other);
   return include && include->mPath.fullPathString() == mPath.fullPathString();
}

void ShaderIncludeDependency::print(Stream& stream) const
{
   writeShaderFormatted(stream, "#include \"%s\"\r\n", mPath.fullPathString().chars());
}

// --- ShaderFeature -------------------------------------------------------------------------------

void ShaderFeature::attachDependency(ShaderDependency* dependency)
{
   // Duplicates are judged by equals(), not by address: a second object with the same include path
   // is not added and remains the caller's.
   for (ShaderDependency* present : mDependencies)
   {
      if (present->equals(dependency))
         return;
   }
   mDependencies.push_back(dependency);
}

void ShaderFeature::detachDependency(ShaderDependency* dependency)
{
   for (U32 i = 0; i < mDependencies.size();)
   {
      // Matches by address, unlike attachDependency. After an erase another entry moves into place
      // i, so the index advances only when nothing was removed.
      if (mDependencies[i] == dependency)
         mDependencies.erase(i);
      else
         i++;
   }
}

void ShaderFeature::resetState()
{
   output = nullptr;
   instancingFormat = nullptr;
   vertexFormat = nullptr;
   processIndex = 0;
}

const char* ShaderFeature::outputTargetName(U32 target)
{
   return target == DefaultTarget ? "col" : "col1";
}

// --- ShaderFeatureCommon: small steps ------------------------------------------------------------

ShaderFeatureCommon::~ShaderFeatureCommon()
{
   delete mInclude;
}

Var* ShaderFeatureCommon::findVar(const char* name)
{
   // Elements of another kind that share the name are passed over.
   for (LangElement* element : LangElement::elements())
   {
      if (strcmp(element->name, name) == 0)
      {
         if (Var* variable = dynamic_cast<Var*>(element))
            return variable;
      }
   }
   return nullptr;
}

LangElement* ShaderFeatureCommon::typeNameElement(const char* typeName)
{
   return new EchoOp(typeName, U32(strlen(typeName)));
}

// The second name is tried only when the first is missing, so inNormal takes precedence over
// normal where a caller passes both. Null if neither exists.
Var* ShaderFeatureCommon::findVar(const char* name, const char* fallback)
{
   Var* found = findVar(name);
   return found ? found : findVar(fallback);
}

// If the name exists, the type, sort position and array size passed here are ignored, so callers
// must agree on them.
Var* ShaderFeatureCommon::findOrCreateUniform(const char* name, const char* type, S32 sortPosition,
                                              S32 arraySize)
{
   Var* found = findVar(name);
   return found ? found : newUniform(name, type, sortPosition, arraySize);
}

// Creates the uniform without a lookup. Constructing a Var also enters it in the shared element
// list, where findVar sees it from then on.
Var* ShaderFeatureCommon::newUniform(const char* name, const char* type, S32 sortPosition, S32 arraySize)
{
   Var* uniform = new Var(name, type);
   uniform->isUniform = true;
   uniform->sortPosition = sortPosition;
   uniform->arraySize = arraySize;
   return uniform;
}

Var* ShaderFeatureCommon::newSampler(const char* name, const char* type)
{
   Var* sampler = new Var(name, type);
   sampler->isUniform = true;
   sampler->isSampler = true;
   // Each new sampler reserves one texture unit, so the order in which samplers are created has to
   // follow the order in which slots are bound.
   sampler->registerIndex = Var::reserveTexUnits(1);
   return sampler;
}

Var* ShaderFeatureCommon::clipPositionVar()
{
   return findVar(shaderGenWritesGLSL() ? "gl_Position" : "hpos");
}

// Takes a fresh element from the vertex-to-pixel connector and labels it. Vertex code passes OUT
// as the struct name and pixel code IN. A matrix needs an explicit registerCount, such as 3 for a
// float3x3. Null means that the language has no such kind of element.
Var* ShaderFeatureCommon::connectElement(Vector<ShaderComponent*>& components, const char* name,
                                         const char* structName, const char* type, RegisterKind kind,
                                         U32 elementCount, S32 registerCount, bool mapsToSampler)
{
   Var* element = connector(components, 1)->elementFor(kind, elementCount, registerCount);
   if (!element)
      return nullptr;
   element->putName(name);
   element->putStructName(structName);
   element->putType(type);
   element->feedsSampler = mapsToSampler;
   return element;
}

// A variable of that name is returned as it stands, whatever its type, and then no register is
// used up.
Var* ShaderFeatureCommon::findOrConnectElement(Vector<ShaderComponent*>& components, const char* name,
                                               const char* structName, const char* type, RegisterKind kind,
                                               U32 elementCount, S32 registerCount, bool mapsToSampler)
{
   Var* found = findVar(name);
   if (found)
      return found;
   return connectElement(components, name, structName, type, kind, elementCount, registerCount,
                         mapsToSampler);
}

void ShaderFeatureCommon::attachLibraryInclude(const char* hlslPath, const char* glslPath)
{
   GFXDevice* device = GFXDevice::get();
   const bool hlsl = device && device->adapterKind() == D3D9;
   delete mInclude;
   mInclude = new ShaderIncludeDependency(Korvex::Path(hlsl ? hlslPath : glslPath));
   attachDependency(mInclude);
}

void ShaderFeatureCommon::attachKorvexLibrary()
{
   attachLibraryInclude("shaders/common/korvex.hlsl", "shaders/common/gl/korvex.glsl");
}

void ShaderFeatureCommon::attachLightingLibrary()
{
   attachLibraryInclude("shaders/common/lighting.hlsl", "shaders/common/gl/lighting.glsl");
}

// --- the four common operations ------------------------------------------------------------------

Var* ShaderFeatureCommon::findTexCoordVar(const char* name)
{
   return findVar(name);
}

// Emits objToTangentSpace so that multiplying it by an object-space vector gives the dot products
// with tangent, binormal and normal. HLSL indexes a matrix by row and GLSL by column, hence the
// two ways of filling it. The variable goes out through outMatrix on the identity path too, so
// callers can use it without a test.
MultiLine* ShaderFeatureCommon::buildTangentSpaceMatrix(Vector<ShaderComponent*>& components, Var** outMatrix)
{
   Var* normal = findVar("inNormal", "normal");
   Var* binormal = findVar("B");
   Var* tangent = findVar("T");
   Var* tangentW = findVar("tangentW");

   Var* matrix = new Var("objToTangentSpace", ShaderTypeNames::float3x3);
   *outMatrix = matrix;
   MultiLine* meta = new MultiLine;
   meta->appendOp(new GenOp("   @;\r\n", new DecOp(matrix)));

   // Without a normal or a tangent there is no basis to build; the identity leaves vectors in
   // object space.
   if (!normal || !tangent)
   {
      const char* f3 = ShaderTypeNames::float3;
      meta->appendOp(new GenOp(
          String::formatted("   @[0] = %s( 1, 0, 0 ); @[1] = %s( 0, 1, 0 ); @[2] = %s( 0, 0, 1 );\r\n", f3,
                            f3, f3)
              .chars(),
          matrix, matrix, matrix));
      return meta;
   }

   if (!shaderGenWritesGLSL())
   {
      meta->appendOp(new GenOp("   @[0] = @;\r\n", matrix, tangent));
      // A binormal from the element list wins. Otherwise it is rebuilt with a cross product, and
      // the sign that tells mirrored texture coordinates apart comes from tangent.w if the tangent
      // has four components, or else from tangentW if that exists.
      if (binormal)
         meta->appendOp(new GenOp("   @[1] = @;\r\n", matrix, binormal));
      else if (strcasecmp(tangent->type, ShaderTypeNames::float4) != 0)
      {
         if (tangentW)
            meta->appendOp(
                new GenOp("   @[1] = cross( @, normalize(@) ) * @;\r\n", matrix, tangent, normal, tangentW));
         else
            meta->appendOp(new GenOp("   @[1] = cross( @, normalize(@) );\r\n", matrix, tangent, normal));
      }
      else
         meta->appendOp(
             new GenOp("   @[1] = cross( @, normalize(@) ) * @.w;\r\n", matrix, tangent, normal, tangent));
      meta->appendOp(new GenOp("   @[2] = normalize(@);\r\n", matrix, normal));
      return meta;
   }

   if (!binormal)
   {
      binormal = new Var("B", "vec3");
      meta->appendOp(new GenOp("   @ = cross( @, normalize(@) );\r\n", new DecOp(binormal), tangent, normal));
   }
   // m[0] is a column in GLSL, so it takes the x of all three vectors. With T = (0, 1, 0), B = (0,
   // 0, 1) and N = (1, 0, 0) the first column is (0, 0, 1), and multiplying the matrix by T gives
   // (1, 0, 0).
   meta->appendOp(
       new GenOp("   @[0] = vec3(@.x, @.x, normalize(@).x);\r\n", matrix, tangent, binormal, normal));
   meta->appendOp(
       new GenOp("   @[1] = vec3(@.y, @.y, normalize(@).y);\r\n", matrix, tangent, binormal, normal));
   meta->appendOp(
       new GenOp("   @[2] = vec3(@.z, @.z, normalize(@).z);\r\n", matrix, tangent, binormal, normal));
   return meta;
}

// Turns a sampled normal-map texel, stored in 0 to 1, into a vector in -1 to 1. declaredNormal
// appears once, in the first statement, and normal in the ones after it, so a caller can pass a
// declaration for the former and the bare variable for the latter. processIndex selects which
// DXTnm flag is asked about.
MultiLine* ShaderFeatureCommon::unpackNormal(LangElement* sample, LangElement* declaredNormal, Var* normal,
                                             const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   if (!fd.features.contains(MFT_IsDXTnm, processIndex))
   {
      meta->appendOp(new GenOp("   @ = @;\r\n", declaredNormal, sample));
      meta->appendOp(new GenOp("   @.xyz = @.xyz * 2.0 - 1.0;\r\n", normal, normal));
   }
   else if (fd.features.contains(MFT_ImposterVert))
      meta->appendOp(
          new GenOp(String::formatted("   @ = %s( normalize( @.xyw * 2.0 - 1.0 ), 0.0 ); // Obj DXTnm\r\n",
                                      ShaderTypeNames::float4)
                        .chars(),
                    declaredNormal, sample));
   else
   {
      // This format carries x in alpha and y in green. z is zero until the next statement fills
      // it.
      meta->appendOp(new GenOp(
          String::formatted("   @ = %s( @.ag * 2.0 - 1.0, 0.0, 0.0 ); // DXTnm\r\n", ShaderTypeNames::float4)
              .chars(),
          declaredNormal, sample));
      // z follows from unit length and is taken as positive: x = 0.6 and y = 0 give sqrt(1 - 0.36)
      // = 0.8.
      meta->appendOp(
          new GenOp("   @.z = sqrt( 1.0 - dot( @.xy, @.xy ) ); // DXTnm\r\n", normal, normal, normal));
   }
   return meta;
}

// Builds the statement that merges a colour into an output target. The text has no semicolon or
// line end; callers wrap it in a format that adds them. lerpSource matters only for LerpAlpha,
// where its alpha replaces the colour's own as the weight.
LangElement* ShaderFeatureCommon::colorAssignment(LangElement* color, BlendOp blend, LangElement* lerpSource,
                                                  OutputTarget target)
{
   Var* out = findVar(outputTargetName(target));
   if (!out)
   {
      // The first write to a target is always a plain assignment.
      out = new Var(outputTargetName(target), ShaderTypeNames::float4);
      // In GLSL the target is a local that this statement declares; in HLSL it is a member of the
      // OUT struct and needs no declaration.
      if (shaderGenWritesGLSL())
         return new GenOp("@ = @", new DecOp(out), color);
      out->putStructName("OUT");
      return new GenOp("@ = @", out, color);
   }

   switch (blend)
   {
   case Mul:
      return new GenOp("@ *= @", out, color);
   case Add:
      return new GenOp("@ += @", out, color);
   case AddAlpha:
      return new GenOp("@ += @ * @.a", out, color, color);
   case Sub:
      return new GenOp("@ -= @", out, color);
   // With a weight of 0.25, a target of 0.2 and a colour of 1.0 give 0.2 * 0.75 + 1.0 * 0.25 =
   // 0.4. The target's alpha is left alone.
   case LerpAlpha:
      return new GenOp("@.rgb = lerp( @.rgb, (@).rgb, (@).a )", out, out, color,
                       lerpSource ? lerpSource : color);
   case ToneMap:
      return new GenOp("@ = 1.0 - exp(-1.0 * @ * @)", out, out, color);
   default:
      return new GenOp("@ = @", out, color);
   }
}

// --- vertex-side outputs -------------------------------------------------------------------------

Var* ShaderFeatureCommon::outTexCoordVar(const char* name, const char* inputName, const char* type,
                                         bool mapsToSampler, bool useTexMatrix, const char* texMatrixName,
                                         MultiLine* meta, Vector<ShaderComponent*>& components,
                                         bool screenSpace)
{
   // Copies a texture coordinate to the pixel shader under an out_ name, so that input and output
   // do not clash in the element list. A second request returns the existing output, and its type,
   // sampler and matrix arguments then have no effect.
   const String outName = String::formatted("out_%s", name);
   Var* out = findVar(outName.chars());
   if (!out)
   {
      Var* input = findTexCoordVar(inputName);
      if (!input)
      {
         // If the vertex format has no such coordinate, a variable under a ph_ name stands in, so
         // that the copy below has a source. Looking that name up first keeps it from being
         // declared twice.
         const String placeholder = String::formatted("ph_%s", inputName);
         input = findVar(placeholder.chars());
         if (!input)
         {
            input = new Var(placeholder.chars(), ShaderTypeNames::float2);
            if (useTexMatrix)
               meta->appendOp(
                   new GenOp(String::formatted("   @ = %s(0,0,0,1);", ShaderTypeNames::float4).chars(),
                             new DecOp(input)));
            else
               meta->appendOp(new GenOp(String::formatted("   @ = %s(0,0);", ShaderTypeNames::float2).chars(),
                                        new DecOp(input)));
         }
      }
      out = connectElement(components, outName.chars(), "OUT", type, RK_TexCoord, 1, -1, mapsToSampler);
      if (useTexMatrix)
      {
         // A 4x4 matrix needs a four-component vector, so the input is widened before it is used.
         input->putType(ShaderTypeNames::float4);
         Var* matrix = new Var(texMatrixName, ShaderTypeNames::float4x4);
         matrix->isUniform = true;
         matrix->sortPosition = 3;
         if (shaderGenWritesGLSL())
            meta->appendOp(new GenOp("   @ = (@ * @).xy;\r\n", out, matrix, input));
         else
            meta->appendOp(
                new GenOp(String::formatted("   @ = (%s)mul(@, @);\r\n", type).chars(), out, matrix, input));
      }
      else if (std::strcmp(input->type, ShaderTypeNames::float4) == 0 &&
               std::strcmp(type, ShaderTypeNames::float2) == 0)
         // A vertex format with four texture floats (the foliage billboards) feeds a two-float output.
         meta->appendOp(new GenOp("   @ = @.xy;\r\n", out, input));
      else
         meta->appendOp(new GenOp("   @ = @;\r\n", out, input));
   }

   // Runs even when the coordinate already existed, because a later caller may be the first to
   // need the screen position. The clip position has to be in the element list by now.
   if (screenSpace && !findVar("screenSpacePos"))
   {
      Var* position = connectElement(components, "screenSpacePos", "OUT", ShaderTypeNames::float4);
      meta->appendOp(
          new GenOp("   @ = @;\r\n", position, findVar(shaderGenWritesGLSL() ? "gl_Position" : "hpos")));
   }
   return out;
}

// Scales the base texture coordinate by detailScale, after the texture matrix if one is used. The
// output is shared under the name detCoord.
Var* ShaderFeatureCommon::outDetailCoordVar(Vector<ShaderComponent*>& components, MultiLine* meta,
                                            bool useTexMatrix)
{
   Var* out = findVar("detCoord");
   if (out)
      return out;
   Var* input = findTexCoordVar("texCoord");
   Var* scale = new Var("detailScale", ShaderTypeNames::float2);
   scale->isUniform = true;
   scale->sortPosition = 2;
   out = connectElement(components, "detCoord", "OUT", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   if (useTexMatrix)
   {
      if (input)
         input->putType(ShaderTypeNames::float4);
      Var* texMat = findOrCreateUniform("texMat", ShaderTypeNames::float4x4, 3);
      // The product is four wide; GLSL takes only the coordinate's two.
      meta->appendOp(
          new GenOp(shaderGenWritesGLSL() ? "   @ = (@ * @).xy * @;\r\n" : "   @ = mul(@, @) * @;\r\n", out,
                    texMat, input, scale));
   }
   else
      meta->appendOp(new GenOp("   @ = @ * @;\r\n", out, input, scale));
   return out;
}

// Writes the view-space normal into target from the first source available: a vsNormal already
// computed, the vertex normal through worldViewOnly, or a fixed vector if there is no normal.
void ShaderFeatureCommon::writeViewNormal(Vector<ShaderComponent*>& components, bool instanced,
                                          MultiLine* meta, LangElement* target)
{
   if (Var* vsNormal = findVar("vsNormal"))
   {
      meta->appendOp(new GenOp("   @ = @.xyz;\r\n", target, vsNormal));
      return;
   }
   Var* normal = findVar("inNormal", "normal");
   if (normal)
   {
      Var* matrix = worldViewOnlyVar(components, instanced, meta);
      // w is 0 so that the matrix's translation does not affect a direction.
      const char* format = shaderGenWritesGLSL() ? "   @ = ( @ * %s( @.xyz, 0.0f ) ).xyz;\r\n"
                                                 : "   @ = mul( @, %s( @.xyz, 0.0f ) ).xyz;\r\n";
      meta->appendOp(
          new GenOp(String::formatted(format, ShaderTypeNames::float4).chars(), target, matrix, normal));
      return;
   }
   meta->appendOp(
       new GenOp(String::formatted("   // NOTE: No vertex normal in input.\r\n   @ = %s( 0,-1,-0 );\r\n",
                                   ShaderTypeNames::float3)
                     .chars(),
                 target));
}

// Follows the scheme of writeViewNormal, but with w = 1 so that the translation applies. The
// source position must be in the element list, as there is no fixed fallback here.
void ShaderFeatureCommon::writeViewPosition(Vector<ShaderComponent*>& components, bool instanced,
                                            MultiLine* meta, LangElement* target)
{
   if (Var* vsPosition = findVar("vsPosition"))
   {
      meta->appendOp(new GenOp("   @ = @.xyz;\r\n", target, vsPosition));
      return;
   }
   Var* position = findVar("inPosition", "position");
   Var* matrix = worldViewOnlyVar(components, instanced, meta);
   const char* format = shaderGenWritesGLSL() ? "   @ = ( @ * %s( @.xyz, 1 ) ).xyz;\r\n"
                                              : "   @ = mul( @, %s( @.xyz, 1 ) ).xyz;\r\n";
   meta->appendOp(
       new GenOp(String::formatted(format, ShaderTypeNames::float4).chars(), target, matrix, position));
}

void ShaderFeatureCommon::writeWorldPosition(Vector<ShaderComponent*>& components, bool instanced,
                                             MultiLine* meta, LangElement* target)
{
   if (Var* wsPosition = findVar("wsPosition"))
   {
      meta->appendOp(new GenOp("   @ = @.xyz;\r\n", target, wsPosition));
      return;
   }
   Var* position = findVar("inPosition", "position");
   Var* matrix = objectTransformVar(components, instanced, meta);
   const char* format = shaderGenWritesGLSL() ? "   @ = (@ * %s( @.xyz, 1 )).xyz;\r\n"
                                              : "   @ = mul( @, %s( @.xyz, 1 ) ).xyz;\r\n";
   meta->appendOp(
       new GenOp(String::formatted(format, ShaderTypeNames::float4).chars(), target, matrix, position));
}

// This helper and the two after it connect an output and write it once per vertex shader; later
// calls find it by name and emit nothing.
Var* ShaderFeatureCommon::outViewNormalVar(Vector<ShaderComponent*>& components, bool instanced,
                                           MultiLine* meta)
{
   Var* out = findVar("outVsNormal");
   if (out)
      return out;
   out = connectElement(components, "outVsNormal", "OUT", ShaderTypeNames::float3);
   writeViewNormal(components, instanced, meta, out);
   return out;
}

Var* ShaderFeatureCommon::outViewPositionVar(Vector<ShaderComponent*>& components, bool instanced,
                                             MultiLine* meta)
{
   Var* out = findVar("outVsPosition");
   if (out)
      return out;
   out = connectElement(components, "outVsPosition", "OUT", ShaderTypeNames::float3);
   writeViewPosition(components, instanced, meta, out);
   return out;
}

Var* ShaderFeatureCommon::outWorldPositionVar(Vector<ShaderComponent*>& components, bool instanced,
                                              MultiLine* meta)
{
   Var* out = findVar("outWsPosition");
   if (out)
      return out;
   out = connectElement(components, "outWsPosition", "OUT", ShaderTypeNames::float3);
   writeWorldPosition(components, instanced, meta, out);
   return out;
}

Var* ShaderFeatureCommon::objectToTangentVar(Vector<ShaderComponent*>& components, MultiLine* meta)
{
   Var* matrix = findVar("objToTangentSpace");
   if (matrix)
      return matrix;
   meta->appendOp(buildTangentSpaceMatrix(components, &matrix));
   return matrix;
}

Var* ShaderFeatureCommon::outViewToTangentVar(Vector<ShaderComponent*>& components, MultiLine* meta,
                                              const FeatureData& fd)
{
   Var* out = findVar("outViewToTangent");
   if (out)
      return out;
   // Without a local viewToTangent the matrix is composed as objToTangentSpace * viewToObj, so a
   // vector goes from view to object space first and then to tangent space.
   Var* source = findVar("viewToTangent");
   if (!source)
   {
      source = objectToTangentVar(components, meta);
      // With MFT_ParticleNormal the object-to-tangent matrix is exported as it is, without the
      // view-to-object step.
      if (!fd.features.contains(MFT_ParticleNormal))
      {
         Var* viewToTangent = new Var("viewToTangent", ShaderTypeNames::float3x3);
         Var* viewToObj = viewToObjectVar(components, fd.features.contains(MFT_UseInstancing), meta);
         meta->appendOp(new GenOp(shaderGenWritesGLSL() ? "   @ = @ * mat3(@);\r\n"
                                                        : "   @ = mul( @, (float3x3)@ );\r\n",
                                  new DecOp(viewToTangent), source, viewToObj));
         source = viewToTangent;
      }
   }
   // A 3x3 matrix spans three texture-coordinate registers. viewToTangentVar asks for the same
   // shape on the pixel side.
   out = connectElement(components, "outViewToTangent", "OUT", ShaderTypeNames::float3x3, RK_TexCoord, 1, 3);
   meta->appendOp(new GenOp("   @ = @;\r\n", out, source));
   return out;
}

Var* ShaderFeatureCommon::outWorldToTangentVar(Vector<ShaderComponent*>& components, MultiLine* meta,
                                               const FeatureData& fd)
{
   Var* out = findVar("outWorldToTangent");
   if (out)
      return out;
   Var* source = findVar("worldToTangent");
   if (!source)
   {
      Var* objToTangent = objectToTangentVar(components, meta);
      const bool glsl = shaderGenWritesGLSL();
      Var* worldToObj = findVar("worldToObj");
      if (!worldToObj)
      {
         if (fd.features.contains(MFT_UseInstancing))
         {
            // An instance brings just its forward transform, so the way back is made in the
            // shader. A transpose equals the inverse for a pure rotation.
            Var* objTrans = objectTransformVar(components, true, meta);
            worldToObj = new Var("worldToObj", ShaderTypeNames::float3x3);
            const char* format = glsl ? "   @ = transpose( %s(@) ); // Instancing!\r\n"
                                      : "   @ = transpose( (%s)@ ); // Instancing!\r\n";
            meta->appendOp(new GenOp(String::formatted(format, ShaderTypeNames::float3x3).chars(),
                                     new DecOp(worldToObj), objTrans));
         }
         else
         {
            // The uniform is a full 4x4. HLSL trims it with a cast in the product below, but GLSL
            // cannot multiply a mat3 by a mat4, so there the upper 3x3 goes into a local first.
            worldToObj = findOrCreateUniform("worldToObj", ShaderTypeNames::float4x4, 1);
            if (glsl)
            {
               Var* local = new Var("worldToObj3x3", ShaderTypeNames::float3x3);
               meta->appendOp(new GenOp("   @ = mat3(@[0].xyz, @[1].xyz, @[2].xyz);\r\n", new DecOp(local),
                                        worldToObj, worldToObj, worldToObj));
               worldToObj = local;
            }
         }
      }
      Var* worldToTangent = new Var("worldToTangent", ShaderTypeNames::float3x3);
      meta->appendOp(new GenOp(glsl ? "   @ = @ * @;\r\n" : "   @ = mul( @, (float3x3)@ );\r\n",
                               new DecOp(worldToTangent), objToTangent, worldToObj));
      source = worldToTangent;
   }
   out = connectElement(components, "outWorldToTangent", "OUT", ShaderTypeNames::float3x3, RK_TexCoord, 1, 3);
   meta->appendOp(new GenOp("   @ = @;\r\n", out, source));
   return out;
}

// --- transforms ----------------------------------------------------------------------------------

Var* ShaderFeatureCommon::objectTransformVar(Vector<ShaderComponent*>& components, bool instanced,
                                             MultiLine* meta)
{
   // The first request decides: once objTrans exists, later callers get it whatever they pass for
   // instanced, which keeps the per-instance input from being declared twice.
   Var* objTrans = findVar("objTrans");
   if (objTrans)
      return objTrans;
   if (!instanced)
      return findOrCreateUniform("objTrans", ShaderTypeNames::float4x4, 1);

   // One element of four float4 registers, taken from the connector at index 0 because the matrix
   // arrives with the instance data.
   Var* instance = connector(components, 0)->elementFor(RK_TexCoord, 4, 4);
   instance->putName("inst_objectTrans");
   instance->putStructName("IN");
   instance->putType(ShaderTypeNames::float4);
   if (instancingFormat)
   {
      // The instance format has to list the same registers as the shader input: a registerIndex of
      // 2 gives elements 2, 3, 4 and 5.
      for (S32 i = 0; i < 4; i++)
         instancingFormat->appendElement("objTrans", GFXDeclTypeFloat4, U32(instance->registerIndex + i), 0);
   }
   objTrans = new Var("objTrans", ShaderTypeNames::float4x4);
   const bool glsl = shaderGenWritesGLSL();
   meta->appendOp(new GenOp(glsl ? "   @ = mat4x4( // Instancing!\r\n" : "   @ = { // Instancing!\r\n",
                            new DecOp(objTrans)));
   meta->appendOp(new GenOp("      @[0],\r\n", instance));
   meta->appendOp(new GenOp("      @[1],\r\n", instance));
   meta->appendOp(new GenOp("      @[2],\r\n", instance));
   meta->appendOp(new GenOp(glsl ? "      @[3] );\r\n" : "      @[3] };\r\n", instance));
   return objTrans;
}

namespace
{
/// worldViewOnly and modelview: a uniform, or with instancing the product of a view matrix and
/// the instance transform.
Var* instancedProduct(const char* name, const char* viewName, Var* objTrans, MultiLine* meta)
{
   // The product applies the object transform first and the view matrix second, so the statements
   // that build objTrans must already be in meta.
   Var* view = ShaderFeatureCommon::findOrCreateUniform(viewName, ShaderTypeNames::float4x4, 3);
   Var* product = new Var(name, ShaderTypeNames::float4x4);
   meta->appendOp(new GenOp(shaderGenWritesGLSL() ? "   @ = @ * @; // Instancing!\r\n"
                                                  : "   @ = mul( @, @ ); // Instancing!\r\n",
                            new DecOp(product), view, objTrans));
   return product;
}
} // namespace

// Without instancing the finished product is expected as a uniform. With it, each instance has its
// own transform, so the vertex shader forms the product from worldToCamera.
Var* ShaderFeatureCommon::worldViewOnlyVar(Vector<ShaderComponent*>& components, bool instanced,
                                           MultiLine* meta)
{
   Var* found = findVar("worldViewOnly");
   if (found)
      return found;
   if (!instanced)
      return findOrCreateUniform("worldViewOnly", ShaderTypeNames::float4x4, 1);
   Var* objTrans = objectTransformVar(components, true, meta);
   return instancedProduct("worldViewOnly", "worldToCamera", objTrans, meta);
}

Var* ShaderFeatureCommon::modelViewVar(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta)
{
   Var* found = findVar("modelview");
   if (found)
      return found;
   if (!instanced)
      return findOrCreateUniform("modelview", ShaderTypeNames::float4x4, 1);
   Var* objTrans = objectTransformVar(components, true, meta);
   return instancedProduct("modelview", "viewProj", objTrans, meta);
}

Var* ShaderFeatureCommon::viewToObjectVar(Vector<ShaderComponent*>& components, bool instanced,
                                          MultiLine* meta)
{
   Var* found = findVar("viewToObj");
   if (found)
      return found;
   if (!instanced)
      return findOrCreateUniform("viewToObj", ShaderTypeNames::float4x4, 1);
   // The inverse is taken by transposing the 3x3 part, which holds for rotations without scale.
   // The variable is then a float3x3 while the uniform form is a float4x4, so outViewToTangentVar
   // converts to 3x3 in either case.
   Var* worldViewOnly = worldViewOnlyVar(components, true, meta);
   Var* viewToObj = new Var("viewToObj", ShaderTypeNames::float3x3);
   const char* format = shaderGenWritesGLSL() ? "   @ = transpose( %s(@) ); // Instancing!\r\n"
                                              : "   @ = transpose( (%s)@ ); // Instancing!\r\n";
   meta->appendOp(new GenOp(String::formatted(format, ShaderTypeNames::float3x3).chars(),
                            new DecOp(viewToObj), worldViewOnly));
   return viewToObj;
}

// Gives the unit vector from the surface point towards the eye, with position expected in world
// space. wsView is declared here without a lookup, so call this once per shader.
Var* ShaderFeatureCommon::worldViewDirVar(LangElement* position, MultiLine* meta)
{
   Var* wsView = new Var("wsView", ShaderTypeNames::float3);
   Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);
   meta->appendOp(new GenOp("   @ = normalize( @ - @ );\r\n", new DecOp(wsView), eyePos, position));
   return wsView;
}

// --- pixel-side inputs ---------------------------------------------------------------------------

Var* ShaderFeatureCommon::inTexCoordVar(const char* name, const char* type, bool mapsToSampler,
                                        MultiLine* meta, Vector<ShaderComponent*>& components,
                                        bool screenSpace)
{
   Var* input = findOrConnectElement(components, name, "IN", type, RK_TexCoord, 1, -1, mapsToSampler);
   if (!screenSpace)
      return input;

   Var* ssUV = findVar("ssUVPos");
   if (ssUV)
      return ssUV;
   Var* screenParams = screenParamsVar();
   Var* position = findOrConnectElement(components, "screenSpacePos", "IN", ShaderTypeNames::float4);
   ssUV = new Var("ssUVPos", ShaderTypeNames::float2);
   // The divide by w is done per pixel, as a quotient formed per vertex would not interpolate
   // correctly under perspective.
   meta->appendOp(new GenOp("   @ = @.xy / @.w;\r\n", new DecOp(ssUV), position, position));
   const char* f2 = ShaderTypeNames::float2;
   // Maps -1..1 to 0..1 and then negates y, so the screen centre (0, 0) becomes (0.5, -0.5).
   meta->appendOp(new GenOp(
       String::formatted("   @ = ((@ * 0.5) + %s(0.5, 0.5)) * %s(1, -1);\r\n", f2, f2).chars(), ssUV, ssUV));
   // Scales y by the ratio in _ScreenParams: with 1600 and 900 in x and y, -0.5 becomes -0.5 * 900
   // / 1600 = -0.28125.
   meta->appendOp(new GenOp("   @.y *= (@.y / @.x);\r\n", ssUV, screenParams, screenParams));
   return ssUV;
}

Var* ShaderFeatureCommon::viewToTangentVar(Vector<ShaderComponent*>& components)
{
   return findOrConnectElement(components, "viewToTangent", "IN", ShaderTypeNames::float3x3, RK_TexCoord, 1,
                               3);
}

Var* ShaderFeatureCommon::worldToTangentVar(Vector<ShaderComponent*>& components)
{
   return findOrConnectElement(components, "worldToTangent", "IN", ShaderTypeNames::float3x3, RK_TexCoord, 1,
                               3);
}

Var* ShaderFeatureCommon::inViewPositionVar(Vector<ShaderComponent*>& components)
{
   return findOrConnectElement(components, "outVsPosition", "IN", ShaderTypeNames::float3);
}

Var* ShaderFeatureCommon::inWorldPositionVar(Vector<ShaderComponent*>& components)
{
   return findOrConnectElement(components, "outWsPosition", "IN", ShaderTypeNames::float3);
}

// Interpolation can shorten unit vectors, so the normal is normalised again, once, and the result
// is shared as vnormal.
Var* ShaderFeatureCommon::inViewNormalVar(MultiLine* meta, Vector<ShaderComponent*>& components)
{
   Var* vnormal = findVar("vnormal");
   if (vnormal)
      return vnormal;
   Var* input = findOrConnectElement(components, "inVNormal", "IN", ShaderTypeNames::float3);
   vnormal = new Var("vnormal", ShaderTypeNames::float3);
   meta->appendOp(new GenOp("   @ = normalize(@);\r\n", new DecOp(vnormal), input));
   return vnormal;
}

// Returns the pixel's window position. The GLSL variable has four components and the HLSL one two,
// so code meant for both should use just xy.
Var* ShaderFeatureCommon::pixelPositionVar(MultiLine* meta, Vector<ShaderComponent*>& components)
{
   Var* vpos = findVar("vpos");
   if (vpos)
      return vpos;
   if (shaderGenWritesGLSL())
   {
      // The built-in needs no declaration; a second request reuses it.
      if (Var* fragCoord = findVar("gl_FragCoord"))
         return fragCoord;
      return connectElement(components, "gl_FragCoord", "", ShaderTypeNames::float4, RK_PixelPosition);
   }
   return connectElement(components, "vpos", "IN", ShaderTypeNames::float2, RK_PixelPosition);
}

Var* ShaderFeatureCommon::sceneUVVar(S32 targetIndex, Var* screenPosition, MultiLine* meta)
{
   // A pass that asks twice shares one declaration: a second one would not compile.
   Var* uvScene = findVar("uvScene");
   // targetIndex matters just for the first call in a shader, because that call names the rtParams
   // uniform: index 2 gives rtParams2. Later callers share the resulting coordinate.
   if (uvScene)
      return uvScene;
   uvScene = new Var("uvScene", ShaderTypeNames::float2);
   const String paramsName = String::formatted("rtParams%d", targetIndex);
   Var* rtParams = findOrCreateUniform(paramsName.chars(), ShaderTypeNames::float4, 3);
   meta->appendOp(new GenOp("   @ = @.xy / @.w;\r\n", new DecOp(uvScene), screenPosition, screenPosition));
   // Goes from clip range to 0..1: a position of (1, 1) with w = 2 is 0.5 after the divide and
   // 0.75 here.
   meta->appendOp(new GenOp("   @ = ( @ + 1.0 ) / 2.0;\r\n", uvScene, uvScene));
   // Direct3D counts texture rows from the top while clip-space y points up, so 0.75 becomes 0.25.
   if (!shaderGenWritesGLSL())
      meta->appendOp(new GenOp("   @.y = 1.0 - @.y;\r\n", uvScene, uvScene));
   // rtParams holds an offset in xy and a scale in zw: 0.75 with a scale of 0.5 and an offset of
   // 0.1 gives 0.475.
   meta->appendOp(new GenOp("   @ = ( @ * @.zw ) + @.xy;\r\n", uvScene, uvScene, rtParams, rtParams));
   return uvScene;
}

// --- uniforms ------------------------------------------------------------------------------------

Var* ShaderFeatureCommon::samplerVar(const char* name)
{
   Var* sampler = findVar(name);
   return sampler ? sampler : newSampler(name);
}

Var* ShaderFeatureCommon::emissionColorVar()
{
   return findOrCreateUniform("_EmissionColor", ShaderTypeNames::float4, 1);
}

Var* ShaderFeatureCommon::emissionGainVar()
{
   return findOrCreateUniform("_EmissionGain", "float", 1);
}

Var* ShaderFeatureCommon::screenParamsVar()
{
   return findOrCreateUniform("_ScreenParams", ShaderTypeNames::float4, 1);
}

Var* ShaderFeatureCommon::timeVar()
{
   return findOrCreateUniform("_Time", ShaderTypeNames::float4, 1);
}

void ShaderFeatureCommon::splitComponents(Var* vector, MultiLine* meta, const char* nameX, Var** outX,
                                          const char* nameY, Var** outY, const char* nameZ, Var** outZ,
                                          const char* nameW, Var** outW)
{
   const char* names[] = {nameX, nameY, nameZ, nameW};
   Var** outs[] = {outX, outY, outZ, outW};
   const char* formats[] = {"   @ = @.x;\r\n", "   @ = @.y;\r\n", "   @ = @.z;\r\n", "   @ = @.w;\r\n"};
   for (U32 i = 0; i < 4; i++)
   {
      // A component is wanted only if both its name and its output pointer are given; the others
      // emit nothing.
      if (!outs[i] || !names[i])
         continue;
      Var* part = findVar(names[i]);
      if (!part)
         part = new Var(names[i], "float");
      meta->appendOp(new GenOp(formats[i], new DecOp(part), vector));
      *outs[i] = part;
   }
}

// --- texture binding -----------------------------------------------------------------------------

void ShaderFeatureCommon::bindSlot(PassData& passData, U32& texIndex, U8 kind, const char* samplerName,
                                   GFXTextureObject* texture, NamedTexTarget* target)
{
   // Past the last slot nothing is written and texIndex stays put, so the arrays are not overrun.
   if (texIndex >= PassData::MaxTexSlots)
      return;
   // Null arguments and TexKindNone leave the slot's present content, yet the index still
   // advances, so the slot counts as used.
   if (kind != TexKindNone)
      passData.texKinds[texIndex] = kind;
   if (samplerName)
      passData.samplerNames[texIndex] = samplerName;
   if (texture)
      passData.textures[texIndex] = texture;
   if (target)
      passData.targets[texIndex] = target;
   texIndex++;
}

// Makes sure that the prepass target is bound and tells the caller through slot where it sits. If
// the target does not exist, it returns false and leaves slot and texIndex untouched.
bool ShaderFeatureCommon::bindPrepassBuffer(PassData& passData, U32& texIndex, U32& slot)
{
   NamedTexTarget* target = NamedTexTarget::findByName("prepass");
   if (!target)
      return false;
   // Another feature may have bound the target already: if it sits in slot 1 and texIndex is 3,
   // slot becomes 1 and texIndex stays 3.
   for (U32 i = 0; i < texIndex && i < PassData::MaxTexSlots; i++)
   {
      if (passData.targets[i] == target)
      {
         slot = i;
         return true;
      }
   }
   slot = texIndex;
   bindSlot(passData, texIndex, TexKindNamedTarget, "prepassBuffer", nullptr, target);
   return true;
}
