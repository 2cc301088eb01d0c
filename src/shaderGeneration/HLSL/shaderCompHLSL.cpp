/*
 * Writes the HLSL frame of a shader and holds the vertex format mapping that the GLSL factory
 * shares. A vertex element passes through shaderGenInputRole, which picks its kind and name, then
 * to a connector, which gives it a semantic and later prints the list as a struct. The parameter
 * classes number the constants in the shared LangElement list and then write main's signature.
 * That signature names VertData, ConnectData and Fragout, so the factory and writePixelOutputs
 * must use the same struct names. The signature also declares OUT, which the printer's end methods
 * return.
 */
#include "shaderGeneration/HLSL/shaderCompHLSL.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureSet.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderFeature.h"

#include <cstring>

// The result is 79 characters plus CRLF, so it can be written out as a complete line.
String shaderGenRuleLine(char character)
{
   String line("//");
   for (U32 i = 0; i < 77; i++)
      line += character;
   line += "\r\n";
   return line;
}

// The languages differ in more than spelling for UByte4: GLSL receives it as a float vector, HLSL
// as unsigned integers. Packed color arrives as four floats in both. A type not listed becomes a
// single float.
const char* shaderGenInputTypeName(U32 declType, bool glsl)
{
   switch (declType)
   {
   case GFXDeclTypeFloat2:
      return glsl ? "vec2" : "float2";
   case GFXDeclTypeFloat3:
      return glsl ? "vec3" : "float3";
   case GFXDeclTypeFloat4:
   case GFXDeclTypeColor:
      return glsl ? "vec4" : "float4";
   case GFXDeclTypeUByte4:
      return glsl ? "vec4" : "uint4";
   default:
      return "float";
   }
}

// Chooses the kind and the name under which features later look the input up; a color element, for
// instance, becomes diffuse. On false, role's kind and name are left untouched, so the caller must
// not use them.
bool shaderGenInputRole(const GFXVertElement& element, bool glsl, VertexInputRole& role)
{
   const String& semantic = element.semantic;
   const U32 index = element.semanticIndex;
   role.atSemanticIndex = false;
   if (semantic == GFXSemantic::PADDING)
      return false;
   if (semantic == GFXSemantic::POSITION)
      role = VertexInputRole{RK_Position, "position", false};
   else if (semantic == GFXSemantic::NORMAL)
      role = VertexInputRole{RK_Normal, "normal", false};
   else if (semantic == GFXSemantic::TANGENT)
      role = VertexInputRole{RK_Tangent, "T", false};
   else if (semantic == GFXSemantic::TANGENTW)
      role = glsl ? VertexInputRole{RK_TangentW, "tangentW", false}
                  : VertexInputRole{RK_TexCoord, "tangentW", true};
   else if (semantic == GFXSemantic::BINORMAL)
      role = VertexInputRole{RK_Binormal, "B", false};
   else if (semantic == GFXSemantic::COLOR)
      role = VertexInputRole{RK_Color, "diffuse", false};
   else if (semantic == GFXSemantic::TEXCOORD)
      role = VertexInputRole{
          RK_TexCoord, index == 0 ? String("texCoord") : String::formatted("texCoord%u", index + 1), true};
   else if (semantic == GFXSemantic::BLENDINDICES)
      role = VertexInputRole{RK_BlendIndices,
                             String::formatted(glsl ? "vBlendIndex%u" : "blendIndices%u", index), true};
   else if (semantic == GFXSemantic::BLENDWEIGHT)
      role = VertexInputRole{RK_BlendWeight,
                             String::formatted(glsl ? "vBlendWeight%u" : "blendWeight%u", index), true};
   else
      role = VertexInputRole{RK_TexCoord, String("tc") + semantic, true};
   return true;
}

// --- connector -----------------------------------------------------------------------------------

