/*
 * Declares the script object that owns one CameraLine by value; its console methods import a shot
 * into that line and edit it in place.
 */
#pragma once

#include "console/dynamicTypes.h"
#include "console/simObject.h"
#include "game/timeline/cameraLine.h"

/// A script-visible workspace holding one camera line.
class ScriptCamLine : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ScriptCamLine);

   CameraLine line;
};

DefineConsoleType(TypeScriptCamLine, ScriptCamLine*);
extern S32 TypeScriptCamLineRef;

ENGINE_EXPORT_FULL_DOCS(ScriptCamLine);
