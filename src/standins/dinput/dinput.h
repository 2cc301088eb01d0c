#pragma once

// The device layer the engine's DirectInput code talks to, over SDL2. The attached devices are a
// keyboard and a mouse (which give no data: the window's messages carry them) and every SDL
// joystick that is not a game controller; game controllers are read through the XInput calls
// (xinput.h). Joysticks are polled devices: their state is read whole, in the layout the caller
// set with its data format. Tests attach SDL virtual joysticks.

#include "platform/types.h"

#include <vector>

namespace DInput
{
enum Result : S32
{
   Ok = 0,
   /// Acquire on an acquired device; GetDeviceData whose buffer overflowed (records still given).
   AlreadyAcquired = 1,
   BufferOverflow = 2,
   NotAcquired = -1,
   InputLost = -2,
   InvalidParam = -3,
   OtherAppHasPriority = -4,
   NotInitialized = -5,
   DataPending = -6,
   Unsupported = -7,
   Failed = -8,
};

/// Device types, in the system's numbering.
enum DeviceType : U32
{
   DeviceMouse = 0x12,
   DeviceKeyboard = 0x13,
   DeviceJoystick = 0x14,
   DeviceGamepad = 0x15,
};

/// Enumeration classes.
enum DeviceClass : U32
{
   ClassGameController = 4,
   ClassKeyboard = DeviceKeyboard,
   ClassMouse = DeviceMouse,
};

/// Capability flags.
enum CapabilityFlags : U32
{
   CapPolled = 0x02,
   CapForceFeedback = 0x100,
};

struct DeviceInstance
{
   /// Identifies the device for CreateDevice.
   U32 instanceGuid = 0;
   char productName[260] = {};
   U32 deviceType = 0;
};

struct Capabilities
{
   U32 flags = 0;
   U32 axes = 0;
   U32 buttons = 0;
   U32 povs = 0;
};

/// The kind of an object, as its type identifier says.
enum ObjectGuid : U32
{
   GuidUnknown = 0,
   GuidXAxis,
   GuidYAxis,
   GuidZAxis,
   GuidRxAxis,
   GuidRyAxis,
   GuidRzAxis,
   GuidSlider,
   GuidButton,
   GuidKey,
   GuidPov,
};

enum ObjectFlags : U32
{
   /// The axis reports a maximum force (it drives force feedback).
   ObjectForceFeedbackActuator = 0x01000000,
};

struct ObjectInstance
{
   ObjectGuid guid = GuidUnknown;
   /// Identifies the object for GetProperty; for a key the scan code is its instance number.
   U32 id = 0;
   U32 instance = 0;
   U32 flags = 0;
};

/// Where one object's value goes in the state block.
struct ObjectFormat
{
   ObjectGuid guid = GuidUnknown;
   U32 offset = 0;
   U32 id = 0;
};

struct DataFormat
{
   bool relativeAxes = false;
   U32 dataSize = 0;
   std::vector<ObjectFormat> objects;
};

/// One buffered input record.
struct DeviceData
{
   U32 offset = 0;
   U32 data = 0;
   U32 timeStamp = 0;
   U32 sequence = 0;
};

/// A constant-force effect on the device's force-feedback axes.
class Effect
{
public:
   virtual ~Effect() = default;
   /// Sets direction (per axis, -10000 to 10000) and magnitude (0 to 10000) and starts the effect.
   virtual Result setParametersAndStart(const S32* direction, U32 axisCount, U32 magnitude) = 0;
};

class Device
{
public:
   virtual ~Device() = default;
   virtual Result getCapabilities(Capabilities* capabilities) = 0;
   /// Every object of the device, in the device's order.
   virtual Result enumObjects(std::vector<ObjectInstance>* objects) = 0;
   virtual Result getRange(U32 objectId, S32* minimum, S32* maximum) = 0;
   virtual Result setBufferSize(U32 records) = 0;
   virtual Result setRelativeAxisMode() = 0;
   virtual Result setAutoCenter(bool on) = 0;
   virtual Result setDataFormat(const DataFormat& format) = 0;
   /// Exclusive or not, foreground or background; the window is the owner's handle.
   virtual Result setCooperativeLevel(void* window, bool exclusive, bool foreground) = 0;
   virtual Result acquire() = 0;
   virtual Result unacquire() = 0;
   virtual Result poll() = 0;
   /// Writes the whole state in the layout of the data format into 'state' (dataSize bytes).
   virtual Result getDeviceState(U32 size, void* state) = 0;
   /// Takes up to *count buffered records; *count becomes the number taken.
   virtual Result getDeviceData(DeviceData* records, U32* count) = 0;
   /// A constant-force effect on the axes at these state offsets; null with an error result when the
   /// device has no force feedback.
   virtual Result createConstantForce(const U32* axisOffsets, U32 axisCount, Effect** effect) = 0;
};

class Interface
{
public:
   virtual ~Interface() = default;
   /// The attached devices of a class, in order.
   virtual Result enumDevices(U32 deviceClass, std::vector<DeviceInstance>* devices) = 0;
   virtual Result createDevice(U32 instanceGuid, Device** device) = 0;
};

/// The device layer; null with Failed when SDL's joysticks cannot start.
Result directInput8Create(Interface** result);
} // namespace DInput
