// The script face of TSStatic: its class and types, fields, methods and the engine-API exports.

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/tsStatic.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"
#include "math/mathTypes.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(TSStatic);
SIM_REF_TYPE(TSStatic);
DefineSimCreateExport(TSStatic);
ConsoleDocClass(TSStatic,
                "@brief A static object derived from a 3D model file and placed within the game world.");

// An object named by name or id, as the other reference types.
S32 TypeTSStatic = -1;
static SimObjectRefType<TSStatic> sTypeTSStatic(&TypeTSStatic, "TypeTSStatic");

namespace
{
const EngineEnumTable::Value kMeshTypeValues[] = {
    {TSMeshNone, "None", "No mesh data."},
    {TSMeshBounds, "Bounds", "Bounding box of the shape."},
    {TSMeshCollision, "Collision Mesh", "Specifically desingated \\\"collision\\\" meshes."},
    {TSMeshVisible, "Visible Mesh", "Rendered mesh polygons."},
};
const EngineEnumTable kMeshTypeTable = {4, kMeshTypeValues};

const EngineTypeInfo* engineTypeTSMeshType()
{
   static EngineZeroedTypeInfo type("TSMeshType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Type of mesh data available in a shape.\n@ingroup gameObjects",
                                    EngineTypeInstantiable, nullptr, &kMeshTypeTable);
   return &type;
}
} // namespace

S32 TypeTSMeshType = -1;
static EnumConsoleType<S32> sMeshType(&TypeTSMeshType, "TypeTSMeshType", engineTypeTSMeshType());

void TSStatic::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TSStatic);
   beginFieldGroup("Media");
   registerField("shapeName", TypeShapeFilename, Offset(mShapeName, TSStatic),
                 "%Path and filename of the model file (.DTS, .DAE) to use for this TSStatic.");
   registerFieldWithAccessors("skin", TypeString, 0, &TSStatic::setSkinField, &TSStatic::getSkinField,
                              "@brief The skin applied to the shape.\n\n");
   endFieldGroup("Media");

   beginFieldGroup("Rendering");
   registerField("playAmbient", TypeBool, Offset(mPlayAmbient, TSStatic),
                 "Enables automatic playing of the animation sequence named \"ambient\" (if "
                 "it exists) when the TSStatic is loaded.");
   registerField("meshCulling", TypeBool, Offset(mMeshCulling, TSStatic),
                 "Enables detailed culling of meshes within the TSStatic. Should only be used "
                 "with large complex shapes like buildings which contain many submeshes.");
   registerField("originSort", TypeBool, Offset(mOriginSort, TSStatic),
                 "Enables translucent sorting of the TSStatic by its origin instead of the "
                 "bounds.");
   registerField("isPlanOverlay", TypeBool, Offset(mIsPlanOverlay, TSStatic),
                 "Acts as a transparent overlay");
   endFieldGroup("Rendering");

   beginFieldGroup("Collision");
   registerField("collisionType", TypeTSMeshType, Offset(mCollisionType, TSStatic),
                 "The type of mesh data to use for collision queries.");
   registerField("decalType", TypeTSMeshType, Offset(mDecalType, TSStatic),
                 "The type of mesh data used to clip decal polygons against.");
   registerField("allowPlayerStep", TypeBool, Offset(mAllowPlayerStep, TSStatic),
                 "@brief Allow a Player to walk up sloping polygons in the TSStatic (based "
                 "on the collisionType).");
   endFieldGroup("Collision");

   beginFieldGroup("Debug");
   registerField("renderNormals", TypeF32, Offset(mRenderNormals, TSStatic),
                 "Debug rendering mode shows the normals for each point in the TSStatic's "
                 "mesh.");
   registerField("forceDetail", TypeS32, Offset(mForceDetail, TSStatic),
                 "Forces rendering to a particular detail level.");
   endFieldGroup("Debug");

   beginFieldGroup("Overrides");
   registerFieldWithAccessors("materialOverrideUniforms", TypeString, 0, &TSStatic::setOverrideField,
                              &TSStatic::getOverrideField, "The object's material override (read-only).");
   endFieldGroup("Overrides");
   Parent::initPersistFields();
}

bool TSStatic::setSkinField(void*, void*, const char*, const char*)
{
   // A TSStatic is a client object everywhere, and client objects take no skin.
   return false;
}

const char* TSStatic::getSkinField(void* object, void*, const char*)
{
   return static_cast<TSStatic*>(object)->mSkinText.chars();
}

bool TSStatic::setOverrideField(void*, void*, const char*, const char*)
{
   return false;
}

const char* TSStatic::getOverrideField(void* object, void*, const char*)
{
   MaterialOverrideUniform* uniform = static_cast<TSStatic*>(object)->materialOverride();
   if (!uniform)
      return "";
   return uniform->getName() ? uniform->getName() : uniform->getIdString();
}

// clang-format off
DefineSimMethod(TSStatic, changeMaterial, void, ( const char* mapTo, Material* oldMat, Material* newMat ),
                ( "", nullptr, nullptr ), 2, 5,
   "@brief Change one of the materials on the shape.\n\n"
   "This method changes materials per mapTo with others. The material that is being replaced is "
   "mapped to unmapped_mat as a part of this transition.\n"
   "@param mapTo the name of the material target to remap\n"
   "@param oldMat the old Material that was mapped\n"
   "@param newMat the new Material to map\n")
{
   object->changeMaterial(mapTo, oldMat, newMat);
}

DefineSimMethod(TSStatic, getModelFile, const char*, (), , 2, 2,
   "@brief Get the model filename used by this shape.\n\n"
   "@return the shape filename\n")
{
   return object->shapeName() ? object->shapeName() : "";
}

DefineSimMethod(TSStatic, getTargetCount, S32, (), , 2, 2,
   "Get the number of materials in the shape.\n@return the number of materials in the shape.\n")
{
   return object->targetCount();
}

DefineSimMethod(TSStatic, getTargetName, const char*, ( S32 index ), ( 0 ), 2, 3,
   "Get the name of the indexed shape material.\n@param index index of the material to get (valid range "
   "is 0 - getTargetCount()-1).\n@return the name of the indexed material.\n")
{
   return object->targetName(index);
}

DefineSimMethod(TSStatic, moveToTargetInXMs, void, (Point3F target, F32 xMS), , 4, 4,
   "Moves the object in a straight line to the target over the milliseconds.\n")
{
   object->moveToTargetInXMs(target, xMS);
}

DefineSimConsoleMethod(TSStatic, setupMaterialOverride, void, ( MaterialOverrideUniform* uniform ), ( nullptr ),
                       2, 3,
   "Installs a material override: the one given, or a new one named after this object.\n")
{
   object->setupMaterialOverride(uniform);
}
// clang-format on
