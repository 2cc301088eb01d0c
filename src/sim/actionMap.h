#pragma once

// ActionMap: binds input events to script. A key, mouse button, axis or hat of a device, with a set
// of modifier keys, is bound either to a script function (or a method of an object) that receives
// the event's value, or to a pair of script commands run on press and on release. Maps are pushed
// onto the stack "ActiveActionMapSet", whose bottom map is the global map. A handled press is
// remembered in one release table shared by all maps, so the matching release reaches the same
// binding whatever changed in between. Bound objects are held weakly: a deleted object is never
// called.
//
// The static operations name and parse devices, keys and modifiers ("joystick1", "pagedown",
// "shift-ctrl ", "ctrl-alt delete") in both directions; they are the platform's input names
// (inputNames.h), which the menus and the input devices read as well.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/input/inputEvent.h"
#include "platform/input/inputNames.h"

class Stream;

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ActionMap);

   enum BindingFlags : U32
   {
      Ranged = 0x01,
      HasScale = 0x02,
      HasDeadZone = 0x04,
      Inverted = 0x08,
      NonLinear = 0x10,
      BindCmd = 0x20,
   };

   struct BindingNode
   {
      U32 modifiers = 0;
      U32 action = 0;
      U32 flags = 0;
      F32 deadZoneBegin = 0.0f;
      F32 deadZoneEnd = 0.0f;
      F32 scaleFactor = 1.0f;
      /// Set for an object binding, even after the object is gone.
      bool hasObject = false;
      SimObjectPtr<SimObject> object;
      StringTableEntry consoleFunction = nullptr;
      String makeConsoleCommand;
      String breakConsoleCommand;
   };

   struct DeviceBindings
   {
      U32 deviceType = 0;
      U32 deviceInst = 0;
      Vector<BindingNode> nodeMap;
   };

   ActionMap();
   ~ActionMap() override;

   bool onAdd() override;

   /// bind and bindObj: device, descriptor, then the command alone (argc 3) or flags, the dead
   /// zone with D, the scale with S, and the command.
   bool processBind(U32 argc, const char** argv, SimObject* object);
   bool processBindCmd(const char* device, const char* action, const char* makeCmd, const char* breakCmd);
   /// False only when a text does not parse.
   bool unbindBinding(const char* device, const char* action, SimObject* object);

   /// The node of the device, modifiers, code (and object, when given), made when missing.
   BindingNode* obtainBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object);
   const BindingNode* findBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const;
   void removeBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action, SimObject* object);
   bool hasBinding(U32 deviceType, U32 deviceInst, U32 modifiers, U32 action) const;

   /// Device and descriptor of every binding that calls the command, tab-separated.
   String getBinding(const char* command) const;
   String getCommand(const char* device, const char* action) const;
   /// Null (after printing the error) when the event does not parse or is not bound.
   const BindingNode* findBindingOrComplain(const char* device, const char* action) const;

   /// Writes the map as an input-map script into the file (appended when asked), or lists its
   /// binding lines on the console when there is no file name.
   void save(const char* fileName, bool append);

   const Vector<DeviceBindings*>& deviceMaps() const { return mDeviceMaps; }

   static bool processEvent(ActionMap* map, const InputEvent& event);
   static bool dispatchToGlobal(const InputEvent& event);
   static bool dispatchToStack(const InputEvent& event);
   /// Fires every remembered release, the last one first, with the value 0.
   static void releaseAllHeld();
   /// The bottom map of the active stack, or null.
   static ActionMap* getGlobalMap();
   /// Number of remembered releases.
   static U32 heldReleaseCount();

   static bool parseDeviceName(const char* text, U32* deviceType, U32* deviceInst)
   {
      return InputNames::parseDeviceName(text, deviceType, deviceInst);
   }
   static bool getDeviceName(U32 deviceType, U32 deviceInst, char* buffer)
   {
      return InputNames::getDeviceName(deviceType, deviceInst, buffer);
   }
   static bool parseEventDescriptor(const char* text, EventDescriptor* descriptor)
   {
      return InputNames::parseEventDescriptor(text, descriptor);
   }
   static bool getKeyString(U32 action, String* text) { return InputNames::getKeyString(action, text); }
   static const char* formatModifiers(U32 modifiers) { return InputNames::formatModifiers(modifiers); }
   static String describeEvent(const InputEvent& event) { return InputNames::describeEvent(event); }
   static U32 normalizeModifiers(U32 modifiers) { return InputNames::normalizeModifiers(modifiers); }

private:
   struct ReleaseEntry
   {
      U32 deviceType = 0;
      U32 deviceInst = 0;
      U32 objInst = 0;
      bool hasObject = false;
      SimObjectPtr<SimObject> object;
      StringTableEntry consoleFunction = nullptr;
      String breakConsoleCommand;
      U32 flags = 0;
      F32 deadZoneBegin = 0.0f;
      F32 deadZoneEnd = 0.0f;
      F32 scaleFactor = 1.0f;
   };

   const DeviceBindings* findDeviceMap(U32 deviceType, U32 deviceInst) const;
   bool processMake(const InputEvent& event);
   bool processMove(const InputEvent& event);
   static bool processBreak(const InputEvent& event);
   static void enterRelease(const InputEvent& event, const BindingNode& node);
   static void fireRelease(U32 index, F32 value);
   /// The binding line of a node, or false when its key has no name.
   bool bindingLine(const char* deviceName, const BindingNode& node, bool forFile, String* line) const;

   static Vector<ReleaseEntry> smReleaseTable;

   Vector<DeviceBindings*> mDeviceMaps;
};
