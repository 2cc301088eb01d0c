#pragma once

// A drawn thing's own material override, held by its owner (a static shape): the slot keeps a
// counted reference that reads null once the override object is deleted.

#include "core/util/refBase.h"

class MaterialOverrideUniform;
class SimObject;
class TSShapeInstance;

typedef StrongWeakRefPtr<MaterialOverrideUniform> MaterialOverrideSlot;

/// Puts 'uniform' in the slot, or, without one, a new override named "<owner's name>_<owner's id>"
/// (kept in the "MaterialCleanup" group when it exists). With 'apply' the shape instance's materials
/// take the override (applyMaterialOverride).
void ensureMaterialOverride(MaterialOverrideSlot& slot, SimObject* owner, TSShapeInstance* shapeInstance,
                            MaterialOverrideUniform* uniform, bool apply);
/// Empties the slot. An override the owner made itself (named after it) that no group holds goes
/// with it: dropping the last reference never deletes a SimObject.
void releaseMaterialOverride(MaterialOverrideSlot& slot, SimObject* owner);
/// Gives the shape instance its own copy of its material list whose materials take the slot's
/// override; nothing without an instance.
void applyMaterialOverride(MaterialOverrideSlot& slot, TSShapeInstance* shapeInstance);
