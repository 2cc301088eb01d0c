// The script face of the city's checkpoint objects: the class and its fields, the node-control
// text, the shape and node-control resets and the two debugging functions over "SquadIconSet".

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "game/city/cityCheckpointObject.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"
#include "math/mathTypes.h"

#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(CityCheckpointObject);
SIM_REF_TYPE(CityCheckpointObject);
DefineSimCreateExport(CityCheckpointObject);

ConsoleDocClass(CityCheckpointObject,
                "@brief A city map icon that keeps its size on screen and faces the camera.");

// The parent's fields are registered last, so the groups of this class come before the inherited
// ones.
void CityCheckpointObject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityCheckpointObject);
   beginFieldGroup("Media");
   registerField("testIconCamera", TypeBool, Offset(testIconCamera, CityCheckpointObject));
   endFieldGroup("Media");
   beginFieldGroup("Rendering");
   registerField("minExpectedIconSize", TypeF32, Offset(minExpectedIconSize, CityCheckpointObject),
                 "Min expected icon size to scale to relative to object center. Set to <=0 to disable.");
   registerField("maxExpectedIconSize", TypeF32, Offset(maxExpectedIconSize, CityCheckpointObject),
                 "Max expected icon size to scale to relative to object center. Set to <=0 to disable.");
   registerField("minIconSizeDistance", TypeF32, Offset(minIconSizeDistance, CityCheckpointObject),
                 "Min distance for icon scaling.");
   registerField("maxIconSizeDistance", TypeF32, Offset(maxIconSizeDistance, CityCheckpointObject),
                 "Max distance for icon scaling.");
   registerField("iconScaleObject", TypeBool, Offset(iconScaleObject, CityCheckpointObject),
                 "Scale object for icon size");
   registerField("scalingEaseFunc", TypeEaseF, Offset(scalingEaseFunc, CityCheckpointObject),
                 "easing func for scaling");
   registerField("isSelected", TypeBool, Offset(isSelected, CityCheckpointObject), "is selected");
   endFieldGroup("Rendering");
   beginFieldGroup("Node Control");
   // The offset is 0 because both accessors ignore the address they are given and work on the
   // object itself. Any text assigned to the field is parsed at once into entries, and reading it
   // builds the text again from them.
   registerFieldWithAccessors("nodeControl", TypeRealString, 0, &CityCheckpointObject::setNodeControlField,
                              &CityCheckpointObject::getNodeControlField);
   endFieldGroup("Node Control");
   Parent::initPersistFields();
}

void CityCheckpointObject::consoleInit()
{
   // Both variables are bound to statics of the class, so a write from script holds for all icons
   // at once and not for a single object.
   Con::bindTypedVariable("CityCheckpointObject::useGlobalScaling", TypeBool, &smUseGlobalScaling,
                          "Use global scaling for CityCheckpointObject\n@ingroup Game");
   Con::bindTypedVariable("CityCheckpointObject::debugIconScaling", TypeBool, &smDebugIconScaling);
}

bool CityCheckpointObject::setNodeControlField(void* object, void*, const char*, const char* value)
{
   static_cast<CityCheckpointObject*>(object)->setNodeControl(value);
   // The entries hold the text; the field stores nothing of its own.
   return false;
}

const char* CityCheckpointObject::getNodeControlField(void* object, void*, const char*)
{
   // The text is a local that dies on return, so its characters are copied into the console's
   // return buffer. The extra byte carries the terminating zero; with no entries that zero is all
   // that is copied.
   const String text = static_cast<CityCheckpointObject*>(object)->getNodeControl();
   char* buffer = Con::reserveReturnBuffer(text.byteLength() + 1);
   std::memcpy(buffer, text.chars(), text.byteLength() + 1);
   return buffer;
}

// The shape methods of the static shape, registered and exported for the checkpoint with limits of
// their own.
// clang-format off
DefineSimMethod(CityCheckpointObject, changeMaterial, void, (const char* mapTo, Material* oldMat, Material* newMat),
                ("", nullptr, nullptr), 2, 5,
   "@brief Puts newMat on the shape's material target mapTo; oldMat, when given, is mapped to "
   "\"unmapped_mat\".\n\n"
   "@param mapTo Name of the material target.\n"
   "@param oldMat The material it had.\n"
   "@param newMat The material to put on it.\n")
{
   // The limits count the method's name and the object, so 2 to 5 makes all three arguments
   // optional. Left out, they arrive as "", null and null.
   object->changeMaterial(mapTo, oldMat, newMat);
}

DefineSimMethod(CityCheckpointObject, getModelFile, const char*, (), , 0, 0,
   "@brief Returns the shape file name (shapeName).\n")
{
   // A shape name that was never set may be null, and script gets "" in its place.
   return object->shapeName() ? object->shapeName() : "";
}

DefineSimMethod(CityCheckpointObject, getTargetCount, S32, (), , 0, 0,
   "Get the number of materials in the shape.\n@return the number of materials in the shape.\n@see getTargetName()\n")
{
   return object->targetCount();
}

