// DInputDevice over a scripted device: the creation steps and their failures, the buffered read
// (records, overflow, hats), the failed reads of both kinds and the acquisition results. SDL's
// joysticks, which the manager's tests attach, are polled and never fail a read.

#include "platformPOSIX/dinputDevice.h"

#include "console/consoleTestSupport.h"
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace DInput;

/// A device whose objects, results and buffered records the test sets.
class ScriptedDevice : public Device
{
public:
   Capabilities capabilities;
   std::vector<ObjectInstance> objects;
   // These results start as Ok, so a test sets just the one it wants refused and the other steps
   // go through.
   Result capabilitiesResult = Ok, formatResult = Ok, bufferResult = Ok, relativeResult = Ok;
   Result acquireResult = Ok, unacquireResult = Ok, stateResult = Ok;
   /// Each polled read takes the next state; an empty queue reads all zeros.
   std::deque<std::vector<U8>> states;
   /// Each read takes the next batch with its result; an empty queue reads no records.
   std::deque<std::pair<Result, std::vector<DeviceData>>> reads;
   U32 bufferSize = 0;
   U32 formatSize = 0;
   // One entry per call, so comparing the whole list also checks how often the level was set.
   std::vector<std::string> cooperation;
   std::vector<bool> autoCenter;
   U32 acquires = 0;

   Result getCapabilities(Capabilities* out) override
   {
      *out = capabilities;
      // The output is filled even when the result is a failure, so the caller has to go by the
      // result and not by what it finds in the structure.
      return capabilitiesResult;
   }
   Result enumObjects(std::vector<ObjectInstance>* out) override
   {
      *out = objects;
      return Ok;
   }
   Result getRange(std::uint32_t, std::int32_t* minimum, std::int32_t* maximum) override
   {
      *minimum = 0;
      *maximum = 65535;
      // The range 0 to 65535 is written for every object and also beside a failing result. A
      // caller that ignored the result would scale with these numbers, which a test can then see
      // in the posted value.
      return rangeResult;
   }
   Result rangeResult = Ok;
   Result setBufferSize(std::uint32_t size) override
   {
      bufferSize = size;
      return bufferResult;
   }
   Result setRelativeAxisMode() override { return relativeResult; }
   Result setAutoCenter(bool on) override
   {
      autoCenter.push_back(on);
      return Ok;
   }
   Result setDataFormat(const DataFormat& format) override
   {
      formatSize = format.dataSize;
      return formatResult;
   }
   Result setCooperativeLevel(void*, bool exclusive, bool foreground) override
   {
      cooperation.push_back(std::string(exclusive ? "exclusive" : "shared") + " " +
                            (foreground ? "foreground" : "background"));
      return Ok;
   }
   Result acquire() override
   {
      acquires++;
      return acquireResult;
   }
   Result unacquire() override { return unacquireResult; }
   Result poll() override { return Ok; }
   Result getDeviceState(std::uint32_t size, void* state) override
   {
      // Zeroed first, so an empty queue or a state shorter than the caller's block reads as zeros
      // for the rest. The copy is bounded by the smaller of the two sizes, and a state is used up
      // even if stateResult is a failure.
      std::memset(state, 0, size);
      if (!states.empty())
      {
         std::memcpy(state, states.front().data(), std::min<std::size_t>(size, states.front().size()));
         states.pop_front();
      }
      return stateResult;
   }
   Result getDeviceData(DeviceData* records, std::uint32_t* count) override
   {
      // An empty queue answers Ok with no records, which is what lets a caller that reads until
      // nothing is left come to an end.
      if (reads.empty())
      {
         *count = 0;
         return Ok;
      }
      // The binding holds a copy of the pair, so batch stays valid after pop_front destroys the
      // queue's element.
      auto [result, batch] = reads.front();
      reads.pop_front();
      *count = U32(batch.size());
      // The capacity passed in through count is not consulted, so a scripted batch must be no
      // longer than the caller's array. The records are delivered whatever the result is, as an
      // overflow needs.
      for (U32 i = 0; i < batch.size(); i++)
         records[i] = batch[i];
      return result;
   }
   Result createConstantForce(const std::uint32_t*, std::uint32_t axisCount, Effect** effect) override
   {
      // Noted before the result is decided, so the axis count is known for a refused effect too. A
      // refused effect comes back as null.
      effectAxes = axisCount;
      *effect = effectResult == Ok ? new ScriptedEffect(*this) : nullptr;
      return effectResult;
   }

