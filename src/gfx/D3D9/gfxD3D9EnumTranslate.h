#pragma once

// The translation tables from the device layer's enumerations to Direct3D 9 values, indexed by the
// GFX value. GFXD3D9EnumTranslate::init fills them (every Direct3D 9 device construction runs it) and
// warns about any entry left unassigned or marked unsupported.

#include "gfx/gfxEnums.h"
#include "gfx/gfxFormat.h"

namespace GFXD3D9EnumTranslate
{
/// An entry no one filled.
constexpr U32 Unassigned = 0xDECAFBAD;
/// An entry Direct3D 9 cannot represent; the card profiler treats such a format as unsupported.
constexpr U32 Unsupported = 0xDEADBEEF;

void init();
/// The first GFX format whose entry is the Direct3D format; GFXFormat_COUNT when none is.
GFXFormat reverseFormat(U32 d3dFormat);
} // namespace GFXD3D9EnumTranslate

extern U32 GFXD3D9IndexFormat[GFXIndexFormatCount];
extern U32 GFXD3D9SamplerState[GFXSAMPCount];
extern U32 GFXD3D9TextureFormat[GFXFormat_COUNT];
extern U32 GFXD3D9TextureFilter[GFXTextureFilterCount];
extern U32 GFXD3D9Blend[GFXBlendCount];
extern U32 GFXD3D9BlendOp[GFXBlendOpCount];
extern U32 GFXD3D9StencilOp[GFXStencilOpCount];
extern U32 GFXD3D9CmpFunc[GFXCmpCount];
extern U32 GFXD3D9CullMode[GFXCullCount];
/// Read at the fill mode minus 1 (fill modes count from 1).
extern U32 GFXD3D9FillMode[3];
extern U32 GFXD3D9PrimType[GFXPrimitiveTypeCount];
extern U32 GFXD3D9TextureAddress[GFXAddressCount];
extern U32 GFXD3D9TextureOp[GFXTOPCount];
extern U32 GFXD3D9DeclType[6];
