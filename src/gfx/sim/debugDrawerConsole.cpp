// The script face of the debug drawer: its console class, methods and engine-API exports, and
// the start-up module that makes the one drawer the views render.

#include "console/colorConsoleValue.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "core/module.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mathTypes.h"

IMPLEMENT_CONOBJECT(DebugDrawer);
DefineSimCreateExport(DebugDrawer);
ConsoleDocClass(
    DebugDrawer,
    "@brief Puts simple shapes into the 3D view for a while, for debugging: lines, boxes, "
    "triangles, circles, text labels and textures over the screen.\n\n"
    "Shapes are drawn in world space with culling disabled. Each has a \"time to live\" (TTL) in "
    "milliseconds of sim time, set by setLastTTL(); without one it is drawn once. Freeze mode pauses "
    "the drawer to examine the output: nothing expires and nothing new is added.\n\n"
    "@ingroup GFX\n");

namespace
{
// Ties the drawer's creation to engine start-up: nothing in this file makes a drawer until the
// module system calls initialize().
class DebugDrawerModule : public Module
{
public:
   DebugDrawerModule()
   {
      // Both dependencies place this module's initialization after the GFX and Sim modules', so
      // DebugDrawer::init() runs once they have done theirs.
      addDependency(ModeInitialize, DependencyAfter, "GFX");
      addDependency(ModeInitialize, DependencyAfter, "Sim");
   }
   const char* moduleName() const override { return "DebugDrawer"; }
   void initialize() override { DebugDrawer::init(); }
};
DebugDrawerModule gDebugDrawerModule;
} // namespace

// clang-format off
DefineSimMethod(DebugDrawer, drawBox, void, ( Point3F a, Point3F b, ColorF color ), ( ColorF(1.0f, 1.0f, 1.0f, 1.0f) ), 4, 5,
   "Draws an axis aligned box primitive within the two 3d points.")
{
   object->drawBox(a, b, color);
}

DefineSimMethod(DebugDrawer, drawLine, void, ( Point3F a, Point3F b, ColorF color ), ( ColorF(1.0f, 1.0f, 1.0f, 1.0f) ), 4, 5,
   "Draws a line primitive between two 3d points.")
{
   object->drawLine(a, b, color);
}

DefineSimMethod(DebugDrawer, drawScreenAlignedTexture, void, ( RectF rect, String textureName ), , 4, 4,
   "Draws a screen aligned texture.")
{
   // The script passes one rectangle; the drawer takes its position and its size separately.
   object->drawScreenAlignedTexture(rect.point, rect.extent, textureName);
}

DefineSimMethod(DebugDrawer, setLastTTL, void, ( U32 ms ), , 3, 3,
   "Sets the \"time to live\" (TTL) for the last rendered primitive.")
{
   // Acts on whichever primitive was added last, so a script calls it straight after the draw call
   // it is meant for. Another draw in between would receive the time instead.
   object->setLastTTL(ms);
}

DefineSimMethod(DebugDrawer, setLastZTest, void, ( bool enabled ), , 3, 3,
   "Sets the z buffer reading state for the last rendered primitive.")
{
   object->setLastZTest(enabled);
}

DefineSimMethod(DebugDrawer, toggleDrawing, void, (), , 2, 2,
   "Toggles the rendering of DebugDrawer primitives.")
{
   // Takes no on or off value, so a script that needs a definite state has to keep track of its
   // own calls.
   object->toggleDrawing();
}

DefineSimMethod(DebugDrawer, toggleFreeze, void, (), , 2, 2,
   "Toggles freeze mode which keeps the currently rendered primitives from expiring.")
{
   object->toggleFreeze();
}
// clang-format on