DefineSimMethod(CityCheckpointObject, getTargetName, const char*, (S32 index), (0), 2, 3,
   "Returns the name of material target index (\"\" outside 0 - getTargetCount()-1).\n")
{
   return object->targetName(index);
}

DefineSimMethod(CityCheckpointObject, moveToTargetInXMs, void, (Point3F target, F32 xMS), , 4, 4, "")
{
   // Both arguments are required: 4 stands for the method's name, the object, the target and the
   // time.
   object->moveToTargetInXMs(target, xMS);
}
// clang-format on

ConsoleMethod(CityCheckpointObject, setupNodeControlNodes, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Looks the nodes up again for the entries already held, without parsing the "nodeControl" text
   // anew.
   object->setupNodeControlNodes();
}

ConsoleMethod(CityCheckpointObject, resetShape, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // The success flag of the rebuild is dropped, so script can't tell from this call whether the
   // shape was made.
   object->resetShape();
}

ConsoleMethod(CityCheckpointObject, setupMaterialOverride, const char*, 2, 3, "")
{
   // With no argument, or with a name that finds no MaterialOverrideUniform, null is handed on to
   // setupMaterialOverride.
   MaterialOverrideUniform* uniform =
       argc > 2 ? Sim::lookupObjectOf<MaterialOverrideUniform>(argv[2]) : nullptr;
   object->setupMaterialOverride(uniform);
   // The answer is read back from the object and does not repeat the argument, so script learns
   // which override is in use after the call: its name, its id when it has no name, or "" when
   // there is none.
   MaterialOverrideUniform* inUse = object->materialOverride();
   if (!inUse)
      return "";
   return inUse->getName() ? inUse->getName() : inUse->getIdString();
}

namespace
{
/// Calls 'visit' with every CityCheckpointObject of "SquadIconSet" and its place in the set.
template<class Visit> void forEachSquadIcon(Visit&& visit)
{
   // The set is looked up on each call, so nothing is held between calls and a set that does not
   // exist simply gives no visits.
   SimSet* set = Sim::lookupObjectOf<SimSet>("SquadIconSet");
   if (!set)
      return;
   // The number passed on is the place in the whole set, not a count of icons. With another kind
   // of object at place 0 and icons at 1 and 2, the visits get 1 and 2.
   for (U32 i = 0; i < set->size(); i++)
      if (auto* icon = dynamic_cast<CityCheckpointObject*>(set->at(i)))
         visit(*icon, i);
}

void printMatrix(const char* title, const MatrixF& m)
{
   Con::normalPrintf("%s", title);
   // Four consecutive elements make a printed line: row 2 prints m[8] to m[11].
   for (U32 row = 0; row < 4; row++)
      Con::normalPrintf("%f %f %f %f", double(m[row * 4]), double(m[row * 4 + 1]), double(m[row * 4 + 2]),
                        double(m[row * 4 + 3]));
}
} // namespace

ConsoleFunction(debugCityCheckpointObjects, void, 1, 1, "")
{
   (void)argc;
   (void)argv;
   forEachSquadIcon(
       [](CityCheckpointObject& icon, U32 index)
       {
          Con::normalPrintf("Object[%i]", S32(index));
          // This is the object's own scale; the scale used for drawing comes from renderScale()
          // and is not printed here.
          const Point3F& scale = icon.getScale();
          Con::normalPrintf("doIconScale=%s, objScale=%f,%f,%f", icon.iconScaleObject ? "Y" : "N",
                            double(scale.x), double(scale.y), double(scale.z));
          printMatrix("XFM", icon.transformRef());
          Con::normalPrintf("NodeControl:");
          const Vector<NodeControlEntry>& entries = icon.nodeControlEntries();
          for (U32 j = 0; j < entries.size(); j++)
          {
             // The number in brackets is the node's index in the shape, -1 when the shape has no
             // node of that name. The mode is printed as its enum number, for example 5 for
             // NodeControlIconUp.
             Con::normalPrintf("NodeControl[%i] %s(%i) %i", S32(j), entries[j].nodeName.chars(),
                               entries[j].nodeIndex, entries[j].mode);
             // This matrix is the stored default rotation the mode starts from, not the transform
             // the node has been turned to.
             printMatrix("NodeXFM", entries[j].defaultRotation);
          }
          Con::normalPrintf("--");
       });
}

ConsoleFunction(resetCityCheckpointObjects, void, 1, 1, "")
{
   (void)argc;
   (void)argv;
   forEachSquadIcon(
       [](CityCheckpointObject& icon, U32)
       {
          // The shape is made again first, so that the override is then set up on the new shape.
          // The override is read after the rebuild, and an icon that has none at that point is
          // left alone.
          icon.resetShape();
          if (icon.materialOverride())
             icon.setupMaterialOverride(icon.materialOverride());
       });
}