   /// The effect's start answers startResult and records what it was given.
   class ScriptedEffect : public Effect
   {
   public:
      // The effect keeps a reference to the device that made it and writes into its list, so it
      // must not be started once that device is gone.
      explicit ScriptedEffect(ScriptedDevice& owner) : mOwner(owner) {}
      Result setParametersAndStart(const std::int32_t* direction, std::uint32_t axisCount,
                                   std::uint32_t magnitude) override
      {
         // A direction is read only if the axis count covers it, since the array may hold fewer
         // than two entries; an absent axis is written as 0. One axis at 5000 gives "5000,0 5000".
         // The entry is added before startResult is returned, so refused starts are recorded as
         // well.
         mOwner.started.push_back(std::to_string(axisCount > 0 ? direction[0] : 0) + "," +
                                  std::to_string(axisCount > 1 ? direction[1] : 0) + " " +
                                  std::to_string(magnitude));
         return mOwner.startResult;
      }

   private:
      ScriptedDevice& mOwner;
   };
   // Unlike the other results this one starts as a refusal: a scripted device has no force
   // feedback until a test sets Ok.
   Result effectResult = Unsupported, startResult = Ok;
   U32 effectAxes = 0;
   /// "x,y magnitude" of every start.
   std::vector<std::string> started;
};

/// Hands out one scripted device, or fails to.
class ScriptedInterface : public Interface
{
public:
   // Owned here until createDevice hands it out and leaves null, which the destructor may delete
   // harmlessly. A test that wants a second device from the same interface has to put a new one
   // here first.
   ScriptedDevice* device = new ScriptedDevice;
   bool createFails = false;
   ~ScriptedInterface() override { delete device; }
   /// The device to hand out with these capabilities and objects, named from the first instance.
   ScriptedDevice& scripted(const Capabilities& capabilities, const std::vector<ObjectInstance>& objects)
   {
      // Tests that loop over cases make one device per case within a single SetUp. Without this
      // reset the second case would get joystick1 and its expected lines would not match.
      DInputDevice::resetCounters();
      device->capabilities = capabilities;
      device->objects = objects;
      // Handing the device over moves the pointer and not the object, so a test can go on
      // scripting results and records through this reference after create.
      return *device;
   }
   Result enumDevices(std::uint32_t, std::vector<DeviceInstance>*) override { return Ok; }
   Result createDevice(std::uint32_t, Device** out) override
   {
      // On this path the device stays with the interface, whose destructor then frees it.
      if (createFails)
         return Failed;
      *out = device;
      device = nullptr; // the DInputDevice owns it now
      return Ok;
   }
};

DeviceInstance instanceOf(U32 deviceType)
{
   DeviceInstance instance;
   instance.deviceType = deviceType;
   return instance;
}

// Flags and instance keep their defaults; tests that need an actuator or a scan code set them on
// the returned object.
ObjectInstance objectOf(ObjectGuid guid, U32 id)
{
   ObjectInstance object;
   object.guid = guid;
   object.id = id;
   return object;
}

class DInputDeviceTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      // bufferedJoystick does not reset the counters itself, so its device is named joystick0
      // because of this call.
      DInputDevice::resetCounters();
      Input::inputEventSignal().insertByOrder(this, &DInputDeviceTest::record);
   }
   // The signal is reached without a fixture object and outlasts the test, so a delegate left
   // behind would call into a destroyed fixture.
   void TearDown() override { Input::inputEventSignal().removeDelegate(this, &DInputDeviceTest::record); }
   void record(U32, F32 value, U16, U16 objType, U16, U16 code, U8 action, U8)
   {
      // The text is type, code, action and value. std::to_string prints six decimals, so a pressed
      // button reads "2:256:1:1.000000".
      mEvents.push_back(std::to_string(objType) + ":" + std::to_string(code) + ":" + std::to_string(action) +
                        ":" + std::to_string(value));
   }
   /// The lines printed so far, as "level text".
   std::vector<std::string> lines()
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         texts.push_back(std::to_string(line.level) + " " + line.text);
      // Cleared on each call, so a test sees every line once and a later call returns just what
      // was printed in between.
      mCapture.clear();
      return texts;
   }

   /// A buffered device with a button, an X axis and a hat, created and acquired.
   DInputDevice& bufferedJoystick(ScriptedInterface& directInput)
   {
      // Works on the device already in the interface, so results a test has set beforehand, such
      // as a refused range, still apply. The reference is taken before create leaves
      // directInput.device null.
      ScriptedDevice& device = *directInput.device;
      // The flags come first, then the numbers of axes, buttons and hats. With no flag set the
      // device is read through its buffer and not polled.
      device.capabilities = Capabilities{0, 1, 1, 1};
      device.objects = {objectOf(GuidButton, 1), objectOf(GuidXAxis, 2), objectOf(GuidPov, 3)};
      mDevice = std::make_unique<DInputDevice>(instanceOf(DeviceJoystick));
      EXPECT_TRUE(mDevice->create(&directInput));
      EXPECT_TRUE(mDevice->acquire());
      // Drops the lines of creation and acquisition, so lines() starts with what the test itself
      // causes.
      mCapture.clear();
      return *mDevice;
   }

   std::vector<std::string> mEvents;
   ConsoleTest::LevelCapture mCapture;
   std::unique_ptr<DInputDevice> mDevice;
};

