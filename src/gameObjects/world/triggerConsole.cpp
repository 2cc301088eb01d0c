// The script face of Trigger and TriggerData: fields, "$Trigger::renderTriggers", the occupant
// methods, exports and callbacks.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/objectPointerType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/trigger.h"
#include "gameObjects/world/triggerPolyhedron.h"

IMPLEMENT_CO_DATABLOCK_V1(TriggerData);
IMPLEMENT_CO_NETOBJECT_V1(Trigger);
SIM_REF_TYPE(TriggerData);
SIM_REF_TYPE(Trigger);
DefineSimCreateExport(TriggerData);
DefineSimCreateExport(Trigger);
ConsoleDocClass(
    TriggerData,
    "@brief The datablock of Trigger: the re-test period and the enter, tick and leave callbacks.\n");
ConsoleDocClass(
    Trigger,
    "@brief A volume that tells its datablock and its commands when objects enter it, stay in it and "
    "leave it.\n");

OBJECT_POINTER_CONSOLE_TYPE(TriggerData)
OBJECT_POINTER_CONSOLE_TYPE(Trigger)

namespace
{
// These signatures must match what is called through the slots below. Hosts receive object
// pointers, while the script route in the invoke methods passes ids as text, so a changed
// parameter has to be carried through both routes.
typedef void (*TriggerIdHost)(SimObject* trigger, U32 objectId);
typedef void (*TriggerObjectHost)(SimObject* data, SimObject* trigger, SimObject* object);
typedef void (*TriggerTickHost)(SimObject* data, SimObject* trigger);

// A null object becomes "0", so a script callback gets an id argument in that position even when
// there is no object.
const char* idText(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
} // namespace

// Prototypes keep their spacing: they are part of the documented callbacks.
// clang-format off
DefineSimCallbackSlot(Trigger, onAdd, TriggerIdHost, ( U32 objectId ), "");
DefineSimCallbackSlot(Trigger, onRemove, TriggerIdHost, ( U32 objectId ), "");
// The prototype names Trigger and GameBase, but the host type takes SimObject pointers; the invoke
// method passes GameBase pointers, which convert upward without a cast.
DefineSimCallbackSlot(TriggerData, onEnterTrigger, TriggerObjectHost, ( Trigger* trigger, GameBase* obj ), "");
DefineSimCallbackSlot(TriggerData, onTickTrigger, TriggerTickHost, ( Trigger* trigger ), "");
DefineSimCallbackSlot(TriggerData, onLeaveTrigger, TriggerObjectHost, ( Trigger* trigger, GameBase* obj ), "");
// clang-format on

void TriggerData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TriggerData);
   beginFieldGroup("Callbacks");
   // The field writes straight into tickPeriodMS with no accessor, so a new value marks nothing
   // dirty here.
   registerField(
       "tickPeriodMS", TypeS32, Offset(tickPeriodMS, TriggerData),
       "Milliseconds between re-tests and onTickTrigger calls while at least one object is inside.");
   registerField("clientSide", TypeBool, Offset(isClientSide, TriggerData),
                 "Run the tests and callbacks only on clients.");
   endFieldGroup("Callbacks");
   Parent::initPersistFields();
}

// Exactly one route can run: a host function in the slot takes the call and the script method is
// then skipped. The test for a registered object guards the script route alone, so a host may be
// called for a datablock that is not yet added.
void TriggerData::invokeScriptOnEnterTrigger(GameBase* trigger, GameBase* object)
{
   if (cbTriggerData_onEnterTrigger)
      cbTriggerData_onEnterTrigger(this, trigger, object);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onEnterTrigger", idText(trigger), idText(object));
}

// Takes the same two routes as the enter callback, but passes just the trigger: a tick concerns
// the volume as a whole, not one occupant.
void TriggerData::invokeScriptOnTickTrigger(GameBase* trigger)
{
   if (cbTriggerData_onTickTrigger)
      cbTriggerData_onTickTrigger(this, trigger);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onTickTrigger", idText(trigger));
}

