// The script face of OstrimBackgroundFx: class and types, fields, the splat methods and the exports.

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

S32 TypeOstrimBackgroundFx = -1;
static SimObjectRefType<OstrimBackgroundFx> sTypeOstrimBackgroundFx(&TypeOstrimBackgroundFx,
                                                                    "TypeOstrimBackgroundFx");

void OstrimBackgroundFx::initPersistFields()
{
   beginFieldGroup("Rendering");
   registerField("textureAtlas", TypeRealString, Offset(mTextureAtlasPath, OstrimBackgroundFx),
                 "The texture atlas index (.tai) the splats take their cells from.");
   registerField("textureAtlasBaseSize", TypePoint2I, Offset(mTextureAtlasBaseSize, OstrimBackgroundFx),
                 "The atlas size the splat sizes were made for.");
   registerField("cameraZOffset", TypeF32, Offset(mCameraZOffset, OstrimBackgroundFx),
                 "Camera height offset.");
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

// clang-format on

ConsoleMethod(OstrimBackgroundFx, splat, void, 2, 9, "")
{
   // Omitted arguments: the origin, no material or cell, white, a zero size and no turn.
   Point2F position(0.0f, 0.0f);
   ColorI colour(255, 255, 255, 255);
   if (argc > 2)
   {
      const char* text[1] = {argv[2]};
      Con::parseTypedValue(TypePoint2F, &position, 0, 1, text, nullptr, 0);
   }
   if (argc > 5)
   {
      const char* text[1] = {argv[5]};
      Con::parseTypedValue(TypeColorI, &colour, 0, 1, text, nullptr, 0);
   }
   object->addSplat(position, argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "", colour,
                    argc > 6 ? S32(std::strtol(argv[6], nullptr, 10)) : 0,
                    argc > 7 ? S32(std::strtol(argv[7], nullptr, 10)) : 0,
                    argc > 8 ? F32(std::atof(argv[8])) : 0.0f);
}