const std::string kAsyncOverflow =
    "DInputDevice::processAsync -- joystick0 input device's event buffer overflowed!";
} // namespace

TEST_F(DInputDeviceTest, CreationStopsAtTheFirstRefusedStep)
{
   struct Case
   {
      const char* refused;
      U32 deviceType;
      std::vector<std::string> lines;
   } cases[] = {
       {"create", DeviceJoystick, {"0   CreateDevice failed for the joystick0 input device!"}},
       {"capabilities",
        DeviceJoystick,
        {"2   Failed to get the capabilities of the joystick0 input device."}},
       {"format", DeviceJoystick, {"2   Failed to set the data format for the joystick0 input device."}},
       {"buffer",
        DeviceJoystick,
        {"2   Failed to set the buffer size property for the joystick0 input device."}},
       {"relative", DeviceMouse, {"2   Failed to set relative axis mode for the mouse0 input device."}},
       {"nothing", DeviceMouse, {"0    mouse0 input device created."}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.refused);
      ScriptedInterface directInput;
      ScriptedDevice& device =
          directInput.scripted(Capabilities{0, 2, 0, 0}, {objectOf(GuidXAxis, 1), objectOf(GuidYAxis, 2)});
      std::string refused = c.refused;
      // At most one step is refused per case. "nothing" matches none of these names, so that case
      // runs through every step and create has to succeed.
      directInput.createFails = refused == "create";
      device.capabilitiesResult = refused == "capabilities" ? Failed : Ok;
      device.formatResult = refused == "format" ? InvalidParam : Ok;
      device.bufferResult = refused == "buffer" ? InvalidParam : Ok;
      device.relativeResult = refused == "relative" ? Unsupported : Ok;
      DInputDevice input(instanceOf(c.deviceType));
      EXPECT_EQ(input.create(&directInput), refused == "nothing");
      // The whole output is compared, so a creation that went on past the refused step and printed
      // a further line would fail here.
      EXPECT_EQ(lines(), c.lines);
   }
}

// The kind comes from the low byte of the device type, and each kind numbers its own devices.
TEST_F(DInputDeviceTest, DevicesAreNamedByKindAndNumberedPerKind)
{
   // The high bytes differ on purpose: 0x0115 has the low byte 0x15 and counts as a joystick, so
   // it follows joystick0 as joystick1, and 0x0312 with low byte 0x12 becomes mouse1. A gamepad
   // shares the joysticks' kind and numbers, hence joystick2.
   const struct
   {
      U32 deviceType;
      U8 kind;
      const char* name;
   } devices[] = {
       {DeviceMouse, DInputDevice::MouseKind, "mouse0"},
       {DeviceJoystick, DInputDevice::JoystickKind, "joystick0"},
       {0x0115, DInputDevice::JoystickKind, "joystick1"},
       {0x0213, DInputDevice::KeyboardKind, "keyboard0"},
       {0x11, DInputDevice::UnknownKind, "unknown0"},
       {0x0312, DInputDevice::MouseKind, "mouse1"},
       {DeviceGamepad, DInputDevice::JoystickKind, "joystick2"},
   };
   DInputDevice::resetCounters();
   std::vector<std::unique_ptr<DInputDevice>> made;
   for (const auto& d : devices)
   {
      made.push_back(std::make_unique<DInputDevice>(instanceOf(d.deviceType)));
      EXPECT_EQ(made.back()->kind(), d.kind) << d.name;
      EXPECT_STREQ(made.back()->name(), d.name);
   }
   EXPECT_EQ(made[2]->instanceNumber(), 1);
}