Var* ShaderConnectorHLSL::elementAt(U32 index, RegisterKind kind, U32 elementCount, S32 registerCount)
{
   // Kinds with a fixed semantic ignore index and the counts. The numbered kinds leave
   // fixedSemantic null and continue below, and an unknown kind returns null with nothing added to
   // the list.
   const char* fixedSemantic = nullptr;
   switch (kind)
   {
   case RK_Position:
      fixedSemantic = "POSITION";
      break;
   case RK_Normal:
      fixedSemantic = "NORMAL";
      break;
   case RK_Binormal:
      fixedSemantic = "BINORMAL";
      break;
   case RK_Tangent:
      fixedSemantic = "TANGENT";
      break;
   case RK_Color:
      fixedSemantic = "COLOR";
      break;
   case RK_PixelPosition:
      fixedSemantic = "VPOS";
      break;
   case RK_TexCoord:
   case RK_BlendIndices:
   case RK_BlendWeight:
      break;
   default:
      return nullptr;
   }

   Var* element = new Var;
   mElements.push_back(element);
   if (fixedSemantic)
   {
      element->putSemantic(fixedSemantic);
      return element;
   }

   // Texture coordinates, blend indices and blend weights are numbered independently, so the
   // format and its counter have to be chosen together.
   const char* format = "TEXCOORD%u";
   U32* counter = &mTexCoordIndex;
   if (kind == RK_BlendIndices)
   {
      format = "BLENDINDICES%u";
      counter = &mBlendIndicesIndex;
   }
   else if (kind == RK_BlendWeight)
   {
      format = "BLENDWEIGHT%u";
      counter = &mBlendWeightIndex;
   }
   element->putSemantic(String::formatted(format, index).chars());
   element->registerIndex = S32(index);
   element->arraySize = S32(elementCount);
   if (index > *counter)
      *counter = index + 1;
   return element;
}

Var* ShaderConnectorHLSL::elementFor(RegisterKind kind, U32 elementCount, S32 registerCount)
{
   // For a fixed-semantic kind the counter chosen here is harmless: elementAt returns before using
   // the index, and the test below stops it from advancing.
   U32* counter = &mTexCoordIndex;
   if (kind == RK_BlendIndices)
      counter = &mBlendIndicesIndex;
   else if (kind == RK_BlendWeight)
      counter = &mBlendWeightIndex;
   Var* element = elementAt(*counter, kind, elementCount, registerCount);
   // elementAt was given the counter's own value, which its index > counter test does not move, so
   // the step is taken here. From TEXCOORD2 with three entries and registerCount -1, the next free
   // number is 5.
   if (element && (kind == RK_TexCoord || kind == RK_BlendIndices || kind == RK_BlendWeight))
      *counter += registerCount == -1 ? elementCount : U32(registerCount);
   return element;
}

void ShaderConnectorHLSL::clearElements()
{
   mElements.clear();
   mTexCoordIndex = 0;
   mBlendIndicesIndex = 0;
   mBlendWeightIndex = 0;
}

void ShaderConnectorHLSL::orderTexCoords()
{
   GFXDevice* device = GFXDevice::get();
   // With no device, or from shader model 2.0 up, the elements keep the numbers and positions they
   // have.
   if (!device || device->shaderModelVersion() >= 2.0f)
      return;

   // Sampler coordinates are gathered first and the rest second, each group in its present order.
   // For A at TEXCOORD0 feeding no sampler and B at TEXCOORD1 feeding one, the result is B at 0
   // and A at 1.
   Vector<Var*> ordered;
   for (Var* element : mElements)
   {
      if (element->feedsSampler)
         ordered.push_back(element);
   }
   for (Var* element : mElements)
   {
      if (strstr(element->semantic, "TEX") && !element->feedsSampler)
         ordered.push_back(element);
   }
   for (U32 i = 0; i < ordered.size(); i++)
      ordered[i]->putSemantic(String::formatted("TEXCOORD%u", i).chars());

   // Puts the sorted elements back into the slots that held texture coordinates, so position,
   // normal and color keep their place in the struct. The test stays valid during the overwriting
   // because the renumbered semantics still contain TEX.
   U32 next = 0;
   for (U32 i = 0; i < mElements.size() && next < ordered.size(); i++)
   {
      if (strstr(mElements[i]->semantic, "TEX"))
         mElements[i] = ordered[next++];
   }
}

