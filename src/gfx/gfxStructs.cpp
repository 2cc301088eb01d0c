/*
 * Implements the value types that describe sampling, render states, video modes and shader macros.
 * A render-state description starts from zeroed bytes plus defaults, is changed by setters that
 * also mark their group as defined, and can then be merged group by group into another
 * description. Its raw bytes are what hashKey digests, so construction and copying both work on
 * the whole record, padding included. Video modes and macro lists are turned into plain text, and
 * video modes are read back from it as well.
 */
#include "gfx/gfxStructs.h"

#include "core/strings/stringFunctions.h"
#include "core/util/crc.h"
#include "gfx/gfxStringEnumTranslate.h"

#include <cstdlib>
#include <cstring>
#include <string>

// --- GFXSamplerDesc ---------------------------------------------------------------------------------------

GFXSamplerDesc::GFXSamplerDesc()
    : addressModeU(GFXAddressWrap), addressModeV(GFXAddressWrap), addressModeW(GFXAddressWrap),
      magFilter(GFXTextureFilterLinear), minFilter(GFXTextureFilterLinear), mipFilter(GFXTextureFilterLinear),
      srgbSample(false), maxAnisotropy(1), mipLODBias(0.0f)
{
}

GFXSamplerDesc GFXSamplerDesc::clampLinear()
{
   GFXSamplerDesc desc;
   desc.addressModeU = GFXAddressClamp;
   desc.addressModeV = GFXAddressClamp;
   desc.addressModeW = GFXAddressClamp;
   return desc;
}

GFXSamplerDesc GFXSamplerDesc::clampPoint()
{
   // Starts from clampLinear, so a change to the addressing there carries over here; only the
   // three filters differ.
   GFXSamplerDesc desc = clampLinear();
   desc.magFilter = GFXTextureFilterPoint;
   desc.minFilter = GFXTextureFilterPoint;
   desc.mipFilter = GFXTextureFilterPoint;
   return desc;
}

// --- GFXRenderStateDesc -----------------------------------------------------------------------------------

GFXRenderStateDesc::GFXRenderStateDesc()
{
   // Must come first: it wipes the padding and leaves every field not written below at zero or
   // false, among them all the "Defined" flags, the bias values and the blend, alpha and stencil
   // enables. The cast to void* tells the compiler that overwriting a class with a constructor is
   // intended.
   std::memset(static_cast<void*>(this), 0, sizeof(*this));
   blendSrc = GFXBlendOne;
   blendDest = GFXBlendZero;
   blendOp = GFXBlendOpAdd;
   separateAlphaBlendSrc = GFXBlendOne;
   separateAlphaBlendDest = GFXBlendZero;
   separateAlphaBlendOp = GFXBlendOpAdd;
   alphaTestFunc = GFXCmpGreaterEqual;
   colorWriteRed = true;
   colorWriteBlue = true;
   colorWriteGreen = true;
   colorWriteAlpha = true;
   cullMode = GFXCullCCW;
   zFunc = GFXCmpLessEqual;
   zEnable = true;
   zWriteEnable = true;
   stencilFailOp = GFXStencilOpKeep;
   stencilZFailOp = GFXStencilOpKeep;
   stencilPassOp = GFXStencilOpKeep;
   stencilFunc = GFXCmpNever;
   fillMode = GFXFillSolid;
   stencilMask = 0xFFFFFFFF;
   stencilWriteMask = 0xFFFFFFFF;
   // The samplers were already constructed before this body ran, but the memset erased them, so
   // their defaults are written again. A sampler's eight one-byte fields and one float fill its 12
   // bytes exactly, so this assignment brings in no stray padding.
   for (GFXSamplerDesc& sampler : samplers)
      sampler = GFXSamplerDesc();
}

GFXRenderStateDesc::GFXRenderStateDesc(const GFXRenderStateDesc& other)
{
   // A member-by-member copy need not carry the padding bytes over, and then two equal states
   // could hash differently.
   std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
}

GFXRenderStateDesc& GFXRenderStateDesc::operator=(const GFXRenderStateDesc& other)
{
   // memcpy must not be given overlapping ranges, so self-assignment is skipped.
   if (this != &other)
      std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
   return *this;
}

void GFXRenderStateDesc::setBlending(bool enable, GFXBlend source, GFXBlend destination, GFXBlendOp operation)
{
   // The group is marked even when enable is false. Merging such a description therefore switches
   // blending off in the destination, whereas an unmarked group would leave it alone. The separate
   // alpha blend is another group and is not touched.
   blendDefined = true;
   blendEnable = enable;
   blendSrc = source;
   blendDest = destination;
   blendOp = operation;
}

void GFXRenderStateDesc::setAlphaTest(bool enable, GFXCmpFunc function, S32 reference)
{
   alphaDefined = true;
   alphaTestEnable = enable;
   alphaTestFunc = function;
   alphaTestRef = reference;
}

