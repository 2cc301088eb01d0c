// The script face of ShapeBase: class and console types, fields, console variables, and the
// methods with their engine-API exports.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/shapeBase.h"
#include "math/mathTypes.h"
#include "sfx/sfxTrack.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

IMPLEMENT_CO_NETOBJECT_V1(ShapeBase);
SIM_REF_TYPE(ShapeBase);
DefineSimCreateExport(ShapeBase);
ConsoleDocClass(ShapeBase,
                "A scriptable, renderable shape with damage, energy, animation threads and sounds.");

ConsoleType(ShapeBase, TypeShapeBase, ShapeBase*, ShapeBase::staticGetType());
ConsoleGetType(TypeShapeBase)
{
   ShapeBase* object = *static_cast<ShapeBase**>(dptr);
   return object ? (object->getName() ? object->getName() : object->getIdString()) : "";
}
ConsoleSetType(TypeShapeBase)
{
   if (argc == 1)
      *static_cast<ShapeBase**>(dptr) = dynamic_cast<ShapeBase*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
bool setSkinField(void* object, void*, const char*, const char* value)
{
   static_cast<ShapeBase*>(static_cast<ConsoleObject*>(object))->setSkinName(value);
   return false;
}

const char* getSkinField(void* object, void*, const char*)
{
   const char* text = static_cast<ShapeBase*>(static_cast<ConsoleObject*>(object))->skinNameTag.text();
   return text ? text : "";
}
} // namespace

void ShapeBase::initPersistFields()
{
   registerFieldWithAccessors("skin", TypeRealString, Offset(appliedSkinBase, ShapeBase), setSkinField,
                              getSkinField, "The skin applied to the shape.");
   registerField("isAiControlled", TypeBool, Offset(isAiControlled, ShapeBase),
                 "Is this object AI controlled.");
   Parent::initPersistFields();
}

void ShapeBase::consoleInit()
{
   Con::bindTypedVariable("SB::DFDec", TypeF32, &sDamageFlashDec,
                          "Speed to reduce the damage flash effect per tick.");
   Con::bindTypedVariable("SB::WODec", TypeF32, &sWhiteOutDec,
                          "Speed to reduce the whiteout effect per tick.");
   Con::bindTypedVariable(
       "SB::FullCorrectionDistance", TypeF32, &sFullCorrectionDistance,
       "Distance at which weapon's muzzle vector is fully corrected to match where the player "
       "is looking.");
   Con::bindTypedVariable("SB::CloakSpeed", TypeF32, &sCloakSpeed, "Time to cloak, in seconds.");
}