// Uses mName as the struct's name, so putName must have been called first, as the factory does.
void ShaderConnectorHLSL::print(Stream& stream, bool)
{
   writeShaderFormatted(stream, "struct %s\r\n{\r\n", mName);
   for (Var* element : mElements)
   {
      if (element->arraySize > 1)
         writeShaderFormatted(stream, "   %s %s[%d] : %s;\r\n", element->type, element->name,
                              element->arraySize, element->semantic);
      else
         writeShaderFormatted(stream, "   %s %-15s : %s;\r\n", element->type, element->name,
                              element->semantic);
   }
   writeShaderText(stream, "};\r\n\r\n\r\n");
}

// --- parameters ----------------------------------------------------------------------------------

void ParamsDefHLSL::numberConstants()
{
   S32 nextRegister = 0;
   // Registers are given out in three passes, so uniforms with sortPosition 1 come first, then 2,
   // then 3, and list order decides within a pass. A uniform with another sortPosition is not
   // numbered here, and samplers keep the index they already have.
   for (S32 position = 1; position <= 3; position++)
   {
      for (LangElement* element : LangElement::elements())
      {
         Var* variable = dynamic_cast<Var*>(element);
         if (!variable || !variable->isUniform || variable->isSampler || variable->sortPosition != position)
            continue;
         variable->registerIndex = nextRegister;
         // A constant register holds four floats, so a matrix needs several. A float4x4 at C0 puts
         // the next uniform at C4; an array of two float4x3 after that takes C4 to C9, and the
         // next starts at C10.
         S32 perElement = 1;
         if (strcmp(variable->type, "float4x4") == 0)
            perElement = 4;
         else if (strcmp(variable->type, "float3x3") == 0 || strcmp(variable->type, "float4x3") == 0)
            perElement = 3;
         nextRegister += variable->arraySize * perElement;
      }
   }
}

void VertexParamsDefHLSL::print(Stream& stream, bool)
{
   // Has to come before the loop, which prints the registerIndex values assigned by this call.
   numberConstants();
   writeShaderText(stream, "ConnectData main( VertData IN");
   for (LangElement* element : LangElement::elements())
   {
      Var* variable = dynamic_cast<Var*>(element);
      if (!variable || !variable->isUniform)
         continue;
      // The separator goes in front of the uniform because the IN parameter always precedes it;
      // with no uniforms the list stays valid.
      writeShaderText(stream, ",\r\n                  ");
      const String reg = String::formatted("register(C%d)", variable->registerIndex);
      if (variable->arraySize > 1)
         writeShaderFormatted(stream, "uniform %-8s %s[%d] : %s", variable->type, variable->name,
                              variable->arraySize, reg.chars());
      else
         writeShaderFormatted(stream, "uniform %-8s %-15s : %s", variable->type, variable->name, reg.chars());
   }
   writeShaderText(stream, "\r\n)\r\n{\r\n   ConnectData OUT;\r\n\r\n");
}

void PixelParamsDefHLSL::print(Stream& stream, bool)
{
   numberConstants();
   writeShaderText(stream, "Fragout main( ConnectData IN");
   for (LangElement* element : LangElement::elements())
   {
      Var* variable = dynamic_cast<Var*>(element);
      if (!variable || !variable->isUniform)
         continue;
      writeShaderText(stream, ",\r\n              ");
      // Samplers live in the S register set and constants in C, so S0 and C0 can both appear
      // without clashing.
      const String reg = String::formatted(variable->isSampler ? ": register(S%d)" : ": register(C%d)",
                                           variable->registerIndex);
      if (variable->arraySize > 1)
         writeShaderFormatted(stream, "uniform %-9s %s[%d] %s", variable->type, variable->name,
                              variable->arraySize, reg.chars());
      else
         writeShaderFormatted(stream, "uniform %-9s %-15s %s", variable->type, variable->name, reg.chars());
   }
   writeShaderText(stream, "\r\n)\r\n{\r\n   Fragout OUT;\r\n\r\n");
}