void GFXRenderStateDesc::setColorWrites(bool red, bool green, bool blue, bool alpha)
{
   // Parameters run red, green, blue but the fields lie red, blue, green, so the flags are
   // assigned by name and must not be copied as a block.
   colorWriteDefined = true;
   colorWriteRed = red;
   colorWriteGreen = green;
   colorWriteBlue = blue;
   colorWriteAlpha = alpha;
}

void GFXRenderStateDesc::setCulling(GFXCullMode mode)
{
   cullDefined = true;
   cullMode = mode;
}

void GFXRenderStateDesc::setDepthTest(bool enable, bool write)
{
   // Marking the group makes a later merge carry zFunc and both bias values too. A description
   // that only called this still replaces the destination's comparison with its own default,
   // GFXCmpLessEqual.
   zDefined = true;
   zEnable = enable;
   zWriteEnable = write;
}

// Where both sides define a group the source wins, so the order of successive merges matters. The
// destination's flags are only ever switched on, never cleared.
void GFXRenderStateDesc::mergeDefined(GFXRenderStateDesc& destination, const GFXRenderStateDesc& source)
{
   if (source.blendDefined)
   {
      destination.blendDefined = true;
      destination.blendEnable = source.blendEnable;
      destination.blendSrc = source.blendSrc;
      destination.blendDest = source.blendDest;
      destination.blendOp = source.blendOp;
   }
   if (source.separateAlphaBlendDefined)
   {
      destination.separateAlphaBlendDefined = true;
      destination.separateAlphaBlendEnable = source.separateAlphaBlendEnable;
      destination.separateAlphaBlendSrc = source.separateAlphaBlendSrc;
      destination.separateAlphaBlendDest = source.separateAlphaBlendDest;
      destination.separateAlphaBlendOp = source.separateAlphaBlendOp;
   }
   if (source.alphaDefined)
   {
      destination.alphaDefined = true;
      destination.alphaTestEnable = source.alphaTestEnable;
      destination.alphaTestFunc = source.alphaTestFunc;
      destination.alphaTestRef = source.alphaTestRef;
   }
   if (source.colorWriteDefined)
   {
      destination.colorWriteDefined = true;
      destination.colorWriteRed = source.colorWriteRed;
      destination.colorWriteGreen = source.colorWriteGreen;
      destination.colorWriteBlue = source.colorWriteBlue;
      destination.colorWriteAlpha = source.colorWriteAlpha;
   }
   if (source.cullDefined)
   {
      destination.cullDefined = true;
      destination.cullMode = source.cullMode;
   }
   if (source.zDefined)
   {
      destination.zDefined = true;
      destination.zEnable = source.zEnable;
      destination.zWriteEnable = source.zWriteEnable;
      destination.zFunc = source.zFunc;
      destination.zBias = source.zBias;
      destination.zSlopeBias = source.zSlopeBias;
   }
   if (source.stencilDefined)
   {
      destination.stencilDefined = true;
      destination.stencilEnable = source.stencilEnable;
      destination.stencilFailOp = source.stencilFailOp;
      destination.stencilZFailOp = source.stencilZFailOp;
      destination.stencilPassOp = source.stencilPassOp;
      destination.stencilFunc = source.stencilFunc;
      destination.stencilRef = source.stencilRef;
      destination.stencilMask = source.stencilMask;
      destination.stencilWriteMask = source.stencilWriteMask;
   }
   // One flag covers all 16 samplers, so defining a single one replaces the whole array.
   if (source.samplersDefined)
   {
      destination.samplersDefined = true;
      for (U32 i = 0; i < SamplerCount; i++)
      {
         // An sRGB texture stays sRGB whichever description asks for it.
         const bool srgb = destination.samplers[i].srgbSample || source.samplers[i].srgbSample;
         // The combined sRGB flag has to be worked out before this line overwrites the
         // destination. If sampler 3 has it set and the source does not, everything else in
         // sampler 3 changes but the flag stays true.
         destination.samplers[i] = source.samplers[i];
         destination.samplers[i].srgbSample = srgb;
      }
   }
   // These three have no "Defined" flag, so even an untouched source resets them: a wireframe
   // destination becomes solid and its vertexColorEnable turns false.
   destination.vertexColorEnable = source.vertexColorEnable;
   destination.srgbWrite = source.srgbWrite;
   destination.fillMode = source.fillMode;
}

U32 GFXRenderStateDesc::hashKey() const
{
   // The "Defined" flags are part of the bytes. Calling setCulling(GFXCullCCW) on a default
   // description changes no effective state, yet it sets cullDefined and so gives another key.
   // Reordering fields changes the keys as well.
   return computeCrc32(this, sizeof(*this), 0xFFFFFFFF);
}

