#pragma once

// Diagnostic names of the graphics enumerations, indexed by value. GFXStringEnumTranslate fills the
// tables once per process and warns about every value left without a name; the tables are read
// without range checks, so callers pass values of the enumeration only.

#include "gfx/gfxEnums.h"

extern const char* GFXStringIndexFormat[GFXIndexFormatCount];
extern const char* GFXStringSamplerState[GFXSAMPCount];
extern const char* GFXStringTextureFormat[GFXFormatValueCount];
extern const char* GFXStringTextureFilter[GFXTextureFilterCount];
extern const char* GFXStringBlend[GFXBlendCount];
extern const char* GFXStringBlendOp[GFXBlendOpCount];
extern const char* GFXStringStencilOp[GFXStencilOpCount];
extern const char* GFXStringCmpFunc[GFXCmpCount];
extern const char* GFXStringCullMode[GFXCullCount];
extern const char* GFXStringPrimType[GFXPrimitiveTypeCount];
extern const char* GFXStringTextureAddress[GFXAddressCount];
extern const char* GFXStringTextureOp[GFXTOPCount];
/// Indexed by fill mode, from 1 to 3.
extern const char* GFXStringFillMode[GFXFillSolid + 1];

/// A sampler state's value as text: the address-mode name for the three address states, the
/// filter name for the three filter states, else the number, formatted into one shared buffer that
/// the next such call overwrites.
typedef const char* (*GFXSamplerStateValueFormatter)(S32 value);
extern GFXSamplerStateValueFormatter GFXStringSamplerStateValueFormatter[GFXSAMPCount];

void GFXStringEnumTranslate();