// --- printer -------------------------------------------------------------------------------------

void ShaderGenPrinterHLSL::writeHeader(Stream& stream)
{
   const String stars = shaderGenRuleLine('*');
   writeShaderText(stream, stars.chars());
   writeShaderText(stream, "// Korvex -- HLSL procedural shader\r\n");
   writeShaderText(stream, stars.chars());
   writeShaderText(stream, "\r\n");
}

void ShaderGenPrinterHLSL::writeMainBanner(Stream& stream)
{
   const String dashes = shaderGenRuleLine('-');
   writeShaderText(stream, dashes.chars());
   writeShaderText(stream, "// Main\r\n");
   writeShaderText(stream, dashes.chars());
}

void ShaderGenPrinterHLSL::writeVertexEnd(Stream& stream)
{
   writeShaderText(stream, "   return OUT;\r\n}\r\n");
}

// Declares the pixel shader's result struct. Color 0 is always present; further targets appear if
// a feature in the set asks for them.
void ShaderGenPrinterHLSL::writePixelOutputs(Stream& stream, const ShaderFeatureSet& features)
{
   FeatureData fd;
   fd.features.assignFrom(features);
   U32 targets = 0;
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   for (U32 i = 0; i < registry.count(); i++)
   {
      const ShaderGenFeatureMgr::Entry& entry = registry.entryAt(i);
      // Each active feature returns a bit mask of render targets, and the masks are merged. Bits 1
      // and 2 set, a mask of 6, add col1 and col2; bit 0 has no effect since col is written
      // regardless.
      if (features.contains(*entry.type))
         targets |= entry.feature->outputTargets(fd);
   }
   writeShaderText(stream, "struct Fragout\r\n{\r\n   float4 col : COLOR0;\r\n");
   for (U32 n = 1; n <= 3; n++)
   {
      if (targets & (1u << n))
         writeShaderFormatted(stream, "   float4 col%u : COLOR%u;\r\n", n, n);
   }
   writeShaderText(stream, "};\r\n\r\n\r\n");
}

void ShaderGenPrinterHLSL::writePixelEnd(Stream& stream)
{
   writeShaderText(stream, "\r\n   return OUT;\r\n}\r\n");
}

// --- factory -------------------------------------------------------------------------------------

ShaderComponent* ShaderGenComponentFactoryHLSL::makeVertexInput(const GFXVertFormat& format)
{
   ShaderConnectorHLSL* input = new ShaderConnectorHLSL;
   input->putName("VertData");
   for (U32 i = 0; i < format.elementCount(); i++)
   {
      const GFXVertElement& source = format.element(i);
      VertexInputRole role;
      if (!shaderGenInputRole(source, false, role))
         continue;
      // Kinds with a semantic number keep the one from the vertex format, so a TEXCOORD with index
      // 3 stays TEXCOORD3 even when lower ones are absent. The others go through elementFor.
      Var* element = role.atSemanticIndex ? input->elementAt(source.semanticIndex, role.kind, 1, -1)
                                          : input->elementFor(role.kind, 1, -1);
      if (!element)
         continue;
      element->putName(role.name.chars());
      element->putStructName("IN");
      element->putType(shaderGenInputTypeName(source.type, false));
   }
   return input;
}

// Both stages refer to this struct: the vertex main returns it and the pixel main takes it as IN.
ShaderComponent* ShaderGenComponentFactoryHLSL::makeVertexToPixel()
{
   ShaderConnectorHLSL* connector = new ShaderConnectorHLSL;
   connector->putName("ConnectData");
   return connector;
}

ShaderComponent* ShaderGenComponentFactoryHLSL::makeVertexParams()
{
   return new VertexParamsDefHLSL;
}

ShaderComponent* ShaderGenComponentFactoryHLSL::makePixelParams()
{
   return new PixelParamsDefHLSL;
}
