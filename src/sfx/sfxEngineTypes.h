#pragma once

// The engine-API traits of the sound enumerations, for the files that export functions with them.

#include "console/engineAPI.h"
#include "sfx/sfxCommon.h"
#include "sfx/sfxTypes.h"

// Scripts name the model ("Linear", "Logarithmic", letter case ignored; an unknown name is
// Linear); a host passes and receives the enumeration's value.
DECLARE_ENGINE_ENUM_TRAITS(SFXDistanceModel, engineTypeSFXDistanceModel);
// A source's status reaches a host as the enumeration's value.
DECLARE_ENGINE_ENUM_TRAITS(SFXStatus, engineTypeSFXStatus);
