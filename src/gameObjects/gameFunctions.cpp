/*
 * Holds the camera's field of view and moves it toward a target as stepCameraZoom is called,
 * passing each value to the control object through the server connection. It also answers the
 * camera's transform and velocity, and renders the world and minimap views, which share one path
 * and differ in their type mask. Scripts reach the zoom settings and a box search whose results
 * are kept between calls. The start-up hook binds the console names and the field of view signal,
 * and the shutdown hook disconnects the signal and drops the search results.
 */
#include "gameObjects/gameFunctions.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "core/module.h"
#include "core/util/journal/process.h"
#include "gameObjects/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "math/mMatrix.h"
#include "platform/platformTime.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The current angle and, below it, the angle being approached. Equal values mean that no zoom is
// in progress.
F32 gCameraFov = 90.0f;
F32 gTargetFov = 90.0f;
S32 gZoomSpeed = 500;
// Time of the last stepCameraZoom in virtual milliseconds. It is updated even when no zoom runs,
// so a new zoom does not count the idle time before it.
F32 gLastZoomTime = 0.0f;
/// The console's copies.
F32 gCameraFovVariable = 90.0f;
F32 gDistanceScale = 1.0f;

/// The objects of the last "containerFindFirst" (by id: they may be deleted between calls).
Vector<SimObjectId> gFound;
// Index of the next id to hand out; it equals the size of gFound when the search is used up.
U32 gFoundPosition = 0;

struct TypeMaskConstant
{
   const char* name;
   // The console is given this field's address, so the table needs static storage.
   S32 value;
};

TypeMaskConstant gTypeMasks[] = {
    {"$TypeMasks::StaticObjectType", StaticObjectType},
    {"$TypeMasks::EnvironmentObjectType", EnvironmentObjectType},
    {"$TypeMasks::TerrainObjectType", TerrainObjectType},
    {"$TypeMasks::WallObjectType", WallObjectType},
    {"$TypeMasks::WaterObjectType", WaterObjectType},
    {"$TypeMasks::TriggerObjectType", TriggerObjectType},
    {"$TypeMasks::MarkerObjectType", MarkerObjectType},
    {"$TypeMasks::LightObjectType", LightObjectType},
    {"$TypeMasks::StaticShapeObjectType", StaticShapeObjectType},
    {"$TypeMasks::DynamicShapeObjectType", DynamicShapeObjectType},
    {"$TypeMasks::GameBaseObjectType", GameBaseObjectType},
    {"$TypeMasks::ShapeBaseObjectType", ShapeBaseObjectType},
    {"$TypeMasks::CameraObjectType", CameraObjectType},
    {"$TypeMasks::PlayerObjectType", PlayerObjectType},
    {"$TypeMasks::ItemObjectType", ItemObjectType},
    {"$TypeMasks::VehicleObjectType", VehicleObjectType},
    {"$TypeMasks::VehicleBlockerObjectType", VehicleBlockerObjectType},
    {"$TypeMasks::ProjectileObjectType", ProjectileObjectType},
    {"$TypeMasks::ExplosionObjectType", ExplosionObjectType},
    {"$TypeMasks::CorpseObjectType", CorpseObjectType},
    {"$TypeMasks::DebrisObjectType", DebrisObjectType},
    {"$TypeMasks::PhysicalZoneObjectType", PhysicalZoneObjectType},
};

F32 clampFov(F32 degrees)
{
   return std::clamp(degrees, GameFunctions::MinFov, GameFunctions::MaxFov);
}

void startUp3D()
{
   for (TypeMaskConstant& mask : gTypeMasks)
      Con::bindTypedConstant(mask.name, TypeS32, &mask.value, nullptr);
   Con::bindTypedVariable("$cameraFov", TypeF32, &gCameraFovVariable, "The camera's Field of View.");
   Con::bindTypedVariable("$pref::Camera::distanceScale", TypeF32, &gDistanceScale,
                          "A scale to apply to the normal visible distance, typically used for tuning "
                          "performance.");
   // When the connection signals a new field of view, the camera jumps to it and any zoom in
   // progress ends.
   GameConnection::cameraFovChanged().insertByOrder(setCameraFovNow, 0.5f);
}

