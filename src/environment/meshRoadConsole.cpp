// The script face of MeshRoad: its class, types, fields, console variables and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/meshRoad.h"

IMPLEMENT_CO_NETOBJECT_V1(MeshRoad);
SIM_REF_TYPE(MeshRoad);
DefineSimCreateExport(MeshRoad);
ConsoleDocClass(
    MeshRoad,
    "@brief A strip of rectangular mesh segments defined by a 3D spline for prototyping road-shaped "
    "objects in your scene.\n\nUser may control width and depth per node, overall spline shape in "
    "three dimensions, and seperate Materials for rendering the top, bottom, and side surfaces.\n\n"
    "MeshRoad is not capable of handling intersections, branches, curbs, or other desirable "
    "features in a final 'road' asset and is therefore intended for prototyping and "
    "experimentation.\n\nMaterials assigned to MeshRoad should tile vertically.\n\n@ingroup Terrain");

namespace
{
// Serves as the setter of the "Node" field. The text becomes one more node of the road instead of
// a stored value, so assigning the field twice adds two nodes. Returning false tells the field
// system not to write the text into the registered storage.
bool setMeshNodeField(void* object, void*, const char*, const char* value)
{
   // The untyped pointer is taken as a ConsoleObject first and then narrowed to MeshRoad, so that
   // the compiler can apply any base class offset. Whether the text was accepted is not passed on
   // to the caller.
   static_cast<MeshRoad*>(static_cast<ConsoleObject*>(object))->addNodeFromText(value);
   return false;
}
} // namespace

void MeshRoad::initPersistFields()
{
   REGISTER_FIELDS_ONCE(MeshRoad);
   beginFieldGroup("MeshRoad");
   // The three material fields are slots of one array picked by surface constant, so the constants
   // and the array have to stay in step when a surface is added.
   registerField("topMaterial", TypeMaterialName, Offset(mMaterialName[TopSurface], MeshRoad),
                 "Material for the upper surface of the road.");
   registerField("bottomMaterial", TypeMaterialName, Offset(mMaterialName[BottomSurface], MeshRoad),
                 "Material for the bottom surface of the road.");
   registerField("sideMaterial", TypeMaterialName, Offset(mMaterialName[SideSurface], MeshRoad),
                 "Material for the left, right, front, and back surfaces of the road.");
   registerField("textureLength", TypeF32, Offset(mTextureLength, MeshRoad),
                 "The length in meters of textures mapped to the MeshRoad.");
   registerField("breakAngle", TypeF32, Offset(mBreakAngle, MeshRoad),
                 "Angle in degrees - MeshRoad will subdivide the spline if its curve is greater than this "
                 "threshold.");
   registerField("widthSubdivisions", TypeS32, Offset(mWidthSubdivisions, MeshRoad),
                 "Subdivide segments widthwise this many times when generating vertices.");
   endFieldGroup("MeshRoad");
   beginFieldGroup("Internal");
   // The offset of mNodeField just gives the registration an address: writes go to
   // setMeshNodeField, and reads go to emptyFieldGetFn, which does not list the nodes.
   registerFieldWithAccessors("Node", TypeString, Offset(mNodeField, MeshRoad), &setMeshNodeField,
                              emptyFieldGetFn, "Do not modify, for internal use.");
   endFieldGroup("Internal");
   Parent::initPersistFields();
}

void MeshRoad::consoleInit()
{
   // The variables are bound to static members by address. A script assignment therefore changes
   // the flag directly, for all roads at once, without running a method of any road.
   Con::bindTypedVariable("$MeshRoad::EditorOpen", TypeBool, &smEditorOpen,
                          "True if the MeshRoad editor is open, otherwise false.\n@ingroup Editors\n");
   Con::bindTypedVariable("$MeshRoad::wireframe", TypeBool, &smWireframe,
                          "If true, will render the wireframe of the road.\n@ingroup Editors\n");
   Con::bindTypedVariable(
       "$MeshRoad::showBatches", TypeBool, &smShowBatches,
       "Determines if the debug rendering of the batches cubes is displayed or not.\n@ingroup Editors\n");
   Con::bindTypedVariable("$MeshRoad::showSpline", TypeBool, &smShowSpline,
                          "If true, the spline on which the curvature of this road is based will be "
                          "rendered.\n@ingroup Editors\n");
   Con::bindTypedVariable("$MeshRoad::showRoad", TypeBool, &smShowRoad,
                          "If true, the road will be rendered. When in the editor, roads are always rendered "
                          "regardless of this flag.\n@ingroup Editors\n");
}

// clang-format off
DefineSimMethod(MeshRoad, postApply, void, (), , 2, 2,
   "Intended as a helper to developers and editor scripts.\nForce trigger an inspectPostApply. This will "
   "transmit material and other fields ( not including nodes ) to client objects.")
{
   object->inspectPostApply();
}

// The console's argument count includes the method name and the object, so a minimum and maximum
// of 2 means a call without script arguments.
DefineSimMethod(MeshRoad, regenerate, void, (), , 2, 2,
   "Intended as a helper to developers and editor scripts.\nForce MeshRoad to recreate its geometry.")
{
   object->rebuild();
}

// Four arguments are the method name, the object, idx and meters, so both values must be given.
DefineSimMethod(MeshRoad, setNodeDepth, void, (S32 idx, F32 meters), , 4, 4,
   "Intended as a helper to developers and editor scripts.\nSets the depth in meters of a particular node.")
{
   // A negative index stops here because the cast would turn -1 into 4294967295. The upper bound
   // is not tested at this point.
   if (idx >= 0)
      object->setNodeDepth(U32(idx), meters);
}
// clang-format on
