// The script face of the zone volumes: the class and its types, the rendering fields, the exports,
// the test volume and every scene object's shader list.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/world/polygonSet.h"
#include "gfx/gfxShader.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialPassData.h"
#include "math/mathTypes.h"

// The console macros here register the class under its own name, which lets scripts and level
// files create one and refer to it in fields. The names given to all of them must agree with the
// C++ class.
IMPLEMENT_CO_NETOBJECT_V1(OstrimVolumeDisplay);
SIM_REF_TYPE(OstrimVolumeDisplay);
DefineSimCreateExport(OstrimVolumeDisplay);
ConsoleDocClass(OstrimVolumeDisplay, "@brief A region of the level drawn as a volume.");

// Each field ties a script name to a member by its byte offset, and the console reads and writes
// that memory as the type given. A member whose C++ type changes therefore needs its field type
// changed too, and a renamed field no longer matches the levels that set it.
void OstrimVolumeDisplay::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OstrimVolumeDisplay);
   beginFieldGroup("Rendering");
   registerField("surfaceMaterial", TypeMaterialName, Offset(surfaceMaterial, OstrimVolumeDisplay), "");
   registerField("extendedSurfaceMaterial", TypeMaterialName,
                 Offset(extendedSurfaceMaterial, OstrimVolumeDisplay), "");
   registerField("floorMaterial", TypeMaterialName, Offset(floorMaterial, OstrimVolumeDisplay), "");
   registerField("outlineMaterial", TypeMaterialName, Offset(outlineMaterial, OstrimVolumeDisplay), "");
   registerField("floorOutlineMaterial", TypeMaterialName, Offset(floorOutlineMaterial, OstrimVolumeDisplay),
                 "");
   registerField("wallMaterial", TypeMaterialName, Offset(wallMaterial, OstrimVolumeDisplay), "");
   // Read and written as a signed byte, so a script can use -128 to 127.
   registerField("duplicateZCount", TypeS8, Offset(duplicateZCount, OstrimVolumeDisplay), "");
   registerField("duplicateZHeight", TypeF32, Offset(duplicateZHeight, OstrimVolumeDisplay), "");
   registerField("renderWall", TypeBool, Offset(renderWall, OstrimVolumeDisplay), "");
   registerField("renderSurface", TypeBool, Offset(renderSurface, OstrimVolumeDisplay), "");
   registerField("renderOutline", TypeBool, Offset(renderOutline, OstrimVolumeDisplay), "");
   registerField("renderFloor", TypeBool, Offset(renderFloor, OstrimVolumeDisplay), "");
   registerField("renderFloorOutline", TypeBool, Offset(renderFloorOutline, OstrimVolumeDisplay), "");
   registerField("startZ", TypeF32, Offset(startZ, OstrimVolumeDisplay), "");
   registerField("endZ", TypeF32, Offset(endZ, OstrimVolumeDisplay), "");
   registerField("extrusionStartZ", TypeF32, Offset(extrusionStartZ, OstrimVolumeDisplay), "");
   registerField("ignoreCodeHeight", TypeBool, Offset(ignoreCodeHeight, OstrimVolumeDisplay), "");
   registerField("orientByEdge", TypeBool, Offset(orientByEdge, OstrimVolumeDisplay), "");
   registerField("textureStretch", TypePoint2F, Offset(textureStretch, OstrimVolumeDisplay), "");
   endFieldGroup("Rendering");
   // The group is closed before the parent adds its own fields, which would otherwise land inside
   // it.
   Parent::initPersistFields();
}

// clang-format off
DefineEngineFunctionWithLimits(makeTestVolumeDisplay, S32,
                               ( Point2F pos, bool surface, bool outline, bool wall, F32 startZ, F32 endZ ), ,
                               7, 7, "")
// clang-format on
{
   // Until registration succeeds this function owns the object. Afterwards the sim knows it by id,
   // and the script that receives the id has to delete it.
   OstrimVolumeDisplay* volume = new OstrimVolumeDisplay();
   volume->renderFloor = true;
   volume->floorMaterial = "UnlockZoneClosed_FloorMaterial";
   volume->endZ = 100.0f;
   volume->orientByEdge = true;
   // Registration comes after the floor and orientation fields are filled in, so anything that
   // runs during it already sees them.
   if (!volume->registerWithSim())
   {
      // A plain delete is right only because the object never got registered; a registered one
      // goes through deleteObject(). The 0 returned is no object's id.
      delete volume;
      return 0;
   }
   // The rectangle starts 50 units below the position on both axes and is 200 long: position (0,
   // 0) covers -50 to 150 in x and y.
   const PolygonSet set = PolygonSet::fromRect(RectF(pos.x - 50.0f, pos.y - 50.0f, 200.0f, 200.0f));
   volume->renderSurface = surface;
   volume->renderOutline = outline;
   volume->renderWall = wall;
   volume->buildVolume(set, startZ, endZ);
   // These three are written after buildVolume(), so the build ran with their earlier values.
   volume->extrusionStartZ = startZ;
   volume->duplicateZCount = 5;
   volume->duplicateZHeight = endZ;
   return S32(volume->getId());
}

ConsoleMethod(SceneObject, dumpShaderList, void, 2, 2, "")
{
   // The instances are borrowed, not owned: nothing here deletes them. The list must hold no null
   // entry.
   Vector<MatInstance*> instances;
   object->collectMaterialInstances(instances);
   for (MatInstance* instance : instances)
   {
      Material* material = instance->getMaterial();
      Con::normalPrintf("Mat[%s]...", material && material->getName() ? material->getName() : "");
      // Passes are numbered from 0 without gaps, so the first missing one ends the list.
      for (U32 pass = 0; instance->hasPass(pass); pass++)
      {
         PassData* data = instance->passAt(pass);
         GFXShader* shader = data ? data->shader.get() : nullptr;
         // A pass without data or shader still gets its line, with empty names. Any temporary
         // string made by fullPathString() lasts until the whole call ends, which keeps the
         // chars() pointers valid for the print.
         Con::normalPrintf("Pass[%i] pixel=%s, vertex=%s", S32(pass),
                           shader ? shader->pixelFile().fullPathString().chars() : "",
                           shader ? shader->vertexFile().fullPathString().chars() : "");
      }
   }
}