// Buffered devices keep 128 records; a mouse's axes post their relative counts whatever their
// range, keys take their codes from their scan codes and post nothing, and only joysticks list
// their axes.
TEST_F(DInputDeviceTest, MouseAndKeyboardObjects)
{
   ScriptedInterface directInput;
   ScriptedDevice& mouse =
       directInput.scripted(Capabilities{0, 1, 1, 0}, {objectOf(GuidXAxis, 1), objectOf(GuidButton, 2)});
   // The axis comes first and lies at offset 0, the button at offset 4. The count -7 travels as an
   // unsigned value and has to come out signed and unscaled, although the scripted range of 0 to
   // 65535 is on offer. In 0x80 bit 7 is set, which means pressed.
   mouse.reads.push_back({Ok, {{0, U32(-7)}, {4, 0x80}}});
   DInputDevice mouseInput(instanceOf(DeviceMouse));
   ASSERT_TRUE(mouseInput.create(&directInput));
   EXPECT_EQ(mouse.bufferSize, 128u);
   ASSERT_TRUE(mouseInput.acquire());
   EXPECT_TRUE(mouseInput.process());
   EXPECT_EQ(mEvents, (std::vector<std::string>{"4:523:3:-7.000000", "2:256:1:1.000000"}));
   EXPECT_EQ(std::string(mouseInput.joystickAxesText().chars()), "");

   mEvents.clear();
   // createDevice left the pointer null, and scripted writes through it, so the second device has
   // to be in place before the next call.
   directInput.device = new ScriptedDevice;
   ObjectInstance key = objectOf(GuidKey, 5);
   // The scan code is carried in the instance; 0x1E has to become KEY_A below.
   key.instance = 0x1E;
   ScriptedDevice& keyboard = directInput.scripted(Capabilities{0, 0, 1, 0}, {key});
   keyboard.reads.push_back({Ok, {{0, 0x80}}});
   DInputDevice keyboardInput(instanceOf(DeviceKeyboard));
   ASSERT_TRUE(keyboardInput.create(&directInput));
   ASSERT_EQ(keyboardInput.objectInfos().size(), 1u);
   EXPECT_EQ(keyboardInput.objectInfos()[0].type, S32(SI_KEY));
   EXPECT_EQ(keyboardInput.objectInfos()[0].code, S32(KEY_A));
   // The scripted device answers a minimum of 0 for any object, so this value shows that a key
   // does not take its range from getRange.
   EXPECT_EQ(keyboardInput.objectInfos()[0].minimum, S32(0x80000000));
   ASSERT_TRUE(keyboardInput.acquire());
   EXPECT_TRUE(keyboardInput.process());
   EXPECT_TRUE(mEvents.empty());
}

// Joysticks are taken exclusively while in the foreground, with auto-centring off until a rumble
// effect drives them; the other devices are shared in the background.
TEST_F(DInputDeviceTest, AcquisitionSetsTheCooperativeLevelByKind)
{
   ScriptedInterface directInput;
   ScriptedDevice& mouse = directInput.scripted(Capabilities{0, 1, 0, 0}, {objectOf(GuidXAxis, 1)});
   DInputDevice mouseInput(instanceOf(DeviceMouse));
   ASSERT_TRUE(mouseInput.create(&directInput));
   ASSERT_TRUE(mouseInput.acquire());
   EXPECT_EQ(mouse.cooperation, std::vector<std::string>{"shared background"});
   // For a mouse the property is not touched at all, neither switched on nor off.
   EXPECT_TRUE(mouse.autoCenter.empty());

   directInput.device = new ScriptedDevice;
   ObjectInstance axis = objectOf(GuidXAxis, 1);
   axis.flags = ObjectForceFeedbackActuator;
   ScriptedDevice& joystick = directInput.scripted(Capabilities{0, 1, 0, 0}, {axis});
   // The rumble below needs both halves: an axis flagged as an actuator and a device that agrees
   // to make the effect.
   joystick.effectResult = Ok;
   DInputDevice joystickInput(instanceOf(DeviceJoystick));
   ASSERT_TRUE(joystickInput.create(&directInput));
   ASSERT_TRUE(joystickInput.acquire());
   EXPECT_EQ(joystick.cooperation, std::vector<std::string>{"exclusive foreground"});
   EXPECT_EQ(joystick.autoCenter, std::vector<bool>{false});
   // Makes the effect, then the device is released and taken again. The list still holds the
   // single false of the first acquire, so the second one made no setAutoCenter call.
   joystickInput.rumbleJoystick(1.0f, 0.0f);
   ASSERT_TRUE(joystickInput.unacquire());
   ASSERT_TRUE(joystickInput.acquire());
   EXPECT_EQ(joystick.autoCenter, std::vector<bool>{false}) << "an effect keeps auto-centring as it is";
}

