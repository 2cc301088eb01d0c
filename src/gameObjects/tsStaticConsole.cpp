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

// Makes TSStatic known to the console and binds its script surface to the C++ object. Plain fields
// are registered by member offset, while the skin and the material override go through static
// accessor functions because their text is not a simple member to overwrite. The script methods
// hold almost no logic: they forward to the object, which does the checks, and turn a null name
// into an empty string. The mesh type enum gets its own console type, whose id must be assigned
// before the fields that use it are registered.
IMPLEMENT_CO_NETOBJECT_V1(TSStatic);
SIM_REF_TYPE(TSStatic);
DefineSimCreateExport(TSStatic);
ConsoleDocClass(TSStatic, "A shape placed in the level that does not move by itself: it collides, can play "
                          "its \"ambient\" sequence and can be moved in a straight line by script. It is "
                          "never sent over the network; each side creates its own.");

// An object named by name or id, as the other reference types.
namespace
{
// The second column is the text script uses for the value, so the collision choice is "Collision
// Mesh", with a space, and not the enumerator's name.
const EngineEnumTable::Value kMeshTypeValues[] = {
    {TSMeshNone, "None", "No mesh data."},
    {TSMeshBounds, "Bounds", "Bounding box of the shape."},
    {TSMeshCollision, "Collision Mesh", "The shape's own collision meshes."},
    {TSMeshVisible, "Visible Mesh", "Rendered mesh polygons."},
};
// The 4 is the row count of kMeshTypeValues and must change with it; a larger number would read
// past the array.
const EngineEnumTable kMeshTypeTable = {4, kMeshTypeValues};

const EngineTypeInfo* engineTypeTSMeshType()
{
   // Built on the first call and kept for the rest of the program, so the returned address stays
   // valid. The size is that of S32 because TSMeshType is declared with S32 as its underlying
   // type.
   static EngineZeroedTypeInfo type("TSMeshType", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Type of mesh data available in a shape.\n@ingroup gameObjects",
                                    EngineTypeInstantiable, nullptr, &kMeshTypeTable);
   return &type;
}
} // namespace

// Holds -1 until the type is registered through sMeshType, which is given this variable's address.
S32 TypeTSMeshType = -1;
static EnumConsoleType<S32> sMeshType(&TypeTSMeshType, "TypeTSMeshType", engineTypeTSMeshType());

void TSStatic::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TSStatic);
   beginFieldGroup("Media");
   registerField("shapeName", TypeShapeFilename, Offset(mShapeName, TSStatic),
                 "%Path and filename of the model file (.DTS, .DAE) to use for this TSStatic.");
   // The offset 0 is a placeholder: both accessors ignore the address they receive and work from
   // the object pointer.
   registerFieldWithAccessors(
       "skin", TypeString, 0, &TSStatic::setSkinField, &TSStatic::getSkinField,
       "The skin name. A TSStatic takes no skin from script: writing it changes nothing.");
   endFieldGroup("Media");

   beginFieldGroup("Rendering");
   registerField("playAmbient", TypeBool, Offset(mPlayAmbient, TSStatic),
                 "Plays the shape's \"ambient\" sequence in a loop when the shape has one.");
   registerField("meshCulling", TypeBool, Offset(mMeshCulling, TSStatic),
                 "Culls each sub-mesh against the view on its own. Should only be used with large complex "
                 "shapes like buildings which contain many submeshes.");
   registerField("originSort", TypeBool, Offset(mOriginSort, TSStatic),
                 "Sorts the translucent parts by the object's origin instead of its bounds.");
   // A write here stores the flag alone; the trade of type bits belongs to setPlanOverlay.
   registerField("isPlanOverlay", TypeBool, Offset(mIsPlanOverlay, TSStatic),
                 "Acts as a transparent overlay");
   endFieldGroup("Rendering");

   beginFieldGroup("Collision");
   registerField("collisionType", TypeTSMeshType, Offset(mCollisionType, TSStatic),
                 "Which mesh data collision queries and rays use.");
   registerField("decalType", TypeTSMeshType, Offset(mDecalType, TSStatic),
                 "Which mesh data decals are clipped against.");
   registerField("allowPlayerStep", TypeBool, Offset(mAllowPlayerStep, TSStatic),
                 "A player may step up the sloping polygons of the collision mesh.");
   endFieldGroup("Collision");

   beginFieldGroup("Debug");
   registerField("renderNormals", TypeF32, Offset(mRenderNormals, TSStatic),
                 "When above 0, draws each vertex normal of the mesh this long (debugging).");
   registerField("forceDetail", TypeS32, Offset(mForceDetail, TSStatic),
                 "Draws this detail level at every distance; -1 chooses by distance.");
   endFieldGroup("Debug");

   beginFieldGroup("Overrides");
   registerFieldWithAccessors(
       "materialOverrideUniforms", TypeString, 0, &TSStatic::setOverrideField, &TSStatic::getOverrideField,
       "Name (or id) of the material override uniform set by setupMaterialOverride; read-only.");
   endFieldGroup("Overrides");
   Parent::initPersistFields();
}