void shutDown3D()
{
   // Without this the signal would still call into this code after shutdown. It must name the same
   // function that startUp3D inserted.
   GameConnection::cameraFovChanged().removeDelegate(setCameraFovNow);
   gFound.clear();
   gFoundPosition = 0;
}

Con::StartUpHook g3DHook(startUp3D, shutDown3D);

/// The "3D" module's place in the start-up order: after the process and the scene modules, and
/// shut down after the scene and before the process and the sim. Its console names are bound by
/// the start-up hook above.
class Module3D : public Module
{
public:
   Module3D()
   {
      addDependency(ModeInitialize, DependencyAfter, "Process");
      addDependency(ModeInitialize, DependencyAfter, "Scene");
      addDependency(ModeShutdown, DependencyBefore, "Process");
      addDependency(ModeShutdown, DependencyBefore, "Sim");
      addDependency(ModeShutdown, DependencyAfter, "Scene");
   }
   const char* moduleName() const override { return "3D"; }
};
Module3D gModule3D;

const char* nextFoundId()
{
   // The empty string ends a script's loop, and further calls keep returning it. Ids are handed
   // out without checking that the object still exists.
   if (gFoundPosition >= gFound.size())
      return "";
   // The buffer is shared by both search functions: a caller must use or copy the text before the
   // next call overwrites it. An id of up to 11 characters and the terminator fit.
   static char text[16];
   std::snprintf(text, sizeof(text), "%d", S32(gFound[gFoundPosition++]));
   return text;
}
} // namespace

namespace GameFunctions
{
F32 cameraFov()
{
   return gCameraFov;
}

F32 targetCameraFov()
{
   return gTargetFov;
}

S32 cameraZoomSpeed()
{
   return gZoomSpeed;
}

void setTargetFov(F32 degrees)
{
   // Only the target changes; the camera follows in the steps of stepCameraZoom.
   gTargetFov = clampFov(degrees);
}

void setDefaultFov(F32 degrees)
{
   // A zoom in progress keeps its target.
   const F32 value = clampFov(degrees);
   // At rest at 90, a default of 75 becomes the target and the camera zooms to it. During a zoom
   // from 90 to 40 the new default is dropped, not remembered for later.
   if (gCameraFov == gTargetFov)
      gTargetFov = value;
}

void setZoomSpeed(S32 milliseconds)
{
   // A negative speed becomes 0, which makes stepCameraZoom jump straight to the target.
   gZoomSpeed = std::clamp(milliseconds, 0, MaxZoomSpeed);
}
} // namespace GameFunctions

void setCameraFovNow(F32 degrees)
{
   // Setting both values leaves no zoom to continue. The angle is taken as given, without the
   // limits that setTargetFov applies.
   gCameraFov = degrees;
   gTargetFov = degrees;
}

void stepCameraZoom()
{
   const F32 now = F32(Platform::virtualMillis());
   if (gTargetFov != gCameraFov)
   {
      const F32 elapsed = now - gLastZoomTime;
      // Catches a speed of 0 before the division below, and a clock that has not advanced, which
      // would give a zero or backward step.
      if (gZoomSpeed == 0 || elapsed <= 0.0f)
         gCameraFov = gTargetFov;
      else
      {
         // At a speed of 500, a step after 16 ms is 16 / 500 * 90 = 2.88 degrees, so going from 90
         // to 40 takes 18 such steps. The min and max make the last one land exactly on the
         // target, which the equality tests rely on.
         const F32 step = elapsed / F32(gZoomSpeed) * 90.0f;
         if (gTargetFov > gCameraFov)
            gCameraFov = std::min(gCameraFov + step, gTargetFov);
         else
            gCameraFov = std::max(gCameraFov - step, gTargetFov);
      }
   }
   if (GameConnection* connection = GameConnection::getConnectionToServer())
   {
      if (connection->isValidControlCameraFov(gCameraFov))
         connection->setControlCameraFov(gCameraFov);
      else if (connection->setControlCameraFov(gCameraFov))
      {
         // The control object limited it: both follow what it took.
         F32 taken = gCameraFov;
         // If the zoom aims at 20 but the control object takes 45, both values become 45. Keeping
         // the old target would make every later step push against the limit again.
         if (connection->getControlCameraFov(&taken))
            setCameraFovNow(taken);
      }
   }
   gLastZoomTime = now;
   // The console variable is only a copy: a value a script assigns to it is overwritten here and
   // does not move the camera.
   gCameraFovVariable = gCameraFov;
}