// The argument order, trigger first and then the leaving object, is the same on both routes and
// has to stay so for handlers shared with onEnterTrigger.
void TriggerData::invokeScriptOnLeaveTrigger(GameBase* trigger, GameBase* object)
{
   if (cbTriggerData_onLeaveTrigger)
      cbTriggerData_onLeaveTrigger(this, trigger, object);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onLeaveTrigger", idText(trigger), idText(object));
}

// Runs as the field's set hook, before the new text is stored. Returning true lets the console do
// the normal write into mEnterCommand; returning false would drop the assignment.
bool Trigger::setEnterCommand(void* object, void*, const char*, const char*)
{
   // The console hands over the object as void*. It is cast to ConsoleObject first and then down
   // to Trigger, so that the compiler applies the right base offset; a direct cast from void* to
   // Trigger would skip that adjustment.
   static_cast<Trigger*>(static_cast<ConsoleObject*>(object))->markDirtyBits(EnterCmdMask);
   return true;
}

bool Trigger::setLeaveCommand(void* object, void*, const char*, const char*)
{
   // Each command has its own mask bit, so changing the leave command does not mark the enter or
   // tick command as changed.
   static_cast<Trigger*>(static_cast<ConsoleObject*>(object))->markDirtyBits(LeaveCmdMask);
   return true;
}

bool Trigger::setTickCommand(void* object, void*, const char*, const char*)
{
   static_cast<Trigger*>(static_cast<ConsoleObject*>(object))->markDirtyBits(TickCmdMask);
   return true;
}

void Trigger::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Trigger);
   // The custom console type makes scripts see the whole point, plane and edge structure as one
   // string of twelve numbers, converted by TriggerPolyhedron::parse and format.
   registerField("polyhedron", TypeTriggerPolyhedron, Offset(mPolyhedron, Trigger),
                 "The volume: a corner point and three edge vectors, in object space before scale.");
   // The offset still names the real member, because the hook just marks the change and the
   // default getter reads the value from there.
   registerFieldWithAccessors("enterCommand", TypeCommand, Offset(mEnterCommand, Trigger), setEnterCommand,
                              defaultFieldGetFn,
                              "Script run when an object enters; %obj holds the object's id.");
   registerFieldWithAccessors("leaveCommand", TypeCommand, Offset(mLeaveCommand, Trigger), setLeaveCommand,
                              defaultFieldGetFn,
                              "Script run when an object leaves; %obj holds the object's id.");
   registerFieldWithAccessors("tickCommand", TypeCommand, Offset(mTickCommand, Trigger), setTickCommand,
                              defaultFieldGetFn, "Script run at every re-test while objects were inside.");
   Parent::initPersistFields();
}

void Trigger::consoleInit()
{
   // The variable is bound to the static member itself, so a script assignment takes effect for
   // all triggers at once, with no setter in between.
   Con::bindTypedVariable("Trigger::renderTriggers", TypeBool, &smRenderTriggers,
                          "Draws every trigger's volume, not only the ones selected in an editor.");
}

// A host function receives objectId as given by the caller; the script method receives this
// trigger's own id string.
void Trigger::invokeScriptOnAdd(U32 objectId)
{
   if (cbTrigger_onAdd)
      cbTrigger_onAdd(this, objectId);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onAdd", getIdString());
}

// The script route needs the trigger to be still registered, so this has to be called before the
// object is taken out of the simulation.
void Trigger::invokeScriptOnRemove(U32 objectId)
{
   if (cbTrigger_onRemove)
      cbTrigger_onRemove(this, objectId);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onRemove", getIdString());
}

DefineSimMethod(Trigger, getNumObjects, S32, (), , 0, 0, "@brief The number of objects inside the trigger.\n")
{
   return object->getNumObjects();
}

DefineSimMethod(Trigger, getObject, S32, (S32 index), , 3, 3,
                "@brief The id of the object inside at index, or -1 when index is out of range.\n")
{
   // The index is passed on unchecked; the null test below turns a missing occupant into the
   // script result.
   GameBase* occupant = object->getObject(index);
   // Scripts cannot hold a pointer, so the id is returned. -1 is used for no occupant, which keeps
   // it apart from the index 0 a loop starts with.
   return occupant ? S32(occupant->getId()) : -1;
}