String GFXRenderStateDesc::fullDescription() const
{
   // Fills the name tables on first use; without it the lookups below would pass null pointers to
   // %s. Each enumeration field indexes its table directly, so it must hold a valid value.
   GFXStringEnumTranslate();
   String text;
   text += String::formatted("  AlphaBlend: %d, BlendSrc: %s, BlendDest: %s, BlendOp: %s\n", blendEnable,
                             GFXStringBlend[blendSrc], GFXStringBlend[blendDest], GFXStringBlendOp[blendOp]);
   text +=
       String::formatted("  SeparateAlphaBlend: %d, SeparateAlphaBlendSrc: %s, SeparateAlphaBlendDest: %s, "
                         "SeparateAlphaBlendOp: %s\n",
                         separateAlphaBlendEnable, GFXStringBlend[separateAlphaBlendSrc],
                         GFXStringBlend[separateAlphaBlendDest], GFXStringBlendOp[separateAlphaBlendOp]);
   text += String::formatted("  AlphaTest: %d, AlphaTestFunc: %s, AlphaTestRef: %d\n", alphaTestEnable,
                             GFXStringCmpFunc[alphaTestFunc], alphaTestRef);
   text += String::formatted("  ColorWrites: r: %d g: %d b: %d a: %d", colorWriteRed, colorWriteGreen,
                             colorWriteBlue, colorWriteAlpha);
   text += String::formatted("  CullMode: %s\n", GFXStringCullMode[cullMode]);
   text += String::formatted("  ZEnable: %d, ZWriteEnable: %d, ZFunc: %s, ZBias: %f, ZSlopeBias: %f\n",
                             zEnable, zWriteEnable, GFXStringCmpFunc[zFunc], zBias, zSlopeBias);
   text += String::formatted("  Stencil: %d, StencilFailOp: %s, StencilZFailOp: %s, StencilPassOp: %s, \n  "
                             "stencilFunc: %s, stencilRef: %d, stencilMask: 0x%x, stencilWriteMask: 0x%x\n",
                             stencilEnable, GFXStringStencilOp[stencilFailOp],
                             GFXStringStencilOp[stencilZFailOp], GFXStringStencilOp[stencilPassOp],
                             GFXStringCmpFunc[stencilFunc], stencilRef, stencilMask, stencilWriteMask);
   text += String::formatted("  VertexColors: %d, fillMode: %s,  SRGB: %d", vertexColorEnable,
                             GFXStringFillMode[fillMode], srgbWrite);
   return text;
}

// --- GFXVideoMode -----------------------------------------------------------------------------------------

bool GFXVideoMode::operator==(const GFXVideoMode& other) const
{
   // wideScreen counts here although asText does not write it, so a wide-screen mode read back
   // from its text into a default mode compares unequal.
   return resolution == other.resolution && bitDepth == other.bitDepth && refreshRate == other.refreshRate &&
          fullScreen == other.fullScreen && wideScreen == other.wideScreen &&
          antialiasLevel == other.antialiasLevel;
}

namespace
{
/// The number a token stands for, or 0 when it is no decimal number.
S32 tokenNumber(const char* token)
{
   return token ? S32(std::strtol(token, nullptr, 10)) : 0;
}
} // namespace

void GFXVideoMode::parseText(const char* text)
{
   if (!text)
      return;
   // strtok_r writes terminators into the text it splits, so it works on a private copy, which
   // must live as long as the tokens do.
   std::string copy(text);
   char* position = nullptr;
   // Fields are found by position. In "1024x768 true 32 60 4" the x splits like a space, giving
   // 1024 and 768, then the flag, then 32, 60 and 4. Once the text runs out the tokens are null,
   // tokenNumber returns 0 and the remaining fields keep their values.
   char* token = strtok_r(copy.data(), " x", &position);
   if (S32 width = tokenNumber(token); width > 0)
      resolution.x = width;
   token = strtok_r(nullptr, " x", &position);
   if (S32 height = tokenNumber(token); height > 0)
      resolution.y = height;
   token = strtok_r(nullptr, " ", &position);
   if (token && (compareTextNoCase(token, "true") == 0 || tokenNumber(token) != 0))
      fullScreen = true;
   // The order here has to match the order in which asText writes the numbers.
   U32* numbers[] = {&bitDepth, &refreshRate, &antialiasLevel};
   for (U32* field : numbers)
   {
      token = strtok_r(nullptr, " ", &position);
      if (S32 value = tokenNumber(token); value > 0)
         *field = U32(value);
   }
}

String GFXVideoMode::asText() const
{
   // A default mode gives "800 600 false 32 60 0".
   return String::formatted("%d %d %s %d %d %d", resolution.x, resolution.y, fullScreen ? "true" : "false",
                            bitDepth, refreshRate, antialiasLevel);
}

// --- GFXShaderMacro ---------------------------------------------------------------------------------------

void GFXShaderMacro::listToText(const Vector<GFXShaderMacro>& macros, String& output)
{
   // Appends to the output without clearing it, so an empty list leaves it unchanged. A macro A
   // with value 1 followed by B without a value adds "A=1;B;".
   for (const GFXShaderMacro& macro : macros)
   {
      output += macro.name;
      if (!macro.value.hasNoChars())
      {
         output += '=';
         output += macro.value;
      }
      output += ';';
   }
}
