#pragma once

// The registration every level editor class shares, for the one source file of each class: its
// console class representation, the create and staticGetType exports, the pointer console type
// Type<Class> and the reference type Type<Class>Ref. The class declares its fields with
// LevelElementEditor::declareEditorFields (inherited from the base).

#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#define IMPLEMENT_LEVEL_EDITOR_CLASS(className)                                                              \
   IMPLEMENT_CONOBJECT(className);                                                                           \
   DefineSimCreateExport(className);                                                                         \
   SIM_REF_TYPE(className);                                                                                  \
   OBJECT_POINTER_CONSOLE_TYPE(className)
