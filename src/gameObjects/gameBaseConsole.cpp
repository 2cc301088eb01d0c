// The script face of GameBase and GameBaseData: console classes and types, fields, methods, the
// datablock callbacks with their host slots, and the engine-API exports.

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gameObjects/gameBase.h"
#include "math/mathTypes.h"

#include <cstdio>

IMPLEMENT_CO_DATABLOCK_V1(GameBaseData);
IMPLEMENT_CO_NETOBJECT_V1(GameBase);
SIM_REF_TYPE(GameBaseData);
SIM_REF_TYPE(GameBase);
DefineSimCreateExport(GameBaseData);
DefineSimCreateExport(GameBase);
ConsoleDocClass(
    GameBaseData,
    "The base of the game's datablocks: a category for the editor's library, and the onAdd, onRemove, "
    "onNewDataBlock, onMount and onUnmount callbacks raised for the objects that use it.");
ConsoleDocClass(GameBase,
                "The base of the game's scene objects that take a datablock, are sent to clients and tick.");

// The object pointer types make GameBaseData and GameBase usable as console values. The dataBlock
// field below is registered with the resulting TypeGameBaseData.
OBJECT_POINTER_CONSOLE_TYPE(GameBaseData)
OBJECT_POINTER_CONSOLE_TYPE(GameBase)

// clang-format off
typedef void (*GameBaseDataObjectHost)(SimObject* data, SimObject* object);
// A mount host receives the node as a number, while the script path further down turns it into
// text first.
typedef void (*GameBaseDataMountHost)(SimObject* data, SimObject* object, SimObject* mountObject, S32 node);
typedef void (*GameBaseControlHost)(SimObject* object, bool controlled);
// The slots are the cbGameBaseData_* and cbGameBase_* function pointers tested below. An installed
// host function takes the place of the script call rather than running beside it.
DefineSimCallbackSlot(GameBaseData, onAdd, GameBaseDataObjectHost, ( GameBase* obj ), "");
DefineSimCallbackSlot(GameBaseData, onRemove, GameBaseDataObjectHost, ( GameBase* obj ), "");
DefineSimCallbackSlot(GameBaseData, onNewDataBlock, GameBaseDataObjectHost, ( GameBase* obj ), "");
DefineSimCallbackSlot(GameBaseData, onMount, GameBaseDataMountHost, ( GameBase* obj, SceneObject* mountObj, S32 node ), "");
DefineSimCallbackSlot(GameBaseData, onUnmount, GameBaseDataMountHost, ( GameBase* obj, SceneObject* mountObj, S32 node ), "");
DefineSimCallbackSlot(GameBase, setControl, GameBaseControlHost, ( bool controlled ), "");
// clang-format on

namespace
{
// A null object is passed to scripts as id "0", the same value getDataBlock returns when there is
// no datablock.
const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}

// Raises a one-object callback on the datablock, by host or by script but never both. The host is
// called whether or not the datablock is registered; the script method runs only on a registered
// one, so an unregistered datablock without a host raises nothing.
void raiseObjectCallback(GameBaseDataObjectHost host, GameBaseData* data, GameBase* object, const char* name)
{
   if (host)
      host(data, object);
   else if (data->isProperlyAdded())
      Con::executeMethod1(data, name, idText(object));
}

// Follows the same host-before-script rule as raiseObjectCallback, with two more arguments. A null
// mount object is handed to a host as null and to a script as "0".
void raiseMountCallback(GameBaseDataMountHost host, GameBaseData* data, GameBase* object, SceneObject* mount,
                        S32 node, const char* name)
{
   if (host)
      host(data, object, mount, node);
   else if (data->isProperlyAdded())
   {
      // Sixteen bytes hold any S32: the longest text, "-2147483648", takes 11 characters and a
      // terminator.
      char nodeText[16];
      std::snprintf(nodeText, sizeof(nodeText), "%d", node);
      Con::executeMethod3(data, name, idText(object), idText(mount), nodeText);
   }
}
} // namespace

// The callback runs on the datablock, with the object as its argument. Here and in the four
// functions that follow, the slot and the script name must denote the same callback, or the host
// and script paths would raise different events.
void GameBaseData::invokeScriptOnAdd(GameBase* object)
{
   raiseObjectCallback(cbGameBaseData_onAdd, this, object, "onAdd");
}

void GameBaseData::invokeScriptOnRemove(GameBase* object)
{
   raiseObjectCallback(cbGameBaseData_onRemove, this, object, "onRemove");
}