TEST_F(DInputDeviceTest, TheStateSizeCountsFourBytesPerObjectTheDeviceReports)
{
   // Five buttons and an axis pack into 12 bytes; the state block still spans four bytes for each
   // of the six objects, and a polled device buffers that many bytes.
   ScriptedInterface directInput;
   ScriptedDevice& device = *directInput.device;
   device.capabilities = Capabilities{CapPolled, 1, 5, 0};
   for (U32 i = 0; i < 5; i++)
      device.objects.push_back(objectOf(GuidButton, i));
   device.objects.push_back(objectOf(GuidXAxis, 9));
   DInputDevice input(instanceOf(DeviceJoystick));
   ASSERT_TRUE(input.create(&directInput));
   // Six objects at four bytes each are 24. The buffer size is the same number here, where a
   // device that is not polled would get 128.
   EXPECT_EQ(device.formatSize, 24u);
   EXPECT_EQ(device.bufferSize, 24u);
}

TEST_F(DInputDeviceTest, AxesAreNamedByKindAndUnknownObjectsTakeNoSlot)
{
   // An object of unknown kind first: were it kept, it would take a slot and push the slider out of
   // the seven the capabilities count.
   ScriptedInterface directInput;
   directInput.scripted(Capabilities{0, 7, 0, 0},
                        {objectOf(GuidUnknown, 0), objectOf(GuidXAxis, 1), objectOf(GuidYAxis, 2),
                         objectOf(GuidZAxis, 3), objectOf(GuidRxAxis, 4), objectOf(GuidRyAxis, 5),
                         objectOf(GuidRzAxis, 6), objectOf(GuidSlider, 7)});
   DInputDevice input(instanceOf(DeviceJoystick));
   ASSERT_TRUE(input.create(&directInput));
   // The text starts with the number of axes, and tabs separate the names. The rotation axes Rx,
   // Ry and Rz read R, U and V, and the slider reads S.
   EXPECT_EQ(std::string(input.joystickAxesText().chars()), "7\tX\tY\tZ\tR\tU\tV\tS");
}

TEST_F(DInputDeviceTest, AnAxisWhoseRangeCannotBeReadPostsItsRawValue)
{
   ScriptedInterface directInput;
   ScriptedDevice& device = *directInput.device;
   // Set before bufferedJoystick creates the device, so the refusal is in force whenever the range
   // is asked for.
   device.rangeResult = Unsupported;
   DInputDevice& input = bufferedJoystick(directInput);
   // Offset 4 is the axis. Scaled with the range the scripted device still writes, 1234 would post
   // about -0.96; the raw value shows that the refused result was respected.
   device.reads.push_back({Ok, {{4, 1234}}});
   EXPECT_TRUE(input.process());
   EXPECT_EQ(mEvents, (std::vector<std::string>{"4:523:3:1234.000000"}));
}

TEST_F(DInputDeviceTest, BufferedRecordsBecomeEventsAndHatsFollowTheLastValue)
{
   ScriptedInterface directInput;
   ScriptedDevice& device = *directInput.device;
   DInputDevice& input = bufferedJoystick(directInput);
   // Button at 0, axis at 4, hat at 8; a record at an offset no object has goes to object 0.
   device.reads.push_back(
       {Ok, {{0, 0x80}, {4, 65535}, {8, 0}, {8, 4500}, {8, 9000}, {8, 0xFFFFFFFF}, {77, 0}}});
   EXPECT_TRUE(input.process());
   // Hat values are hundredths of a degree clockwise from up, so 4500 is up-right, and 0xFFFFFFFF
   // is centred. Each record is compared with the one before it, and a direction held in both
   // posts nothing. The record at offset 77 falls to the button, whose cleared bit 7 releases it.
   EXPECT_EQ(mEvents, (std::vector<std::string>{
                          "2:256:1:1.000000", "4:523:3:1.000000", // make, axis at its maximum
                          "3:518:1:1.000000",                     // up
                          "3:521:1:1.000000",                     // up-right: make right only
                          "3:518:2:0.000000",                     // right: break up only
                          "3:521:2:0.000000",                     // centred
                          "2:256:2:0.000000",                     // object 0, bit 7 clear
                      }));
   EXPECT_TRUE(lines().empty());
}

