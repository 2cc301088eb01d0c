/*
 * Builds, once per process, the lookup tables that turn graphics enumeration values into their own
 * spelled names for diagnostic text. Each name table goes through the same three steps: every slot
 * gets a marker, the known values get their names, and a last pass prints a console warning for
 * slots still holding a marker. A parallel table of function pointers picks, per sampler state,
 * how that state's value is written. Static storage leaves all these tables null until
 * GFXStringEnumTranslate has run, so it has to come before the first lookup.
 */
#include "gfx/gfxStringEnumTranslate.h"

#include "core/util/consoleSeam.h"

#include <cstdio>
#include <initializer_list>

// A slot exists for every value below the count, so a value that gets no NAME line in
// GFXStringEnumTranslate is reported by check instead of passing unnoticed.
const char* GFXStringIndexFormat[GFXIndexFormatCount];
const char* GFXStringSamplerState[GFXSAMPCount];
const char* GFXStringTextureFormat[GFXFormatValueCount];
const char* GFXStringTextureFilter[GFXTextureFilterCount];
const char* GFXStringBlend[GFXBlendCount];
const char* GFXStringBlendOp[GFXBlendOpCount];
const char* GFXStringStencilOp[GFXStencilOpCount];
const char* GFXStringCmpFunc[GFXCmpCount];
const char* GFXStringCullMode[GFXCullCount];
const char* GFXStringPrimType[GFXPrimitiveTypeCount];
const char* GFXStringTextureAddress[GFXAddressCount];
const char* GFXStringTextureOp[GFXTOPCount];
// Sized by the last fill mode plus one. The modes run from 1 to 3, which gives four slots, and
// slot 0 belongs to no mode.
const char* GFXStringFillMode[GFXFillSolid + 1];
// Runs parallel to GFXStringSamplerState: one index gives the state's name there and the way to
// print its value here.
GFXSamplerStateValueFormatter GFXStringSamplerStateValueFormatter[GFXSAMPCount];

namespace
{
// Markers of table entries without a name; compared by address.
const char kUnassigned[] = "unassigned";
const char kUnsupported[] = "unsupported";

// Reads the address table when called, not when installed, so it does not matter that
// GFXStringTextureAddress is filled after the formatters are set.
const char* formatAddressMode(S32 value)
{
   return GFXStringTextureAddress[value];
}

// The value must be a texture filter, since it is used as an index unchecked. The result is a
// string literal and stays valid, unlike the text from formatNumber.
const char* formatFilter(S32 value)
{
   return GFXStringTextureFilter[value];
}

const char* formatNumber(S32 value)
{
   // Static so that the returned pointer outlives the call. A caller printing two numbers in one
   // statement must copy the first, or both show the later one. The longest 32-bit value,
   // -2147483648, needs 12 bytes with its terminator.
   static char buffer[256];
   std::snprintf(buffer, sizeof(buffer), "%d", value);
   return buffer;
}

// Taking the table by reference lets N be deduced from its declaration, so the loop always covers
// the whole array. It has to run before the NAME lines, because it overwrites whatever the slots
// hold.
template<U32 N> void clear(const char* (&table)[N])
{
   for (const char*& entry : table)
      entry = kUnassigned;
}

/// Warns about every entry from 'first' on that is still unassigned or marked unsupported.
template<U32 N> void check(const char* (&table)[N], const char* tableName, U32 first = 0)
{
   for (U32 i = first; i < N; i++)
   {
      // Comparing pointers works because clear stores the address of this very array. A null entry
      // would match neither marker and go unreported, which is another reason each table is
      // cleared first.
      if (table[i] == kUnassigned)
         Con::warnPrintf("GFXStringEnumTranslate: Unassigned value in %s: %i", tableName, S32(i));
      else if (table[i] == kUnsupported)
         Con::warnPrintf("GFXStringEnumTranslate: Unsupported value in %s: %i", tableName, S32(i));
   }
}
} // namespace

// The # operator takes the argument as it is spelled, so NAME(table, GFXCullCW) stores "GFXCullCW"
// at index GFXCullCW, and text and index cannot drift apart. If two enumerators had the same
// value, they would share a slot and the later line would win.
#define NAME(table, value) table[value] = #value

