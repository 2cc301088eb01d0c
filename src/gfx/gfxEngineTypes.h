#pragma once

// The engine-API types of the graphics enumerations, for the files that export functions or
// register fields with them.

#include "console/engineAPI.h"
#include "gfx/gfxEnums.h"

const EngineTypeInfo* engineTypeGFXAdapterType();
const EngineTypeInfo* engineTypeGFXBlend();
const EngineTypeInfo* engineTypeGFXBlendOp();
const EngineTypeInfo* engineTypeGFXCmpFunc();
const EngineTypeInfo* engineTypeGFXCullMode();
const EngineTypeInfo* engineTypeGFXFormat();
const EngineTypeInfo* engineTypeGFXStencilOp();
const EngineTypeInfo* engineTypeGFXTextureAddressMode();
const EngineTypeInfo* engineTypeGFXTextureFilterType();
const EngineTypeInfo* engineTypeGFXTextureOp();
/// The struct type "GFXVideoMode".
const EngineTypeInfo* engineTypeGFXVideoMode();

/// The engine-API scope "GFX" of the device's functions.
EngineExportScope* engineScopeGFX();

DECLARE_ENGINE_ENUM_TRAITS(GFXAdapterType, engineTypeGFXAdapterType);
DECLARE_ENGINE_ENUM_TRAITS(GFXBlend, engineTypeGFXBlend);
DECLARE_ENGINE_ENUM_TRAITS(GFXBlendOp, engineTypeGFXBlendOp);
DECLARE_ENGINE_ENUM_TRAITS(GFXCmpFunc, engineTypeGFXCmpFunc);
DECLARE_ENGINE_ENUM_TRAITS(GFXCullMode, engineTypeGFXCullMode);
DECLARE_ENGINE_ENUM_TRAITS(GFXFormat, engineTypeGFXFormat);
DECLARE_ENGINE_ENUM_TRAITS(GFXStencilOp, engineTypeGFXStencilOp);
DECLARE_ENGINE_ENUM_TRAITS(GFXTextureAddressMode, engineTypeGFXTextureAddressMode);
DECLARE_ENGINE_ENUM_TRAITS(GFXTextureFilterType, engineTypeGFXTextureFilterType);
DECLARE_ENGINE_ENUM_TRAITS(GFXTextureOp, engineTypeGFXTextureOp);
