// The script face of OstrimBackgroundFx: class and types, fields, the splat methods and the exports.

#include "console/colorConsoleValue.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimBackgroundFx.h"
#include "math/mathTypes.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(OstrimBackgroundFx);
SIM_REF_TYPE(OstrimBackgroundFx);
DefineSimCreateExport(OstrimBackgroundFx);
ConsoleDocClass(OstrimBackgroundFx,
                "@brief Decal splats on the ground of the encounter, from a texture atlas.");

void OstrimBackgroundFx::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimBackgroundFx);
   beginFieldGroup("Rendering");
   // Each registration ties a script name to a member through its offset, so the console type has
   // to match the member's C++ type: a String for TypeRealString, a Point2I for TypePoint2I.
   registerField("textureAtlas", TypeRealString, Offset(mTextureAtlasPath, OstrimBackgroundFx),
                 "The texture atlas index (.tai) the splats take their cells from.");
   registerField("textureAtlasBaseSize", TypePoint2I, Offset(mTextureAtlasBaseSize, OstrimBackgroundFx),
                 "The atlas size the splat sizes were made for.");
   registerField("cameraZOffset", TypeF32, Offset(mCameraZOffset, OstrimBackgroundFx),
                 "A height offset kept with the object; drawing does not use it.");
   // OstrimBackgroundShadowFx takes over this field by calling this method from its own
   // registration; there the flag also turns on the vertex normals and lets the bands be dumped to
   // a file.
   registerField("debug", TypeBool, Offset(mDebug, OstrimBackgroundFx), "Draws each splat's outline.");
   endFieldGroup("Rendering");
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(OstrimBackgroundFx, clearElements, void, (), , 0, 0,
   "Removes every splat.\n")
{
   object->clearElements();
}

// Omitted arguments: the origin, no material or cell, white, a zero size and no turn.
DefineSimMethod(OstrimBackgroundFx, splat, void,
   ( Point2F pos, const char* matName, const char* texId, ColorI color, S32 sx, S32 sy, F32 rot ),
   ( Point2F(0.0f, 0.0f), "", "", ColorI(255, 255, 255, 255), 0, 0, 0.0f ), 2, 9, "")
{
   // The method is declared void, so the result of addSplat is dropped and a refused splat shows
   // only in its error line. A call with just a position passes a size of 0 by 0, which lies
   // inside the accepted range of 0 to 65,535.
   object->addSplat(pos, matName, texId, color, sx, sy, rot);
}
// clang-format on
