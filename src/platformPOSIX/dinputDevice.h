#pragma once

// DInputDevice: one device of the DirectInput layer (keyboard, mouse or game controller). It builds
// the table of the device's objects and the matching data format, acquires and releases the
// device, reads it every frame (buffered or by polling its whole state), turns changes into device
// input events, drives a constant-force rumble effect on joysticks and lists a joystick's axes.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "dinput.h"

class DInputDevice
{
public:
   /// Kinds of device.
   enum Kind : U8
   {
      UnknownKind = 0,
      MouseKind = 1,
      KeyboardKind = 2,
      JoystickKind = 3,
   };

   /// One object of the device: its input type and code and its value range.
   struct DeviceObjectInfo
   {
      S32 type = 0;
      S32 code = 0;
      S32 minimum = S32(0x80000000);
      S32 maximum = 0x7FFFFFFF;
   };

   /// Takes the kind's next instance number.
   explicit DInputDevice(const DInput::DeviceInstance& instance);
   ~DInputDevice();
   DInputDevice(const DInputDevice&) = delete;
   DInputDevice& operator=(const DInputDevice&) = delete;

   /// Sets the per-kind instance counters back to 0 (before an enumeration).
   static void resetCounters();

   bool create(DInput::Interface* directInput);
   bool acquire();
   bool unacquire();
   /// Reads the device once; false when it is not acquired or the read failed.
   bool process();
   void rumbleJoystick(F32 x, F32 y);
   /// The joystick's axis count and a letter per axis, tab-separated; empty for other devices.
   String joystickAxesText() const;

   const char* name() const { return mName; }
   U8 kind() const { return mKind; }
   U8 instanceNumber() const { return mInstanceNumber; }
   bool isAcquired() const { return mAcquired; }
   bool isPolled() const { return mCapabilities.flags & DInput::CapPolled; }
   const Vector<DeviceObjectInfo>& objectInfos() const { return mObjectInfo; }

private:
   bool enumerateObjects();
   bool processAsync();
   bool processPolled();
   /// Posts the events of one object's change; false for objects that make none.
   bool buildEvent(U32 index, S32 value, S32 oldValue);
   void postEvent(U32 objectType, U32 code, U32 action, F32 value);
   void buildHatEvents(U32 hat, U32 value, U32 oldValue);
   /// Handles a failed read: lost input acquires again. Prints the other failures.
   void readFailed(DInput::Result result, bool polled);

   char mName[29] = {};
   DInput::Device* mDevice = nullptr;
   DInput::DeviceInstance mInstance;
   DInput::Capabilities mCapabilities;
   U8 mKind = UnknownKind;
   U8 mInstanceNumber = 0;
   bool mAcquired = false;
   DInput::Effect* mEffect = nullptr;
   U32 mForceFeedbackAxisCount = 0;
   U32 mForceFeedbackAxes[2] = {0, 0};
   Vector<DInput::ObjectInstance> mObjectInstances;
   Vector<DInput::ObjectFormat> mObjectFormats;
   Vector<DeviceObjectInfo> mObjectInfo;
   Vector<U8> mStateBuffers[2];
   /// The buffer read last (0 or 1), -1 before the first read after acquisition.
   S32 mPreviousState = -1;
   U32 mDataSize = 0;
   U32 mObjectCount = 0;
   U32 mLastHatValue = 0xFFFFFFFF;
};