void GFXStringEnumTranslate()
{
   static bool sTranslated = false;
   if (sTranslated)
      return;
   // Set before the fill rather than after it, so a call that arrives while the warnings below are
   // being printed returns at once instead of starting over.
   sTranslated = true;

   clear(GFXStringIndexFormat);
   NAME(GFXStringIndexFormat, GFXIndexFormat16);
   NAME(GFXStringIndexFormat, GFXIndexFormat32);
   check(GFXStringIndexFormat, "GFXStringIndexFormat");

   clear(GFXStringSamplerState);
   NAME(GFXStringSamplerState, GFXSAMPAddressU);
   NAME(GFXStringSamplerState, GFXSAMPAddressV);
   NAME(GFXStringSamplerState, GFXSAMPAddressW);
   NAME(GFXStringSamplerState, GFXSAMPBorderColor);
   NAME(GFXStringSamplerState, GFXSAMPMagFilter);
   NAME(GFXStringSamplerState, GFXSAMPMinFilter);
   NAME(GFXStringSamplerState, GFXSAMPMipFilter);
   NAME(GFXStringSamplerState, GFXSAMPMipMapLODBias);
   NAME(GFXStringSamplerState, GFXSAMPMaxMipLevel);
   NAME(GFXStringSamplerState, GFXSAMPMaxAnisotropy);
   NAME(GFXStringSamplerState, GFXSAMPSRGBTexture);
   NAME(GFXStringSamplerState, GFXSAMPElementIndex);
   NAME(GFXStringSamplerState, GFXSAMPDMapOffset);
   check(GFXStringSamplerState, "GFXStringSamplerState");
   // The number formatter goes into every slot first and the two loops below replace six of them;
   // the other way round, the replacements would be lost. Afterwards GFXSAMPMaxAnisotropy with 4
   // prints "4", while GFXSAMPAddressU with GFXAddressClamp prints "GFXAddressClamp".
   for (U32 i = 0; i < GFXSAMPCount; i++)
      GFXStringSamplerStateValueFormatter[i] = formatNumber;
   for (U32 i : {GFXSAMPAddressU, GFXSAMPAddressV, GFXSAMPAddressW})
      GFXStringSamplerStateValueFormatter[i] = formatAddressMode;
   for (U32 i : {GFXSAMPMagFilter, GFXSAMPMinFilter, GFXSAMPMipFilter})
      GFXStringSamplerStateValueFormatter[i] = formatFilter;

   // An sRGB variant is a value of its own with its own slot, so it needs a line besides the one
   // for its linear counterpart.
   clear(GFXStringTextureFormat);
   NAME(GFXStringTextureFormat, GFXFormatA8);
   NAME(GFXStringTextureFormat, GFXFormatL8);
   NAME(GFXStringTextureFormat, GFXFormatA4L4);
   NAME(GFXStringTextureFormat, GFXFormatL8_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatR5G6B5);
   NAME(GFXStringTextureFormat, GFXFormatR5G5B5A1);
   NAME(GFXStringTextureFormat, GFXFormatR5G5B5X1);
   NAME(GFXStringTextureFormat, GFXFormatA8L8);
   NAME(GFXStringTextureFormat, GFXFormatL16);
   NAME(GFXStringTextureFormat, GFXFormatR16F);
   NAME(GFXStringTextureFormat, GFXFormatD16);
   NAME(GFXStringTextureFormat, GFXFormatA8L8_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatR8G8B8);
   NAME(GFXStringTextureFormat, GFXFormatR8G8B8_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatR8G8B8A8);
   NAME(GFXStringTextureFormat, GFXFormatR8G8B8X8);
   NAME(GFXStringTextureFormat, GFXFormatR32F);
   NAME(GFXStringTextureFormat, GFXFormatR16G16);
   NAME(GFXStringTextureFormat, GFXFormatR16G16F);
   NAME(GFXStringTextureFormat, GFXFormatR10G10B10A2);
   NAME(GFXStringTextureFormat, GFXFormatD32);
   NAME(GFXStringTextureFormat, GFXFormatD24X8);
   NAME(GFXStringTextureFormat, GFXFormatD24S8);
   NAME(GFXStringTextureFormat, GFXFormatD24FS8);
   NAME(GFXStringTextureFormat, GFXFormatR8G8B8A8_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatR8G8B8X8_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatR16G16B16A16);
   NAME(GFXStringTextureFormat, GFXFormatR16G16B16A16F);
   NAME(GFXStringTextureFormat, GFXFormatR32G32B32A32F);
   NAME(GFXStringTextureFormat, GFXFormatDXT1);
   NAME(GFXStringTextureFormat, GFXFormatDXT2);
   NAME(GFXStringTextureFormat, GFXFormatDXT3);
   NAME(GFXStringTextureFormat, GFXFormatDXT4);
   NAME(GFXStringTextureFormat, GFXFormatDXT5);
   NAME(GFXStringTextureFormat, GFXFormatDXT1_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatDXT2_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatDXT3_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatDXT4_SRGB);
   NAME(GFXStringTextureFormat, GFXFormatDXT5_SRGB);
   check(GFXStringTextureFormat, "GFXStringTextureFormat");

   clear(GFXStringTextureFilter);
   NAME(GFXStringTextureFilter, GFXTextureFilterNone);
   NAME(GFXStringTextureFilter, GFXTextureFilterPoint);
   NAME(GFXStringTextureFilter, GFXTextureFilterLinear);
   NAME(GFXStringTextureFilter, GFXTextureFilterAnisotropic);
   NAME(GFXStringTextureFilter, GFXTextureFilterPyramidalQuad);
   NAME(GFXStringTextureFilter, GFXTextureFilterGaussianQuad);
   check(GFXStringTextureFilter, "GFXStringTextureFilter");

   // One table serves source and destination factors alike, for the colour blend as well as the
   // separate alpha blend.
   clear(GFXStringBlend);
   NAME(GFXStringBlend, GFXBlendZero);
   NAME(GFXStringBlend, GFXBlendOne);
   NAME(GFXStringBlend, GFXBlendSrcColor);
   NAME(GFXStringBlend, GFXBlendInvSrcColor);
   NAME(GFXStringBlend, GFXBlendSrcAlpha);
   NAME(GFXStringBlend, GFXBlendInvSrcAlpha);
   NAME(GFXStringBlend, GFXBlendDestAlpha);
   NAME(GFXStringBlend, GFXBlendInvDestAlpha);
   NAME(GFXStringBlend, GFXBlendDestColor);
   NAME(GFXStringBlend, GFXBlendInvDestColor);
   NAME(GFXStringBlend, GFXBlendSrcAlphaSat);
   check(GFXStringBlend, "GFXStringBlend");

   clear(GFXStringBlendOp);
   NAME(GFXStringBlendOp, GFXBlendOpAdd);
   NAME(GFXStringBlendOp, GFXBlendOpSubtract);
   NAME(GFXStringBlendOp, GFXBlendOpRevSubtract);
   NAME(GFXStringBlendOp, GFXBlendOpMin);
   NAME(GFXStringBlendOp, GFXBlendOpMax);
   check(GFXStringBlendOp, "GFXStringBlendOp");

   clear(GFXStringStencilOp);
   NAME(GFXStringStencilOp, GFXStencilOpKeep);
   NAME(GFXStringStencilOp, GFXStencilOpZero);
   NAME(GFXStringStencilOp, GFXStencilOpReplace);
   NAME(GFXStringStencilOp, GFXStencilOpIncrSat);
   NAME(GFXStringStencilOp, GFXStencilOpDecrSat);
   NAME(GFXStringStencilOp, GFXStencilOpInvert);
   NAME(GFXStringStencilOp, GFXStencilOpIncr);
   NAME(GFXStringStencilOp, GFXStencilOpDecr);
   check(GFXStringStencilOp, "GFXStringStencilOp");

   // Shared by the alpha, depth and stencil tests, which all take the same comparison functions.
   clear(GFXStringCmpFunc);
   NAME(GFXStringCmpFunc, GFXCmpNever);
   NAME(GFXStringCmpFunc, GFXCmpLess);
   NAME(GFXStringCmpFunc, GFXCmpEqual);
   NAME(GFXStringCmpFunc, GFXCmpLessEqual);
   NAME(GFXStringCmpFunc, GFXCmpGreater);
   NAME(GFXStringCmpFunc, GFXCmpNotEqual);
   NAME(GFXStringCmpFunc, GFXCmpGreaterEqual);
   NAME(GFXStringCmpFunc, GFXCmpAlways);
   check(GFXStringCmpFunc, "GFXStringCmpFunc");

   clear(GFXStringCullMode);
   NAME(GFXStringCullMode, GFXCullNone);
   NAME(GFXStringCullMode, GFXCullCW);
   NAME(GFXStringCullMode, GFXCullCCW);
   check(GFXStringCullMode, "GFXStringCullMode");

   clear(GFXStringPrimType);
   NAME(GFXStringPrimType, GFXPointList);
   NAME(GFXStringPrimType, GFXLineList);
   NAME(GFXStringPrimType, GFXLineStrip);
   NAME(GFXStringPrimType, GFXTriangleList);
   NAME(GFXStringPrimType, GFXTriangleStrip);
   NAME(GFXStringPrimType, GFXTriangleFan);
   check(GFXStringPrimType, "GFXStringPrimType");

   clear(GFXStringTextureAddress);
   NAME(GFXStringTextureAddress, GFXAddressWrap);
   NAME(GFXStringTextureAddress, GFXAddressMirror);
   NAME(GFXStringTextureAddress, GFXAddressClamp);
   NAME(GFXStringTextureAddress, GFXAddressBorder);
   NAME(GFXStringTextureAddress, GFXAddressMirrorOnce);
   check(GFXStringTextureAddress, "GFXStringTextureAddress");

   // The names follow the enumerators letter for letter, capitals included, so renaming an
   // enumerator changes the diagnostic text too.
   clear(GFXStringTextureOp);
   NAME(GFXStringTextureOp, GFXTOPDisable);
   NAME(GFXStringTextureOp, GFXTOPSelectARG1);
   NAME(GFXStringTextureOp, GFXTOPSelectARG2);
   NAME(GFXStringTextureOp, GFXTOPModulate);
   NAME(GFXStringTextureOp, GFXTOPModulate2X);
   NAME(GFXStringTextureOp, GFXTOPModulate4X);
   NAME(GFXStringTextureOp, GFXTOPAdd);
   NAME(GFXStringTextureOp, GFXTOPAddSigned);
   NAME(GFXStringTextureOp, GFXTOPAddSigned2X);
   NAME(GFXStringTextureOp, GFXTOPSubtract);
   NAME(GFXStringTextureOp, GFXTOPAddSmooth);
   NAME(GFXStringTextureOp, GFXTOPBlendDiffuseAlpha);
   NAME(GFXStringTextureOp, GFXTOPBlendTextureAlpha);
   NAME(GFXStringTextureOp, GFXTOPBlendFactorAlpha);
   NAME(GFXStringTextureOp, GFXTOPBlendTextureAlphaPM);
   NAME(GFXStringTextureOp, GFXTOPBlendCURRENTALPHA);
   NAME(GFXStringTextureOp, GFXTOPPreModulate);
   NAME(GFXStringTextureOp, GFXTOPModulateAlphaAddColor);
   NAME(GFXStringTextureOp, GFXTOPModulateColorAddAlpha);
   NAME(GFXStringTextureOp, GFXTOPModulateInvAlphaAddColor);
   NAME(GFXStringTextureOp, GFXTOPModulateInvColorAddAlpha);
   NAME(GFXStringTextureOp, GFXTOPBumpEnvMap);
   NAME(GFXStringTextureOp, GFXTOPBumpEnvMapLuminance);
   NAME(GFXStringTextureOp, GFXTOPDotProduct3);
   NAME(GFXStringTextureOp, GFXTOPLERP);
   check(GFXStringTextureOp, "GFXStringTextureOp");

   clear(GFXStringFillMode);
   NAME(GFXStringFillMode, GFXFillPoint);
   NAME(GFXStringFillMode, GFXFillWireframe);
   NAME(GFXStringFillMode, GFXFillSolid);
   // Starts at GFXFillPoint, which is 1. Slot 0 keeps its marker for good, and checking from 0
   // would print a warning for it although no fill mode is missing.
   check(GFXStringFillMode, "GFXStringFillMode", GFXFillPoint);
}

#undef NAME
