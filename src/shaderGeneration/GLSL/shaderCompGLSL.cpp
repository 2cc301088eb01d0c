/*
 * Writes the fixed frame of a GLSL shader as text: inputs, varyings, uniforms, and the start and
 * end of main. The factory turns a vertex format into named attributes, other code can ask the
 * connectors for further elements, and the print methods then write what has been collected.
 * Connectors keep their own element lists and counters, while uniforms are read from the shared
 * LangElement list and must be there before the parameter blocks print. Output order matters: the
 * parameter blocks open main, printMainInputs writes statements that belong inside it, and the
 * printer's end methods close the brace.
 */
#include "shaderGeneration/GLSL/shaderCompGLSL.h"

#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/HLSL/shaderCompHLSL.h"
#include "shaderGeneration/langElement.h"

#include <cstring>

// --- vertex input --------------------------------------------------------------------------------

Var* AppVertConnectorGLSL::elementFor(RegisterKind kind, U32 elementCount, S32 registerCount)
{
   // The switch settles the kinds that have one fixed attribute name. Texture coordinates and
   // blend data leave fixedName null and get a numbered name further down. An unsupported kind
   // returns null before anything is allocated or listed, so callers have to test the result.
   const char* fixedName = nullptr;
   switch (kind)
   {
   case RK_Position:
      fixedName = "vPosition";
      break;
   case RK_Normal:
      fixedName = "vNormal";
      break;
   case RK_Binormal:
      fixedName = "vBinormal";
      break;
   case RK_Tangent:
      fixedName = "vTangent";
      break;
   case RK_TangentW:
      fixedName = "vTangentW";
      break;
   case RK_Color:
      fixedName = "vColor";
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
   if (fixedName)
   {
      element->putSemantic(fixedName);
      return element;
   }
   if (kind == RK_TexCoord)
   {
      element->putSemantic(String::formatted("vTexCoord%u", mTexCoordIndex).chars());
      element->registerIndex = S32(mTexCoordIndex);
      element->arraySize = S32(elementCount);
      // A registerCount of -1 means one number per array entry. With the counter at 1 and
      // elementCount 2, this element is vTexCoord1 and the next one starts at 3.
      mTexCoordIndex += registerCount == -1 ? elementCount : U32(registerCount);
      return element;
   }
   U32& counter = kind == RK_BlendIndices ? mBlendIndicesIndex : mBlendWeightIndex;
   // Blend data borrows the vTexCoord names from a fixed offset: the first index set becomes
   // vTexCoord2, the second vTexCoord3, and the first weight set vTexCoord6. registerIndex holds
   // the count without that offset.
   const U32 offset = kind == RK_BlendIndices ? 2 : 6;
   element->registerIndex = S32(counter);
   element->putSemantic(String::formatted("vTexCoord%u", counter + offset).chars());
   counter++;
   return element;
}

void AppVertConnectorGLSL::clearElements()
{
   mElements.clear();
   mTexCoordIndex = 0;
}

// The global attribute is declared under its semantic, not its name. printMainInputs reads it back
// by that semantic, so the two methods have to spell it alike, including any array suffix.
void AppVertConnectorGLSL::print(Stream& stream, bool)
{
   for (Var* element : mElements)
   {
      if (element->arraySize < 2)
         writeShaderFormatted(stream, "in %s %s;\r\n", element->type, element->semantic);
      else
      {
         for (S32 j = 0; j < element->arraySize; j++)
            writeShaderFormatted(stream, "in %s %s%d;\r\n", element->type, element->semantic,
                                 element->registerIndex + j);
      }
   }
   writeShaderText(stream, "\r\n");
}

// Copies attributes into IN_ locals, for example vec4 IN_position = vPosition. GLSL inputs are
// read-only, whereas the local may be changed by the body. The pixel stage has no vertex
// attributes, so nothing is written for it.
void AppVertConnectorGLSL::printMainInputs(Stream& stream, bool isVertexShader)
{
   if (!isVertexShader)
      return;
   writeShaderText(stream, "\r\n   //-------------------------\r\n");
   for (Var* element : mElements)
   {
      if (element->arraySize < 2)
      {
         writeShaderFormatted(stream, "   %s IN_%s = %s;\r\n", element->type, element->name,
                              element->semantic);
         continue;
      }
      writeShaderFormatted(stream, "   %s IN_%s[%i] = %s[%i](\r\n", element->type, element->name,
                           element->arraySize, element->type, element->arraySize);
      // The entries fill a GLSL array constructor, in which a trailing comma would be a syntax
      // error; hence the separate format for the last one.
      for (S32 j = 0; j < element->arraySize; j++)
         writeShaderFormatted(stream, j + 1 < element->arraySize ? "%s%i," : "%s%i", element->semantic,
                              element->registerIndex + j);
      writeShaderText(stream, "   );\r\n");
   }
   writeShaderText(stream, "   //-------------------------\r\n\r\n");
}

// --- vertex to pixel -----------------------------------------------------------------------------

Var* VertPixelConnectorGLSL::elementFor(RegisterKind kind, U32 elementCount, S32 registerCount)
{
   switch (kind)
   {
   case RK_Position:
   case RK_Normal:
   case RK_Color:
   {
      // These semantics carry no number, so a second request for the same kind yields a second
      // element with the same semantic.
      Var* element = new Var;
      element->putSemantic(kind == RK_Position ? "POSITION" : kind == RK_Normal ? "NORMAL" : "COLOR");
      mElements.push_back(element);
      return element;
   }
   case RK_Binormal:
   case RK_Tangent:
   case RK_TexCoord:
   {
      // Binormal and tangent have no varying semantic of their own and draw on the texture
      // coordinate counter. Starting from 0, an element with elementCount 3 gets TEXCOORD0 and the
      // next one TEXCOORD3.
      Var* element = new Var;
      element->putSemantic(String::formatted("TEXCOORD%u", mTexCoordIndex).chars());
      element->arraySize = S32(elementCount);
      mTexCoordIndex += registerCount == -1 ? elementCount : U32(registerCount);
      mElements.push_back(element);
      return element;
   }
   case RK_PixelPosition:
   {
      // The built-in needs no declaration, so it joins no list of ours.
      Var* element = new Var("gl_FragCoord", "vec4");
      return element;
   }
   default:
      return nullptr;
   }
}

// Drops the pointers without deleting the Var objects. The counter restarts too, so the next
// numbered varying is TEXCOORD0 again.
void VertPixelConnectorGLSL::clearElements()
{
   mElements.clear();
   mTexCoordIndex = 0;
}

// Both stages build the variable name from the semantic, such as _TEXCOORD0_, because GLSL matches
// a vertex out to a pixel in by name. The element's own name appears just as a trailing comment.
void VertPixelConnectorGLSL::print(Stream& stream, bool isVertexShader)
{
   const char* direction = isVertexShader ? "out" : "in";
   for (Var* element : mElements)
   {
      // gl_Position is built into GLSL and needs no varying; the other loops over this list skip
      // it for the same reason.
      if (strcmp(element->name, "gl_Position") == 0)
         continue;
      if (element->arraySize > 1)
         writeShaderFormatted(stream, "%s %s _%s_[%d];// %s\r\n", direction, element->type, element->semantic,
                              element->arraySize, element->name);
      else
         writeShaderFormatted(stream, "%s %s _%s_; // %s\r\n", direction, element->type, element->semantic,
                              element->name);
   }
   if (!isVertexShader)
   {
      writeShaderText(stream, "\r\n// Fragment out\r\n");
      // An output is declared if an element called col or col1 can be found at this moment, so the
      // pixel code has to be generated before this prints.
      if (LangElement::lookupByName("col"))
         writeShaderText(stream, "out vec4 OUT_col;\r\n");
      if (LangElement::lookupByName("col1"))
         writeShaderText(stream, "out vec4 OUT_col1;\r\n");
      writeShaderText(stream, "// End fragment out\r\n\r\n");
   }
   writeShaderText(stream, "\r\n// Struct defines\r\n");
   if (isVertexShader)
   {
      for (Var* element : mElements)
      {
         if (strcmp(element->name, "gl_Position") == 0)
            continue;
         // Lets the body write to OUT_ plus the element's name. An element texCoord with semantic
         // TEXCOORD0 gives #define OUT_texCoord _TEXCOORD0_.
         writeShaderFormatted(stream, "#define %s_%s _%s_\r\n", "OUT", element->name, element->semantic);
      }
   }
   writeShaderText(stream, "\r\n");
}

void VertPixelConnectorGLSL::printMainInputs(Stream& stream, bool isVertexShader)
{
   if (isVertexShader)
      return;
   writeShaderText(stream, "\r\n   //-------------------------\r\n");
   for (Var* element : mElements)
   {
      if (strcmp(element->name, "gl_Position") == 0)
         continue;
      writeShaderFormatted(stream, "   %s IN_%s = _%s_;\r\n", element->type, element->name,
                           element->semantic);
   }
   writeShaderText(stream, "   //-------------------------\r\n\r\n");
}

// --- parameters ----------------------------------------------------------------------------------

namespace
{
// Walks the shared element list and passes over whatever is not a Var marked as uniform. An
// arraySize of 0 or 1 prints as a plain variable.
void printUniforms(Stream& stream)
{
   for (LangElement* element : LangElement::elements())
   {
      Var* variable = dynamic_cast<Var*>(element);
      if (!variable || !variable->isUniform)
         continue;
      if (variable->arraySize > 1)
         writeShaderFormatted(stream, "uniform %-8s %-15s[%d];\r\n", variable->type, variable->name,
                              variable->arraySize);
      else
         writeShaderFormatted(stream, "uniform %-8s %-15s;\r\n", variable->type, variable->name);
   }
}
} // namespace

// GLSL uniforms must be declared at global scope, so they come out before main opens. The brace
// stays open for the body until writeVertexEnd.
void VertexParamsDefGLSL::print(Stream& stream, bool)
{
   printUniforms(stream);
   writeShaderText(stream, "\r\n\r\nvoid main()\r\n{\r\n");
}

void PixelParamsDefGLSL::print(Stream& stream, bool)
{
   printUniforms(stream);
   writeShaderText(stream, "\r\nvoid main()\r\n{\r\n");
   for (LangElement* element : LangElement::elements())
   {
      Var* variable = dynamic_cast<Var*>(element);
      // Samplers get no copy because GLSL does not allow local sampler variables; the body uses
      // the uniform itself.
      if (!variable || !variable->isUniform || variable->isSampler)
         continue;
      // The local hides the uniform of the same name and, unlike it, can be modified. In vec4 tint
      // = tint the right side still means the global, since a GLSL name enters scope after its
      // initialiser.
      if (variable->arraySize > 1)
         writeShaderFormatted(stream, "   %s %s[%d] = %s;\r\n", variable->type, variable->name,
                              variable->arraySize, variable->name);
      else
         writeShaderFormatted(stream, "   %s %s = %s;\r\n", variable->type, variable->name, variable->name);
   }
}

// --- printer -------------------------------------------------------------------------------------

void ShaderGenPrinterGLSL::writeHeader(Stream& stream)
{
   const String stars = shaderGenRuleLine('*');
   writeShaderText(stream, stars.chars());
   writeShaderText(stream, "// GLSL procedural shader\r\n");
   writeShaderText(stream, stars.chars());
   writeShaderText(stream, "#include \"shaders/common/gl/hlslCompat.glsl\"\r\n");
   writeShaderText(stream, "\r\n");
}

void ShaderGenPrinterGLSL::writeMainBanner(Stream& stream)
{
   const String dashes = shaderGenRuleLine('-');
   writeShaderText(stream, dashes.chars());
   // Pads to 79 columns, the width of a rule line: two slashes plus 77 dashes.
   writeShaderFormatted(stream, "%-79s\r\n", "// Main");
   writeShaderText(stream, dashes.chars());
}

void ShaderGenPrinterGLSL::writeVertexEnd(Stream& stream)
{
   writeShaderText(stream, "}\r\n");
}

// Relies on the body having a variable col, which is also the condition under which
// VertPixelConnectorGLSL::print declares OUT_col.
void ShaderGenPrinterGLSL::writePixelEnd(Stream& stream)
{
   writeShaderText(stream, "   OUT_col = col;\r\n}\r\n");
}

// --- factory -------------------------------------------------------------------------------------

ShaderComponent* ShaderGenComponentFactoryGLSL::makeVertexInput(const GFXVertFormat& format)
{
   AppVertConnectorGLSL* input = new AppVertConnectorGLSL;
   for (U32 i = 0; i < format.elementCount(); i++)
   {
      const GFXVertElement& source = format.element(i);
      VertexInputRole role;
      // Padding is skipped here, before elementFor runs, so it uses up no attribute number.
      if (!shaderGenInputRole(source, true, role))
         continue;
      // GLSL numbers attributes in the order they come.
      Var* element = input->elementFor(role.kind, 1, -1);
      if (!element)
         continue;
      element->putName(role.name.chars());
      element->putStructName("IN");
      element->putType(shaderGenInputTypeName(source.type, true));
   }
   return input;
}

ShaderComponent* ShaderGenComponentFactoryGLSL::makeVertexToPixel()
{
   return new VertPixelConnectorGLSL;
}

ShaderComponent* ShaderGenComponentFactoryGLSL::makeVertexParams()
{
   return new VertexParamsDefGLSL;
}

ShaderComponent* ShaderGenComponentFactoryGLSL::makePixelParams()
{
   return new PixelParamsDefGLSL;
}