TEST_F(DInputDeviceTest, PolledStatesBecomeEventsOnlyWhereTheyChanged)
{
   // Button at 0, axis (range 0 to 65535) at 4, the first hat at 8 and a second hat at 12.
   ScriptedInterface directInput;
   ScriptedDevice& device = directInput.scripted(
       Capabilities{CapPolled, 1, 1, 2},
       {objectOf(GuidButton, 1), objectOf(GuidXAxis, 2), objectOf(GuidPov, 3), objectOf(GuidPov, 4)});
   DInputDevice input(instanceOf(DeviceJoystick));
   ASSERT_TRUE(input.create(&directInput));
   ASSERT_TRUE(input.acquire());
   struct Poll
   {
      // In the order of the objects, which lie four bytes apart at offsets 0, 4, 8 and 12.
      U32 button, axis, hat, secondHat;
      std::vector<std::string> events;
   };
   // The axis maps 0 to 65535 onto -1 to 1, so 32768 gives 65536/65535 - 1, or 0.000015. The
   // button held and the second hat pointing down in the first poll just become the state that the
   // next poll is compared with. 0xFFFF counts as centred like 0xFFFFFFFF.
   const Poll polls[] = {
       // The first poll has no previous state: only the axis reports, 1/65535 at 32768.
       {0x80, 32768, 0xFFFFFFFF, 18000, {"4:523:3:0.000015"}},
       // The second hat leaving down breaks dpov2; a held button says nothing.
       {0x80, 0, 0xFFFFFFFF, 0xFFFF, {"4:523:3:-1.000000", "3:533:2:0.000000"}},
       {0, 65535, 0xFFFFFFFF, 0xFFFF, {"2:256:2:0.000000", "4:523:3:1.000000"}},
   };
   for (const Poll& poll : polls)
   {
      std::vector<U8> state(16);
      // A button takes one byte of the state, so just the low byte is copied; the axis and the
      // hats take four.
      std::memcpy(&state[0], &poll.button, 1);
      std::memcpy(&state[4], &poll.axis, 4);
      std::memcpy(&state[8], &poll.hat, 4);
      std::memcpy(&state[12], &poll.secondHat, 4);
      device.states.push_back(state);
      // The events are cleared for each poll but the device is kept, because what it reports
      // depends on the state of the poll before.
      mEvents.clear();
      EXPECT_TRUE(input.process());
      EXPECT_EQ(mEvents, poll.events);
   }
}

TEST_F(DInputDeviceTest, ARecordForADeviceWithoutObjectsIsDropped)
{
   // A keyboard that lists no objects has no object 0 to take a record at an unknown offset.
   ScriptedInterface directInput;
   ScriptedDevice& device = directInput.scripted(Capabilities{0, 0, 0, 0}, {});
   device.reads.push_back({Ok, {{0, 0x80}, {4, 1}}});
   DInputDevice input(instanceOf(DeviceKeyboard));
   ASSERT_TRUE(input.create(&directInput));
   ASSERT_TRUE(input.acquire());
   // The read itself succeeded, so process answers true although both of its records were dropped.
   EXPECT_TRUE(input.process());
   EXPECT_TRUE(mEvents.empty());
}

TEST_F(DInputDeviceTest, AnOverflowedBufferIsReportedOncePerReadAndItsRecordsDelivered)
{
   ScriptedInterface directInput;
   ScriptedDevice& device = *directInput.device;
   DInputDevice& input = bufferedJoystick(directInput);
   // One process call takes both batches: an overflow does not end the reading, and each
   // overflowed read prints its own line. The queue is then empty, and the Ok without records ends
   // the call.
   device.reads.push_back({BufferOverflow, {{0, 0x80}}});
   device.reads.push_back({BufferOverflow, {{0, 0}}});
   EXPECT_TRUE(input.process());
   EXPECT_EQ(mEvents, (std::vector<std::string>{"2:256:1:1.000000", "2:256:2:0.000000"}));
   EXPECT_EQ(lines(), (std::vector<std::string>{"2 " + kAsyncOverflow, "2 " + kAsyncOverflow}));
}

