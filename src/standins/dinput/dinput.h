#pragma once

// The device layer the engine's DirectInput code talks to, over SDL2. The attached devices are a
// keyboard and a mouse (which give no data: the window's messages carry them) and every SDL
// joystick that is not a game controller; game controllers are read through the XInput calls
// (xinput.h). Joysticks are polled devices: their state is read whole, in the layout the caller
// set with its data format. SDL's joysticks start at the first question about them, where one may
// exist (standinSDL.h). Tests attach SDL virtual joysticks.

#include <cstdint>

#include <vector>

namespace DInput
{
enum Result : std::int32_t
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
enum DeviceType : std::uint32_t
{
   DeviceMouse = 0x12,
   DeviceKeyboard = 0x13,
   DeviceJoystick = 0x14,
   DeviceGamepad = 0x15,
};

/// Enumeration classes.
enum DeviceClass : std::uint32_t
{
   ClassGameController = 4,
   ClassKeyboard = DeviceKeyboard,
   ClassMouse = DeviceMouse,
};

/// Capability flags.
enum CapabilityFlags : std::uint32_t
{
   CapPolled = 0x02,
   CapForceFeedback = 0x100,
};

struct DeviceInstance
{
   /// Identifies the device for CreateDevice.
   std::uint32_t instanceGuid = 0;
   char productName[260] = {};
   std::uint32_t deviceType = 0;
};

struct Capabilities
{
   std::uint32_t flags = 0;
   std::uint32_t axes = 0;
   std::uint32_t buttons = 0;
   std::uint32_t povs = 0;
};

/// The kind of an object, as its type identifier says.
enum ObjectGuid : std::uint32_t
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

enum ObjectFlags : std::uint32_t
{
   /// The axis reports a maximum force (it drives force feedback).
   ObjectForceFeedbackActuator = 0x01000000,
};

struct ObjectInstance
{
   ObjectGuid guid = GuidUnknown;
   /// Identifies the object for GetProperty; for a key the scan code is its instance number.
   std::uint32_t id = 0;
   std::uint32_t instance = 0;
   std::uint32_t flags = 0;
};

/// Where one object's value goes in the state block.
struct ObjectFormat
{
   ObjectGuid guid = GuidUnknown;
   std::uint32_t offset = 0;
   std::uint32_t id = 0;
};

struct DataFormat
{
   bool relativeAxes = false;
   std::uint32_t dataSize = 0;
   std::vector<ObjectFormat> objects;
};

/// One buffered input record.
struct DeviceData
{
   std::uint32_t offset = 0;
   std::uint32_t data = 0;
   std::uint32_t timeStamp = 0;
   std::uint32_t sequence = 0;
};

/// A constant-force effect on the device's force-feedback axes.
class Effect
{
public:
   virtual ~Effect() = default;
   /// Sets direction (per axis, -10000 to 10000) and magnitude (0 to 10000) and starts the effect.
   virtual Result setParametersAndStart(const std::int32_t* direction, std::uint32_t axisCount,
                                        std::uint32_t magnitude) = 0;
};

class Device
{
public:
   virtual ~Device() = default;
   virtual Result getCapabilities(Capabilities* capabilities) = 0;
   /// Every object of the device, in the device's order.
   virtual Result enumObjects(std::vector<ObjectInstance>* objects) = 0;
   virtual Result getRange(std::uint32_t objectId, std::int32_t* minimum, std::int32_t* maximum) = 0;
   virtual Result setBufferSize(std::uint32_t records) = 0;
   virtual Result setRelativeAxisMode() = 0;
   virtual Result setAutoCenter(bool on) = 0;
   virtual Result setDataFormat(const DataFormat& format) = 0;
   /// Exclusive or not, foreground or background; the window is the owner's handle.
   virtual Result setCooperativeLevel(void* window, bool exclusive, bool foreground) = 0;
   virtual Result acquire() = 0;
   virtual Result unacquire() = 0;
   virtual Result poll() = 0;
   /// Writes the whole state in the layout of the data format into 'state' (dataSize bytes).
   virtual Result getDeviceState(std::uint32_t size, void* state) = 0;
   /// Takes up to *count buffered records; *count becomes the number taken.
   virtual Result getDeviceData(DeviceData* records, std::uint32_t* count) = 0;
   /// A constant-force effect on the axes at these state offsets; null with an error result when the
   /// device has no force feedback.
   virtual Result createConstantForce(const std::uint32_t* axisOffsets, std::uint32_t axisCount,
                                      Effect** effect) = 0;
};

class Interface
{
public:
   virtual ~Interface() = default;
   /// The attached devices of a class, in order.
   virtual Result enumDevices(std::uint32_t deviceClass, std::vector<DeviceInstance>* devices) = 0;
   virtual Result createDevice(std::uint32_t instanceGuid, Device** device) = 0;
};

/// The device layer; null with Failed when SDL's joysticks cannot start.
Result directInput8Create(Interface** result);
} // namespace DInput