bool cameraTransformAndVelocity(MatrixF* transform, Point3F* velocity)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   // On this failure the velocity is left unwritten. If only the velocity fails below, the
   // transform has already been computed, so callers should rely on neither output after false.
   if (!connection || !connection->computeCameraTransform(0.0f, transform))
      return false;
   return connection->getViewObjectVelocity(velocity);
}

// Both hooks are optional and may stay null; renderViewForMask tests them before each call.
void (*gDrawMatchOverlaysHook)(U32 typeMask) = nullptr;
void (*gResetRenderCountersHook)(bool firstOnly) = nullptr;

namespace
{
void renderViewForMask(U32 typeMask)
{
   SceneManager* scene = SceneManager::global();
   GFXDevice* device = GFXDevice::get();
   // Without a scene manager or device nothing is drawn, and the hooks are not called either.
   if (!scene || !device)
      return;
   // The counters count one frame: a debug display reads them after the render.
   if (gResetRenderCountersHook)
      gResetRenderCountersHook(false);
   if (gDrawMatchOverlaysHook)
      gDrawMatchOverlaysHook(typeMask);
   scene->renderView(SPT_Diffuse, typeMask);
   device->applyPendingStates(false);
   if (gResetRenderCountersHook)
      gResetRenderCountersHook(true);
}
} // namespace

void renderWorldView()
{
   if (Process::isShutdownRequested())
      return;
   // Read on every call, so a script can switch the view while the game runs. An unset variable
   // means the normal world view.
   if (Con::readBoolVariable("$forceMinimapRender", false))
   {
      renderMinimapView();
      return;
   }
   renderViewForMask(WorldViewTypeMask);
}

void renderMinimapView()
{
   if (Process::isShutdownRequested())
      return;
   renderViewForMask(MinimapViewTypeMask);
}

// --- the script face -----------------------------------------------------------------------------

// clang-format off
DefineEngineFunction(setDefaultFov, void, ( F32 defaultFOV ), ,
                     "Sets the default field of view; a zoom in progress keeps its target.")
{
   GameFunctions::setDefaultFov(defaultFOV);
}

DefineEngineFunction(setFov, void, ( F32 FOV ), , "Sets the field of view the camera zooms to.")
{
   GameFunctions::setTargetFov(FOV);
}

DefineEngineFunction(setZoomSpeed, void, ( S32 speed ), ,
                     "Sets the zoom speed: milliseconds per 90 degrees of change, 0 for at once.")
// clang-format on
{
   GameFunctions::setZoomSpeed(speed);
}

ConsoleFunction(containerFindFirst, const char*, 6, 6,
                "(typeMask, origin, extentX, extentY, extentZ) Starts a search for objects in a box.")
{
   Point3F origin(0.0f, 0.0f, 0.0f);
   // Numbers that cannot be read keep their zero: "10 20" searches around 10 20 0.
   std::sscanf(argv[2], "%g %g %g", &origin.x, &origin.y, &origin.z);
   // Extents are half sizes: 5 around an origin of 0 spans -5 to 5. The absolute value keeps the
   // box's minimum below its maximum when a script passes a negative extent.
   const Point3F extent(std::fabs(F32(std::atof(argv[3]))), std::fabs(F32(std::atof(argv[4]))),
                        std::fabs(F32(std::atof(argv[5]))));
   Vector<SceneObject*> objects;
   // Base 0 lets the mask be written in decimal or as hexadecimal with 0x; a leading 0 alone means
   // octal.
   SceneContainer::global().findObjectList(Box3F(origin - extent, origin + extent),
                                           U32(std::strtoul(argv[1], nullptr, 0)), &objects);
   // There is one result list for all scripts, so a search started inside another search's loop
   // replaces the outer results.
   gFound.clear();
   for (SceneObject* object : objects)
      gFound.push_back(object->getId());
   gFoundPosition = 0;
   return nextFoundId();
}

ConsoleFunction(containerFindNext, const char*, 1, 1, "Answers the next object of the box search.")
{
   // Continues from the shared position; before any search it returns the empty string.
   return nextFoundId();
}