TEST_F(DInputDeviceTest, FailedReadsOfBothKinds)
{
   struct Case
   {
      // Decides whether the device gets CapPolled, and with it which of the two scripted results
      // below is met.
      bool polled;
      Result result;
      // NotAcquired leaves the device released. After InputLost it is taken again at once, which
      // succeeds because acquireResult is Ok and prints the "acquired" line.
      bool acquiredAfter;
      std::vector<std::string> lines;
   } cases[] = {
       {false, NotAcquired, false, {}},
       {false, InputLost, true, {"0 joystick0 input device acquired."}},
       {false,
        InvalidParam,
        true,
        {"2 DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the joystick0 input "
         "device!"}},
       // Only a polled read waits for data; a buffered read names no such failure.
       {false, DataPending, true, {}},
       {true,
        DataPending,
        true,
        {"1 DInputDevice::processPolled -- Data not yet available for the joystick0 input device!"}},
       {true,
        NotAcquired,
        false,
        {"2 DInputDevice::processPolled -- GetDeviceState called when joystick0 input device is not "
         "acquired!"}},
       {true, InputLost, true, {"0 joystick0 input device acquired."}},
       {true,
        InvalidParam,
        true,
        {"2 DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on joystick0 input "
         "device!"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.polled ? "polled " : "buffered ") + std::to_string(c.result));
      ScriptedInterface directInput;
      ScriptedDevice& device = directInput.scripted(Capabilities{c.polled ? U32(CapPolled) : 0u, 1, 0, 0},
                                                    {objectOf(GuidXAxis, 1)});
      DInputDevice input(instanceOf(DeviceJoystick));
      ASSERT_TRUE(input.create(&directInput));
      ASSERT_TRUE(input.acquire());
      mCapture.clear();
      // Both kinds of read get the same result, and the device uses the one that fits its kind.
      device.reads.push_back({c.result, {}});
      device.stateResult = c.result;
      // A failed read answers false even where the device has been acquired again; the data of
      // that call is lost.
      EXPECT_FALSE(input.process());
      EXPECT_EQ(input.isAcquired(), c.acquiredAfter);
      EXPECT_EQ(lines(), c.lines);
      if (!c.acquiredAfter)
      {
         // For the buffered device the queue is empty by now, so a read would succeed; false shows
         // that none was made.
         EXPECT_FALSE(input.process()) << "a device that is not acquired is not read";
      }
   }
}

TEST_F(DInputDeviceTest, AcquisitionResults)
{
   struct Case
   {
      // AlreadyAcquired counts as success and prints the same line as Ok. Failed has no text of
      // its own and stands for the results reported as "Unknown error".
      Result result;
      bool acquired;
      std::string line;
   } cases[] = {
       {Ok, true, "0 joystick0 input device acquired."},
       {AlreadyAcquired, true, "0 joystick0 input device acquired."},
       {OtherAppHasPriority, false, "1 joystick0 input device NOT acquired: Other app has priority"},
       {NotInitialized, false, "1 joystick0 input device NOT acquired: Not initialized"},
       {InvalidParam, false, "1 joystick0 input device NOT acquired: Invalid parameter"},
       {Failed, false, "1 joystick0 input device NOT acquired: Unknown error"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.line);
      ScriptedInterface directInput;
      directInput.scripted(Capabilities{0, 1, 0, 0}, {objectOf(GuidXAxis, 1)}).acquireResult = c.result;
      DInputDevice input(instanceOf(DeviceJoystick));
      ASSERT_TRUE(input.create(&directInput));
      // Drops the line that create printed, so the comparison below sees the single line of
      // acquire.
      mCapture.clear();
      EXPECT_EQ(input.acquire(), c.acquired);
      EXPECT_EQ(input.isAcquired(), c.acquired);
      EXPECT_EQ(lines(), std::vector<std::string>{c.line});
   }
}