bool TSStatic::setSkinField(void* object, void*, const char*, const char* value)
{
   // A TSStatic is a client object everywhere, and client objects take no skin.
   TSStatic* shape = static_cast<TSStatic*>(object);
   // Leaves before mSkinText is touched, so a later read still gives the previous text.
   if (!shape->takesScriptSkin())
      return false;
   // The text must be stored before reSkin, which works from the member; a null value counts as an
   // empty skin.
   shape->mSkinText = value ? value : "";
   shape->reSkin();
   // False even after success: the value is already stored, and true would let the console write
   // it again at the registered offset, 0, over the start of the object.
   return false;
}

const char* TSStatic::getSkinField(void* object, void*, const char*)
{
   // The pointer leads into the object's own string, so it is good only while the object lives and
   // its skin text is unchanged.
   return static_cast<TSStatic*>(object)->mSkinText.chars();
}

bool TSStatic::setOverrideField(void*, void*, const char*, const char*)
{
   // Refuses every write by telling the console to store nothing, which is what makes the field
   // read-only.
   return false;
}

const char* TSStatic::getOverrideField(void* object, void*, const char*)
{
   // Null when no override was installed and also once the installed one has been deleted, since
   // mOverride then clears itself; both read as an empty string.
   MaterialOverrideUniform* uniform = static_cast<TSStatic*>(object)->materialOverride();
   if (!uniform)
      return "";
   // An unnamed uniform is reported by its id, so the text can still be used to find the object.
   return uniform->getName() ? uniform->getName() : uniform->getIdString();
}

// clang-format off
DefineSimMethod(TSStatic, changeMaterial, void, ( const char* mapTo, Material* oldMat, Material* newMat ),
                ( "", nullptr, nullptr ), 2, 5,
   "Puts @a newMat on the material target @a mapTo; @a oldMat, when given, is mapped to "
   "\"unmapped_mat\".\n@param mapTo Name of the material target.\n@param oldMat The material it "
   "had.\n@param newMat The material to put on it.")
{
   // The result is dropped, so script learns of a refusal only from the console line. The argument
   // limits 2 and 5 include the method name and the object, which leaves zero to three arguments
   // of its own.
   object->changeMaterial(mapTo, oldMat, newMat);
}

DefineSimMethod(TSStatic, getModelFile, const char*, (), , 2, 2,
   "Returns the shape file name (shapeName).")
{
   return object->shapeName() ? object->shapeName() : "";
}

DefineSimMethod(TSStatic, getTargetCount, S32, (), , 2, 2,
   "Returns the number of material targets of the shape (-1 without a shape).")
{
   // With -1 for a missing shape, a script loop running while index < count makes no pass, but a
   // test for zero would miss that case.
   return object->targetCount();
}

DefineSimMethod(TSStatic, getTargetName, const char*, ( S32 index ), ( 0 ), 2, 3,
   "Returns the name of material target @a index (\"\" outside 0 - getTargetCount()-1).")
{
   return object->targetName(index);
}

DefineSimMethod(TSStatic, moveToTargetInXMs, void, (Point3F target, F32 xMS), , 4, 4,
   "Moves the object in a straight line to @a target over @a xMS milliseconds, a step each 32 ms tick; "
   "under 1 ms it jumps there at once.")
{
   // Both arguments are required, as the limits 4 and 4 show. A time of 0.5 jumps, while 1 already
   // counts as motion.
   object->moveToTargetInXMs(target, xMS);
}

DefineSimConsoleMethod(TSStatic, setupMaterialOverride, void, ( MaterialOverrideUniform* uniform ), ( nullptr ),
                       2, 3,
   "Installs a material override uniform on the shape's materials: @a uniform, or, without one, a new one "
   "named after this object and its id.")
{
   // Null is a valid argument here and asks for a new uniform: an object named "tower" with id
   // 1234 gets "tower_1234".
   object->setupMaterialOverride(uniform);
}
// clang-format on
