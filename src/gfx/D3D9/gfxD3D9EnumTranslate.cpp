/*
 * Turns GFX enumeration values into Direct3D 9 constants through global arrays read by index.
 * init() handles one table after another in the same three steps: wipe it to a marker, fill it by
 * a shift, a literal list or single assignments, then scan it so that a gap becomes a console
 * warning. The arrays hold zeros until init() has run, so lookups and reverseFormat() are
 * meaningful only after that.
 */
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"

#include "core/util/consoleSeam.h"

#include <d3d9.h>

U32 GFXD3D9IndexFormat[GFXIndexFormatCount];
U32 GFXD3D9SamplerState[GFXSAMPCount];
U32 GFXD3D9TextureFormat[GFXFormat_COUNT];
U32 GFXD3D9TextureFilter[GFXTextureFilterCount];
U32 GFXD3D9Blend[GFXBlendCount];
U32 GFXD3D9BlendOp[GFXBlendOpCount];
U32 GFXD3D9StencilOp[GFXStencilOpCount];
U32 GFXD3D9CmpFunc[GFXCmpCount];
U32 GFXD3D9CullMode[GFXCullCount];
U32 GFXD3D9FillMode[3];
U32 GFXD3D9PrimType[GFXPrimitiveTypeCount];
U32 GFXD3D9TextureAddress[GFXAddressCount];
U32 GFXD3D9TextureOp[GFXTOPCount];
U32 GFXD3D9DeclType[6];

namespace
{
// Taking the array by reference lets N come from its declared size, so a table that grows with its
// enumeration is still wiped to the end.
template<U32 N> void clearTable(U32 (&table)[N])
{
   for (U32& entry : table)
      entry = GFXD3D9EnumTranslate::Unassigned;
}

/// Entry i becomes i + 1, the layout most Direct3D 9 enumerations share with ours.
template<U32 N> void fillShifted(U32 (&table)[N], U32 count)
{
   // Direct3D enumerations such as D3DBLEND and D3DCMPFUNC count from 1, hence the shift: entry 0
   // holds 1, entry 4 holds 5. The count must not exceed N, and may be smaller when the tail needs
   // other values.
   for (U32 i = 0; i < count; ++i)
      table[i] = i + 1;
}

// Scans all N entries, even when the fill covered fewer, and only reports: a marked entry stays in
// the table.
template<U32 N> void checkTable(const char* name, const U32 (&table)[N])
{
   for (U32 i = 0; i < N; ++i)
   {
      if (table[i] == GFXD3D9EnumTranslate::Unassigned)
         Con::warnPrintf("GFXD3D9EnumTranslate: Unassigned value in %s: %i", name, S32(i));
      else if (table[i] == GFXD3D9EnumTranslate::Unsupported)
         Con::warnPrintf("GFXD3D9EnumTranslate: Unsupported value in %s: %i", name, S32(i));
   }
}

void fillTextureFormats()
{
   U32* t = GFXD3D9TextureFormat;
   t[GFXFormatA8] = D3DFMT_A8;
   t[GFXFormatL8] = D3DFMT_L8;
   t[GFXFormatA4L4] = D3DFMT_A4L4;
   // Direct3D 9 has no separate sRGB formats; the conversion is switched on by sampler and render
   // states. Each _SRGB entry therefore repeats its linear twin.
   t[GFXFormatL8_SRGB] = D3DFMT_L8;
   t[GFXFormatR5G6B5] = D3DFMT_R5G6B5;
   t[GFXFormatR5G5B5A1] = D3DFMT_A1R5G5B5;
   t[GFXFormatR5G5B5X1] = D3DFMT_X1R5G5B5;
   t[GFXFormatA8L8] = D3DFMT_A8L8;
   t[GFXFormatL16] = D3DFMT_L16;
   t[GFXFormatR16F] = D3DFMT_R16F;
   t[GFXFormatD16] = D3DFMT_D16;
   t[GFXFormatA8L8_SRGB] = D3DFMT_A8L8;
   t[GFXFormatR8G8B8] = D3DFMT_R8G8B8;
   t[GFXFormatR8G8B8_SRGB] = D3DFMT_R8G8B8;
   // Direct3D names channels from the highest bit down, so this layout has blue in the lowest
   // byte. The 16-bit-per-channel formats below have red lowest instead.
   t[GFXFormatR8G8B8A8] = D3DFMT_A8R8G8B8;
   t[GFXFormatR8G8B8X8] = D3DFMT_X8R8G8B8;
   // The one value without a name stores like R8G8B8A8.
   t[16] = D3DFMT_A8R8G8B8;
   t[GFXFormatR32F] = D3DFMT_R32F;
   t[GFXFormatR16G16] = D3DFMT_G16R16;
   t[GFXFormatR16G16F] = D3DFMT_G16R16F;
   t[GFXFormatR10G10B10A2] = D3DFMT_A2R10G10B10;
   t[GFXFormatD32] = D3DFMT_D32;
   t[GFXFormatD24X8] = D3DFMT_D24X8;
   t[GFXFormatD24S8] = D3DFMT_D24S8;
   t[GFXFormatD24FS8] = D3DFMT_D24FS8;
   t[GFXFormatR8G8B8A8_SRGB] = D3DFMT_A8R8G8B8;
   t[GFXFormatR8G8B8X8_SRGB] = D3DFMT_X8R8G8B8;
   t[GFXFormatR16G16B16A16] = D3DFMT_A16B16G16R16;
   t[GFXFormatR16G16B16A16F] = D3DFMT_A16B16G16R16F;
   t[GFXFormatR32G32B32A32F] = D3DFMT_A32B32G32R32F;
   // The DXT constants are four-character codes, not consecutive numbers, so they need a list. The
   // loop relies on both GFX runs being consecutive: i = 2 writes DXT3 two places after each DXT1
   // entry.
   const U32 dxt[5] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
   for (U32 i = 0; i < 5; ++i)
   {
      t[GFXFormatDXT1 + i] = dxt[i];
      t[GFXFormatDXT1_SRGB + i] = dxt[i];
   }
}
} // namespace

