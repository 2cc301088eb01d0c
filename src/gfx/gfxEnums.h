#pragma once

// The enumerations of the graphics device layer. The one-byte ones are stored as single bytes in
// render-state descriptions, whose bytes are hashed as they lie.

#include "gfx/gfxFormat.h"
#include "platform/types.h"

/// The number of GFXFormat values, named or not.
constexpr U32 GFXFormatValueCount = 40;

/// The back-end a device or adapter belongs to.
enum GFXAdapterType : S32
{
   OpenGL = 0,
   D3D11 = 1,
   D3D9 = 2,
   NullDevice = 3,
   Xenon = 4,
   /// The number of types; also the answer for an adapter that does not exist.
   GFXAdapterTypeCount = 5,
};

enum GFXBlend : U8
{
   GFXBlendZero = 0,
   GFXBlendOne = 1,
   GFXBlendSrcColor = 2,
   GFXBlendInvSrcColor = 3,
   GFXBlendSrcAlpha = 4,
   GFXBlendInvSrcAlpha = 5,
   GFXBlendDestAlpha = 6,
   GFXBlendInvDestAlpha = 7,
   GFXBlendDestColor = 8,
   GFXBlendInvDestColor = 9,
   GFXBlendSrcAlphaSat = 10,
   GFXBlendCount = 11,
};

enum GFXBlendOp : U8
{
   GFXBlendOpAdd = 0,
   GFXBlendOpSubtract = 1,
   GFXBlendOpRevSubtract = 2,
   GFXBlendOpMin = 3,
   GFXBlendOpMax = 4,
   GFXBlendOpCount = 5,
};

enum GFXCmpFunc : U8
{
   GFXCmpNever = 0,
   GFXCmpLess = 1,
   GFXCmpEqual = 2,
   GFXCmpLessEqual = 3,
   GFXCmpGreater = 4,
   GFXCmpNotEqual = 5,
   GFXCmpGreaterEqual = 6,
   GFXCmpAlways = 7,
   GFXCmpCount = 8,
};

enum GFXCullMode : U8
{
   GFXCullNone = 0,
   GFXCullCW = 1,
   GFXCullCCW = 2,
   GFXCullCount = 3,
};

enum GFXStencilOp : U8
{
   GFXStencilOpKeep = 0,
   GFXStencilOpZero = 1,
   GFXStencilOpReplace = 2,
   GFXStencilOpIncrSat = 3,
   GFXStencilOpDecrSat = 4,
   GFXStencilOpInvert = 5,
   GFXStencilOpIncr = 6,
   GFXStencilOpDecr = 7,
   GFXStencilOpCount = 8,
};

enum GFXTextureAddressMode : U8
{
   GFXAddressWrap = 0,
   GFXAddressMirror = 1,
   GFXAddressClamp = 2,
   GFXAddressBorder = 3,
   GFXAddressMirrorOnce = 4,
   GFXAddressCount = 5,
};

enum GFXTextureFilterType : U8
{
   GFXTextureFilterNone = 0,
   GFXTextureFilterPoint = 1,
   GFXTextureFilterLinear = 2,
   GFXTextureFilterAnisotropic = 3,
   GFXTextureFilterPyramidalQuad = 4,
   GFXTextureFilterGaussianQuad = 5,
   GFXTextureFilterCount = 6,
};

enum GFXTextureOp : S32
{
   GFXTOPDisable = 0,
   GFXTOPSelectARG1,
   GFXTOPSelectARG2,
   GFXTOPModulate,
   GFXTOPModulate2X,
   GFXTOPModulate4X,
   GFXTOPAdd,
   GFXTOPAddSigned,
   GFXTOPAddSigned2X,
   GFXTOPSubtract,
   GFXTOPAddSmooth,
   GFXTOPBlendDiffuseAlpha,
   GFXTOPBlendTextureAlpha,
   GFXTOPBlendFactorAlpha,
   GFXTOPBlendTextureAlphaPM,
   GFXTOPBlendCURRENTALPHA,
   GFXTOPPreModulate,
   GFXTOPModulateAlphaAddColor,
   GFXTOPModulateColorAddAlpha,
   GFXTOPModulateInvAlphaAddColor,
   GFXTOPModulateInvColorAddAlpha,
   GFXTOPBumpEnvMap,
   GFXTOPBumpEnvMapLuminance,
   GFXTOPDotProduct3,
   GFXTOPLERP,
   GFXTOPCount,
};

