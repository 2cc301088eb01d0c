/*
 * Registers ScriptCamLine with the console: its class, its pointer and reference types, and its
 * create export.
 */
#include "game/timeline/scriptCamLine.h"

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT(ScriptCamLine);
OBJECT_POINTER_CONSOLE_TYPE(ScriptCamLine)
SIM_REF_TYPE(ScriptCamLine);
DefineSimCreateExport(ScriptCamLine);