void GameBaseData::invokeScriptOnNewDataBlock(GameBase* object)
{
   raiseObjectCallback(cbGameBaseData_onNewDataBlock, this, object, "onNewDataBlock");
}

void GameBaseData::invokeScriptOnMount(GameBase* object, SceneObject* mountObject, S32 node)
{
   raiseMountCallback(cbGameBaseData_onMount, this, object, mountObject, node, "onMount");
}

void GameBaseData::invokeScriptOnUnmount(GameBase* object, SceneObject* mountObject, S32 node)
{
   raiseMountCallback(cbGameBaseData_onUnmount, this, object, mountObject, node, "onUnmount");
}

// Unlike the datablock callbacks, this one is raised on the object itself, so it is the object's
// own registration that decides whether the script runs. Scripts get the flag as "1" or "0".
void GameBase::setControl(bool controlled)
{
   if (cbGameBase_setControl)
      cbGameBase_setControl(this, controlled);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "setControl", controlled ? "1" : "0");
}

// --- fields --------------------------------------------------------------------------------------------

void GameBaseData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GameBaseData);
   beginFieldGroup("Scripting");
   registerField("category", TypeCaseString, Offset(category, GameBaseData),
                 "The group the datablock is listed under in the editor's library.");
   endFieldGroup("Scripting");
   Parent::initPersistFields();
}

// Turns the text written to the dataBlock field into a datablock and assigns it. Empty text is
// refused, so a datablock can be replaced through the field but not cleared. The result is false
// on success too and therefore does not tell whether the assignment happened.
bool GameBase::setFieldDataBlock(void* object, void*, const char*, const char* value)
{
   // The void pointer is first cast to ConsoleObject and only then down to GameBase. Casting it
   // straight to GameBase would skip any address adjustment between the two classes.
   GameBase* self = static_cast<GameBase*>(static_cast<ConsoleObject*>(object));
   if (!value || !value[0])
   {
      Con::errorPrintf("GameBase::setDataBlockProperty - Can't unset datablock on GameBase objects");
      return false;
   }
   // The cast also turns away an object that exists but is no GameBaseData; it gets the same error
   // as a name that was not found.
   GameBaseData* data = dynamic_cast<GameBaseData*>(Sim::lookupObject(value));
   if (!data)
   {
      Con::errorPrintf("GameBase::setDatablockProperty - Could not find data block \"%s\"", value);
      return false;
   }
   self->assignDataBlock(data);
   return false;
}

void GameBase::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GameBase);
   beginFieldGroup("Game");
   // Writes pass through setFieldDataBlock so that assignDataBlock runs; a plain registerField
   // would give the field no such setter. Reads use the default getter on mDataBlock.
   registerFieldWithAccessors("dataBlock", TypeGameBaseData, Offset(mDataBlock, GameBase), setFieldDataBlock,
                              defaultFieldGetFn, "Script datablock used for game objects.");
   endFieldGroup("Game");
   Parent::initPersistFields();
}

// --- methods -------------------------------------------------------------------------------------------

DefineSimMethod(
    GameBase, applyImpulse, bool, (Point3F pos, VectorF vel), , 4, 4,
    "Applies impulse @a vel at world point @a pos, where the object's class moves.\n@return true.")
{
   // The result says nothing about whether the object moved: true is returned after every call.
   object->applyImpulse(pos, vel);
   return true;
}

// The two numbers are the least and greatest argument counts, with the method name and the object
// included: three parameters give 5, 5, and getDataBlock with none has 2, 2.
DefineSimMethod(GameBase, applyRadialImpulse, void, (Point3F origin, F32 radius, F32 magnitude), , 5, 5,
                "Pushes the object away from @a origin with an impulse of @a magnitude, at full strength "
                "within @a radius and weaker beyond it; only physics shapes and debris respond.")
{
   object->applyRadialImpulse(origin, radius, magnitude);
}

DefineSimMethod(GameBase, getDataBlock, S32, (), , 2, 2,
                "Returns the id of the object's datablock, 0 when it has none.")
{
   return object->getDataBlock() ? S32(object->getDataBlock()->getId()) : 0;
}

DefineSimMethod(GameBase, setDataBlock, bool, (GameBaseData * data), , 3, 3,
                "Gives the object the datablock @a data; a registered object raises onNewDataBlock.\n@return "
                "false when @a data names no GameBaseData or the object refuses it.")
{
   // The null test comes first, so assignDataBlock is never called without a datablock; its own
   // answer becomes the script's result.
   return data && object->assignDataBlock(data);
}