/// How a description's triangles are filled; stored in one byte, counted from 1.
enum GFXFillMode : U8
{
   GFXFillPoint = 1,
   GFXFillWireframe = 2,
   GFXFillSolid = 3,
};

enum GFXPrimitiveType : U32
{
   GFXPointList = 0,
   GFXLineList = 1,
   GFXLineStrip = 2,
   GFXTriangleList = 3,
   GFXTriangleStrip = 4,
   GFXTriangleFan = 5,
   GFXPrimitiveTypeCount = 6,
};

enum GFXIndexFormat
{
   GFXIndexFormat16 = 0,
   GFXIndexFormat32 = 1,
   GFXIndexFormatCount = 2,
};

/// The sampler states of the hardware interfaces, as the diagnostic names count them.
enum GFXSamplerState
{
   GFXSAMPAddressU = 0,
   GFXSAMPAddressV,
   GFXSAMPAddressW,
   GFXSAMPBorderColor,
   GFXSAMPMagFilter,
   GFXSAMPMinFilter,
   GFXSAMPMipFilter,
   GFXSAMPMipMapLODBias,
   GFXSAMPMaxMipLevel,
   GFXSAMPMaxAnisotropy,
   GFXSAMPSRGBTexture,
   GFXSAMPElementIndex,
   GFXSAMPDMapOffset,
   GFXSAMPCount,
};

/// Which parts of the active target a clear touches.
enum GFXClearFlags
{
   GFXClearTarget = 1,
   GFXClearZBuffer = 2,
   GFXClearStencil = 4,
};

/// How a vertex or index buffer is used: written once, rewritten now and then, or filled for one
/// draw from per-frame storage.
enum GFXBufferKind : U32
{
   GFXBufferKindStatic = 0,
   GFXBufferKindDynamic = 1,
   GFXBufferKindVolatile = 2,
};

/// The value type of one vertex element.
enum GFXDeclType : U32
{
   GFXDeclTypeFloat = 0,
   GFXDeclTypeFloat2 = 1,
   GFXDeclTypeFloat3 = 2,
   GFXDeclTypeFloat4 = 3,
   /// Four bytes in the device's colour order.
   GFXDeclTypeColor = 4,
   GFXDeclTypeUByte4 = 5,
};

/// The type of one shader constant.
enum GFXConstType : U32
{
   GFXConstFloat = 0,
   GFXConstFloat2 = 1,
   GFXConstFloat3 = 2,
   GFXConstFloat4 = 3,
   GFXConstFloat2x2 = 4,
   GFXConstFloat3x3 = 5,
   GFXConstFloat3x4 = 6,
   GFXConstFloat4x3 = 7,
   GFXConstFloat4x4 = 8,
   GFXConstInt = 9,
   GFXConstInt2 = 10,
   GFXConstInt3 = 11,
   GFXConstInt4 = 12,
   GFXConstSampler = 13,
   GFXConstSamplerCube = 14,
};

// Console types of the enumerations: scripts read and write the value names.
extern S32 TypeGFXAdapterType;
extern S32 TypeGFXBlend;
extern S32 TypeGFXBlendOp;
extern S32 TypeGFXCmpFunc;
extern S32 TypeGFXCullMode;
extern S32 TypeGFXFormat;
extern S32 TypeGFXStencilOp;
extern S32 TypeGFXTextureAddressMode;
extern S32 TypeGFXTextureFilterType;
extern S32 TypeGFXTextureOp;

/// The script name of a format; "" for a value without one.
const char* GFXFormatToText(GFXFormat format);
/// The script name of an adapter type; "" for a value without one.
const char* GFXAdapterTypeToText(GFXAdapterType type);
/// The format a script name stands for (letter case ignored); GFXFormatA8 (0) for any other text.
GFXFormat GFXFormatFromText(const char* text);