TEST_F(DInputDeviceTest, ARefusedReleaseKeepsTheDeviceAcquired)
{
   ScriptedInterface directInput;
   ScriptedDevice& device = *directInput.device;
   DInputDevice& input = bufferedJoystick(directInput);
   // The refusal must not clear the acquired state, or the second unacquire would have nothing
   // left to release and its line would not appear.
   device.unacquireResult = Failed;
   EXPECT_FALSE(input.unacquire());
   EXPECT_TRUE(input.isAcquired());
   device.unacquireResult = Ok;
   EXPECT_TRUE(input.unacquire());
   EXPECT_FALSE(input.isAcquired());
   // Succeeds without printing: the list below holds one line for the refused release and one for
   // the real one, and none for this call.
   EXPECT_TRUE(input.unacquire()) << "releasing a released device";
   EXPECT_EQ(lines(), (std::vector<std::string>{"1 joystick0 input device NOT unacquired.",
                                                "0 joystick0 input device unacquired."}));
}

TEST_F(DInputDeviceTest, RumbleMakesItsEffectOnceAndClampsTheForce)
{
   // Joysticks with one and with two force-feedback axes (one axis takes x alone); a third
   // actuator is not recorded.
   struct Case
   {
      U32 actuators;
      F32 x, y;
      // Each force is clamped to 0 to 1 and scaled to 10000, and the magnitude is the length of
      // the vector. For 0.6 and 0.8 that is 6000 and 8000 with magnitude 10000. In the last case
      // 2.0 becomes 1 and -1.0 becomes 0, which gives "10000,0 10000".
      std::string start;
   } cases[] = {
       {1, 0.5f, 0.9f, "5000,0 5000"},
       {2, 0.6f, 0.8f, "6000,8000 10000"},
       {3, 2.0f, -1.0f, "10000,0 10000"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.start);
      std::vector<ObjectInstance> objects = {objectOf(GuidXAxis, 1), objectOf(GuidYAxis, 2),
                                             objectOf(GuidXAxis, 3)};
      // The first c.actuators objects are flagged, so three also flags the second X axis, which
      // must not raise the effect's axis count above two.
      for (U32 i = 0; i < c.actuators; i++)
         objects[i].flags |= ObjectForceFeedbackActuator;
      ScriptedInterface directInput;
      ScriptedDevice& device = directInput.scripted(Capabilities{0, 3, 0, 0}, objects);
      device.effectResult = Ok;
      DInputDevice input(instanceOf(DeviceJoystick));
      ASSERT_TRUE(input.create(&directInput));
      mCapture.clear();
      input.rumbleJoystick(c.x, c.y);
      // The second call has to reuse the effect: the line about force feedback support appears
      // once, while the start is recorded twice.
      input.rumbleJoystick(c.x, c.y);
      EXPECT_EQ(device.effectAxes, std::min(c.actuators, 2u));
      EXPECT_EQ(device.started, (std::vector<std::string>{c.start, c.start}));
      EXPECT_EQ(lines(), std::vector<std::string>{"0 DInputDevice::rumbleJoystick - joystick0 supports force "
                                                  "feedback.\n"});
   }
}

TEST_F(DInputDeviceTest, RefusedRumblesPrintTheirLines)
{
   const std::string failed = "2 DInputDevice::rumbleJoystick - ";
   struct Case
   {
      // A refused effect leaves nothing to start, so the start result matters only where the
      // effect is Ok.
      Result effect, start;
      std::string line;
   } cases[] = {
       {Unsupported, Ok, failed + "joystick0 does not support force feedback.\n"},
       {Ok, NotAcquired, failed + "DIERR_NOTACQUIRED - Failed to start rumble effect\n"},
       {Ok, InputLost, failed + "DIERR_INPUTLOST - Failed to start rumble effect\n"},
       {Ok, InvalidParam, failed + "DIERR_INVALIDPARAM - Failed to start rumble effect\n"},
       {Ok, Failed, failed + "Unknown Error - Failed to start rumble effect\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.line);
      ScriptedInterface directInput;
      ScriptedDevice& device = directInput.scripted(Capabilities{0, 1, 0, 0}, {objectOf(GuidXAxis, 1)});
      device.effectResult = c.effect;
      device.startResult = c.start;
      DInputDevice input(instanceOf(DeviceJoystick));
      ASSERT_TRUE(input.create(&directInput));
      mCapture.clear();
      input.rumbleJoystick(1.0f, 1.0f);
      std::vector<std::string> printed = lines();
      // Only the last line is compared, because making the effect prints its own line about
      // support before the start is refused.
      EXPECT_EQ(printed.back(), c.line);
      // A refused start still counts as one, since the scripted effect records it before
      // answering; without an effect there is none.
      EXPECT_EQ(device.started.size(), c.effect == Ok ? 1u : 0u);
   }
}