void GFXD3D9EnumTranslate::init()
{
   clearTable(GFXD3D9IndexFormat);
   GFXD3D9IndexFormat[GFXIndexFormat16] = D3DFMT_INDEX16;
   GFXD3D9IndexFormat[GFXIndexFormat32] = D3DFMT_INDEX32;
   checkTable("GFXD3D9IndexFormat", GFXD3D9IndexFormat);

   clearTable(GFXD3D9SamplerState);
   fillShifted(GFXD3D9SamplerState, GFXSAMPCount);
   checkTable("GFXD3D9SamplerState", GFXD3D9SamplerState);

   clearTable(GFXD3D9TextureFormat);
   fillTextureFormats();
   checkTable("GFXD3D9TextureFormat", GFXD3D9TextureFormat);

   clearTable(GFXD3D9TextureFilter);
   // The Direct3D filter numbers jump from 3 to 6, so a shift cannot produce them. A filter added
   // to the enumeration needs its number here: a missing initializer would be 0, which is a valid
   // filter and passes the check.
   const U32 filters[GFXTextureFilterCount] = {0, 1, 2, 3, 6, 7};
   for (U32 i = 0; i < GFXTextureFilterCount; ++i)
      GFXD3D9TextureFilter[i] = filters[i];
   checkTable("GFXD3D9TextureFilter", GFXD3D9TextureFilter);

   clearTable(GFXD3D9Blend);
   fillShifted(GFXD3D9Blend, GFXBlendCount);
   checkTable("GFXD3D9Blend", GFXD3D9Blend);

   clearTable(GFXD3D9BlendOp);
   fillShifted(GFXD3D9BlendOp, GFXBlendOpCount);
   checkTable("GFXD3D9BlendOp", GFXD3D9BlendOp);

   clearTable(GFXD3D9StencilOp);
   fillShifted(GFXD3D9StencilOp, GFXStencilOpCount);
   checkTable("GFXD3D9StencilOp", GFXD3D9StencilOp);

   clearTable(GFXD3D9CmpFunc);
   fillShifted(GFXD3D9CmpFunc, GFXCmpCount);
   checkTable("GFXD3D9CmpFunc", GFXD3D9CmpFunc);

   clearTable(GFXD3D9CullMode);
   fillShifted(GFXD3D9CullMode, GFXCullCount);
   checkTable("GFXD3D9CullMode", GFXD3D9CullMode);

   clearTable(GFXD3D9FillMode);
   // The shift cancels the minus 1 of the reader: mode 3 reads entry 2, which holds 3.
   fillShifted(GFXD3D9FillMode, 3);
   checkTable("GFXD3D9FillMode", GFXD3D9FillMode);

   clearTable(GFXD3D9PrimType);
   fillShifted(GFXD3D9PrimType, GFXPrimitiveTypeCount);
   checkTable("GFXD3D9PrimType", GFXD3D9PrimType);

   clearTable(GFXD3D9TextureAddress);
   fillShifted(GFXD3D9TextureAddress, GFXAddressCount);
   checkTable("GFXD3D9TextureAddress", GFXD3D9TextureAddress);

   // GFXTOPLERP skips the multiply-add operation, which the device layer does not offer.
   clearTable(GFXD3D9TextureOp);
   // Stops before GFXTOPLERP, because the shift would give that entry the multiply-add value.
   fillShifted(GFXD3D9TextureOp, GFXTOPLERP);
   GFXD3D9TextureOp[GFXTOPLERP] = 26;
   checkTable("GFXD3D9TextureOp", GFXD3D9TextureOp);

   clearTable(GFXD3D9DeclType);
   // These constants start at 0, so they are listed unshifted, in the order of the GFX declaration
   // types.
   const U32 declTypes[6] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2,   D3DDECLTYPE_FLOAT3,
                             D3DDECLTYPE_FLOAT4, D3DDECLTYPE_D3DCOLOR, D3DDECLTYPE_UBYTE4};
   for (U32 i = 0; i < 6; ++i)
      GFXD3D9DeclType[i] = declTypes[i];
   checkTable("GFXD3D9DeclType", GFXD3D9DeclType);
}

// Several GFX formats share one Direct3D format, so a round trip can change the value: D3DFMT_L8
// is stored for both GFXFormatL8 and GFXFormatL8_SRGB, and the lower-numbered one is returned.
GFXFormat GFXD3D9EnumTranslate::reverseFormat(U32 d3dFormat)
{
   for (U32 i = 0; i < GFXFormat_COUNT; ++i)
   {
      if (GFXD3D9TextureFormat[i] == d3dFormat)
         return GFXFormat(i);
   }
   // One past the last entry, so callers must test for it before indexing a table with the result.
   return GFXFormat_COUNT;
}
