/*
 * Turns one input device into engine input events. create comes first: it opens the device and
 * fills the arrays of instances, formats and infos, which share one index. acquire then lets
 * process read, either by comparing two alternating state snapshots or by draining buffered
 * records; both ways lead through buildEvent to Input::inputEventSignal. A failed read goes to
 * readFailed, which keeps the acquired flag in step and tries to take a lost device back. Rumble
 * runs beside this and makes its force effect on first use.
 */
#include "platformPOSIX/dinputDevice.h"

#include "core/util/consoleSeam.h"
#include "platform/input/input.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// One counter for each device kind, indexed like kKindNames, so the kind values must stay in the
// order of those names. The first two joysticks become "joystick0" and "joystick1".
U8 gInstanceCounters[4] = {0, 0, 0, 0};

const char* const kKindNames[] = {"unknown", "mouse", "keyboard", "joystick"};

U8 kindOfDeviceType(U32 deviceType)
{
   // The low byte holds the main type; the bits above it do not affect the kind. Gamepads count as
   // joysticks.
   switch (deviceType & 0xFF)
   {
   case DInput::DeviceMouse:
      return DInputDevice::MouseKind;
   case DInput::DeviceKeyboard:
      return DInputDevice::KeyboardKind;
   case DInput::DeviceJoystick:
   case DInput::DeviceGamepad:
      return DInputDevice::JoystickKind;
   default:
      return DInputDevice::UnknownKind;
   }
}

U32 roundUpTo4(U32 value)
{
   // 5 becomes 8, while 0 and 8 stay as they are.
   return (value + 3) & ~3u;
}

/// The directions of a hat value: 1 up, 2 right, 4 down, 8 left.
U32 hatDirections(U32 value)
{
   static const U32 kDirections[8] = {1, 3, 2, 6, 4, 12, 8, 9};
   // A low word of all ones means the hat is centred, whatever the high word holds.
   if ((value & 0xFFFF) == 0xFFFF)
      return 0;
   // The value is an angle in hundredths of a degree, clockwise from up, and each entry covers 45
   // degrees: 9000 / 4500 is 2, which gives right, and 13500 gives 6, right and down. The modulo
   // keeps 36000 and above inside the table.
   return kDirections[(value / 4500) % 8];
}

const char* acquireErrorText(DInput::Result result)
{
   switch (result)
   {
   case DInput::OtherAppHasPriority:
      return "Other app has priority";
   case DInput::NotInitialized:
      return "Not initialized";
   case DInput::InvalidParam:
      return "Invalid parameter";
   default:
      return "Unknown error";
   }
}

const char* rumbleErrorText(DInput::Result result)
{
   switch (result)
   {
   case DInput::NotAcquired:
      return "DIERR_NOTACQUIRED";
   case DInput::InputLost:
      return "DIERR_INPUTLOST";
   case DInput::InvalidParam:
      return "DIERR_INVALIDPARAM";
   default:
      return "Unknown Error";
   }
}
} // namespace

DInputDevice::DInputDevice(const DInput::DeviceInstance& instance) : mInstance(instance)
{
   mKind = kindOfDeviceType(instance.deviceType);
   mInstanceNumber = gInstanceCounters[mKind]++;
   std::snprintf(mName, sizeof(mName), "%s%d", kKindNames[mKind], mInstanceNumber);
}

DInputDevice::~DInputDevice()
{
   // Comes first because it needs the device and prints mName. The effect was made by the device,
   // so it is deleted before it.
   unacquire();
   delete mEffect;
   mEffect = nullptr;
   mForceFeedbackAxisCount = 0;
   delete mDevice;
   mDevice = nullptr;
   mName[0] = 0;
}

void DInputDevice::resetCounters()
{
   // Devices that already exist keep their numbers, so one made after this can repeat an existing
   // name.
   std::memset(gInstanceCounters, 0, sizeof(gInstanceCounters));
}

bool DInputDevice::create(DInput::Interface* directInput)
{
   if (directInput->createDevice(mInstance.instanceGuid, &mDevice) != DInput::Ok || !mDevice)
   {
      Con::normalPrintf("  CreateDevice failed for the %s input device!", mName);
      return false;
   }
   if (mDevice->getCapabilities(&mCapabilities) != DInput::Ok)
   {
      Con::errorPrintf("  Failed to get the capabilities of the %s input device.", mName);
      return false;
   }
   if (enumerateObjects())
   {
      DInput::DataFormat format;
      format.relativeAxes = mKind == MouseKind;
      format.dataSize = mDataSize;
      format.objects.assign(mObjectFormats.begin(), mObjectFormats.end());
      if (mDevice->setDataFormat(format) != DInput::Ok)
      {
         Con::errorPrintf("  Failed to set the data format for the %s input device.", mName);
         return false;
      }
      // 128 is also the number of records processAsync asks for in one call, so a full buffer can
      // be fetched at once.
      if (mDevice->setBufferSize(isPolled() ? mDataSize : 128) != DInput::Ok)
      {
         Con::errorPrintf("  Failed to set the buffer size property for the %s input device.", mName);
         return false;
      }
      if (mKind == MouseKind && mDevice->setRelativeAxisMode() != DInput::Ok)
      {
         Con::errorPrintf("  Failed to set relative axis mode for the %s input device.", mName);
         return false;
      }
   }
   Con::normalPrintf("   %s input device created.", mName);
   return true;
}

bool DInputDevice::enumerateObjects()
{
   std::vector<DInput::ObjectInstance> objects;
   if (mDevice->enumObjects(&objects) != DInput::Ok)
      return false;
   mObjectCount = mCapabilities.axes + mCapabilities.buttons + mCapabilities.povs;
   // Four bytes for each object the device reports: always room for the packed layout below.
   mDataSize = mObjectCount * 4;

   // Data layout: a button takes one byte, anything else four bytes on a four-byte boundary.
   U32 offset = 0;
   // Two buttons followed by two axes get the offsets 0, 1, 4 and 8: the first axis would start at
   // 2 and is moved up to the boundary. Objects with an unknown GUID take no space and no index.
   for (const DInput::ObjectInstance& object : objects)
   {
      if (object.guid == DInput::GuidUnknown)
         continue;
      if (object.guid != DInput::GuidButton)
         offset = roundUpTo4(offset);
      mObjectInstances.push_back(object);
      mObjectFormats.push_back(DInput::ObjectFormat{object.guid, offset, object.id});
      offset += object.guid == DInput::GuidButton ? 1 : 4;
   }
   // The count becomes the smaller of what the capabilities promise and what was listed. Cutting
   // both arrays to it keeps one index valid for the instances, the formats and the infos below.
   if (mObjectInstances.size() < mObjectCount)
      mObjectCount = mObjectInstances.size();
   mObjectInstances.setSize(mObjectCount);
   mObjectFormats.setSize(mObjectCount);
   // Only polling compares whole states, so only a polled device gets the two buffers.
   if (isPolled())
      for (Vector<U8>& buffer : mStateBuffers)
      {
         buffer.setSize(mDataSize);
         std::memset(buffer.address(), 0, mDataSize);
      }

   U32 buttons = 0, hats = 0;
   mObjectInfo.setSize(mObjectCount);
   for (U32 i = 0; i < mObjectCount; i++)
   {
      const DInput::ObjectInstance& object = mObjectInstances[i];
      DeviceObjectInfo& info = mObjectInfo[i];
      bool hasRange = true;
      switch (object.guid)
      {
      case DInput::GuidButton:
         info.type = SI_BUTTON;
         // Buttons are numbered in the order they were listed, as are hats, whatever other objects
         // stand between them.
         info.code = S32(KEY_BUTTON0 + buttons++);
         hasRange = false;
         break;
      case DInput::GuidPov:
         info.type = SI_POV;
         info.code = S32(hats++);
         hasRange = false;
         break;
      case DInput::GuidXAxis:
      case DInput::GuidYAxis:
         info.type = SI_AXIS;
         info.code = object.guid == DInput::GuidXAxis ? SI_XAXIS : SI_YAXIS;
         // Keeps the data offsets of the first two X or Y axes that can produce force;
         // rumbleJoystick builds its effect on them.
         if ((object.flags & DInput::ObjectForceFeedbackActuator) && mForceFeedbackAxisCount < 2)
            mForceFeedbackAxes[mForceFeedbackAxisCount++] = mObjectFormats[i].offset;
         break;
      case DInput::GuidZAxis:
      case DInput::GuidRxAxis:
      case DInput::GuidRyAxis:
      case DInput::GuidRzAxis:
      case DInput::GuidSlider:
         info.type = SI_AXIS;
         // Relies on the GUID values and the SI_ axis codes running in the same order from the Z
         // axis to the slider. A new value between them on one side would shift the codes after
         // it.
         info.code = S32(SI_ZAXIS + (object.guid - DInput::GuidZAxis));
         break;
      case DInput::GuidKey:
         info.type = SI_KEY;
         info.code = Input::scanCodeToKeyCode(object.instance);
         hasRange = false;
         break;
      default:
         info.type = SI_UNKNOWN;
         info.code = S32(i);
         break;
      }
      if (hasRange && mDevice->getRange(object.id, &info.minimum, &info.maximum) != DInput::Ok)
      {
         // The full 32-bit range marks the limits as unknown; buildEvent recognises this pair and
         // passes the raw value on.
         info.minimum = S32(0x80000000);
         info.maximum = 0x7FFFFFFF;
      }
   }
   return true;
}

bool DInputDevice::acquire()
{
   if (!mDevice)
      return false;
   if (mAcquired)
      return true;
   bool joystick = mKind == JoystickKind;
   // SDL's devices need no owner window.
   mDevice->setCooperativeLevel(nullptr, joystick, joystick);
   // Once rumbleJoystick has made an effect, acquiring again leaves the centring setting alone.
   if (joystick && !mEffect)
      mDevice->setAutoCenter(false);
   DInput::Result result = mDevice->acquire();
   // A device that reports it is already acquired counts as a success, which brings mAcquired back
   // in line with it.
   if (result != DInput::Ok && result != DInput::AlreadyAcquired)
   {
      Con::warnPrintf("%s input device NOT acquired: %s", mName, acquireErrorText(result));
      return false;
   }
   Con::normalPrintf("%s input device acquired.", mName);
   mAcquired = true;
   // Snapshots from before this point are stale. With -1 the next polled read has nothing to
   // compare with, so it posts no button or hat events and only becomes the new baseline.
   mPreviousState = -1;
   return true;
}

bool DInputDevice::unacquire()
{
   if (!mDevice)
      return false;
   if (!mAcquired)
      return true;
   if (mDevice->unacquire() != DInput::Ok)
   {
      Con::warnPrintf("%s input device NOT unacquired.", mName);
      return false;
   }
   Con::normalPrintf("%s input device unacquired.", mName);
   mAcquired = false;
   return true;
}

bool DInputDevice::process()
{
   if (!mAcquired)
      return false;
   return isPolled() ? processPolled() : processAsync();
}

// Both callers end their pass after this, even when a lost device was acquired again; reading
// resumes with the next call of process. For buffered reads, pending data and a device that is not
// acquired are not logged.
void DInputDevice::readFailed(DInput::Result result, bool polled)
{
   switch (result)
   {
   case DInput::DataPending:
      if (polled)
         Con::warnPrintf("DInputDevice::processPolled -- Data not yet available for the %s input device!",
                         mName);
      break;
   case DInput::NotAcquired:
      if (polled)
         Con::errorPrintf("DInputDevice::processPolled -- GetDeviceState called when %s input device is not "
                          "acquired!",
                          mName);
      mAcquired = false;
      break;
   case DInput::InputLost:
      // Cleared first, because acquire returns at once while the flag is set.
      mAcquired = false;
      acquire();
      break;
   case DInput::InvalidParam:
      if (polled)
         Con::errorPrintf(
             "DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on %s input "
             "device!",
             mName);
      else
         Con::errorPrintf(
             "DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the %s input "
             "device!",
             mName);
      break;
   default:
      break;
   }
}

bool DInputDevice::processAsync()
{
   const U32 maxRecords = 128;
   DInput::DeviceData records[maxRecords];
   for (;;)
   {
      U32 count = maxRecords;
      DInput::Result result = mDevice->getDeviceData(records, &count);
      // An overflow is logged but does not end the pass: the records that were returned still
      // become events.
      if (result == DInput::BufferOverflow)
         Con::errorPrintf("DInputDevice::processAsync -- %s input device's event buffer overflowed!", mName);
      else if (result != DInput::Ok)
      {
         readFailed(result, false);
         return false;
      }
      // The loop keeps fetching until a read brings no records, so one pass empties the buffer
      // even when it held more than one batch.
      if (count == 0)
         return true;
      for (U32 r = 0; r < count; r++)
      {
         U32 index = 0;
         for (U32 i = 0; i < mObjectCount; i++)
            if (mObjectFormats[i].offset == records[r].offset)
               index = i;
         buildEvent(index, S32(records[r].data), S32(records[r].data));
      }
   }
}

bool DInputDevice::processPolled()
{
   // The two buffers take turns: after -1 or 1 the read goes into buffer 0, after 0 into buffer 1,
   // so the last good state is never the one being overwritten.
   S32 next = mPreviousState == 0 ? 1 : 0;
   DInput::Result result = mDevice->poll();
   if (result == DInput::Ok)
      result = mDevice->getDeviceState(mDataSize, mStateBuffers[next].address());
   if (result != DInput::Ok)
   {
      readFailed(result, true);
      return false;
   }
   const U8* now = mStateBuffers[next].address();
   const U8* before = mPreviousState >= 0 ? mStateBuffers[mPreviousState].address() : nullptr;
   for (U32 i = 0; i < mObjectCount; i++)
   {
      U32 offset = mObjectFormats[i].offset;
      switch (mObjectInfo[i].type)
      {
      case SI_BUTTON:
         if (before && now[offset] != before[offset])
            buildEvent(i, now[offset], before[offset]);
         break;
      case SI_POV:
      {
         U32 value, old;
         std::memcpy(&value, now + offset, 4);
         if (!before)
            break;
         std::memcpy(&old, before + offset, 4);
         // Only the low word counts, as in hatDirections, so a change in the high word alone posts
         // nothing.
         if ((value & 0xFFFF) != (old & 0xFFFF))
            buildEvent(i, S32(value), S32(old));
         break;
      }
      case SI_AXIS:
      {
         S32 value;
         std::memcpy(&value, now + offset, 4);
         // Axes are not compared with the previous state: each successful read posts a move for
         // each axis, even one at rest.
         buildEvent(i, value, value);
         break;
      }
      default:
         break;
      }
   }
   // Reached only after a good read. A failed one returns earlier and leaves the previous snapshot
   // as the basis for the next comparison.
   mPreviousState = next;
   return true;
}

void DInputDevice::postEvent(U32 objectType, U32 code, U32 action, F32 value)
{
   Input::inputEventSignal().trigger(mInstanceNumber, value, mKind, U16(objectType), 0, U16(code), U8(action),
                                     0);
}

void DInputDevice::buildHatEvents(U32 hat, U32 value, U32 oldValue)
{
   static const U32 kFirstHat[4] = {SI_UPOV, SI_RPOV, SI_DPOV, SI_LPOV};
   static const U32 kOtherHats[4] = {SI_UPOV2, SI_RPOV2, SI_DPOV2, SI_LPOV2};
   // The first hat has its own codes; any further hats share the second set.
   const U32* codes = hat == 0 ? kFirstHat : kOtherHats;
   // Comparing direction bits instead of angles lets a direction that is held stay down: from 0 to
   // 4500 the bits go from 1 to 3, so only right is made. From 0 to 9000 they go from 1 to 2, so
   // up breaks before right is made.
   U32 now = hatDirections(value), before = hatDirections(oldValue);
   // Directions in the order up, right, down, left: breaks first, then makes.
   for (U32 bit = 0; bit < 4; bit++)
      if ((before & (1u << bit)) && !(now & (1u << bit)))
         postEvent(SI_POV, codes[bit], SI_BREAK, 0.0f);
   for (U32 bit = 0; bit < 4; bit++)
      if ((now & (1u << bit)) && !(before & (1u << bit)))
         postEvent(SI_POV, codes[bit], SI_MAKE, 1.0f);
}

bool DInputDevice::buildEvent(U32 index, S32 value, S32 oldValue)
{
   // A device without objects has no object 0 for a record at an unknown offset.
   if (index >= mObjectCount)
      return false;
   const DeviceObjectInfo& info = mObjectInfo[index];
   switch (info.type)
   {
   case SI_BUTTON:
      // Bit 0x80 set means pressed; the other bits are ignored.
      if (value & 0x80)
         postEvent(SI_BUTTON, U32(info.code), SI_MAKE, 1.0f);
      else
         postEvent(SI_BUTTON, U32(info.code), SI_BREAK, 0.0f);
      return true;
   case SI_POV:
      if (!isPolled())
      {
         oldValue = S32(mLastHatValue);
         mLastHatValue = U32(value);
      }
      buildHatEvents(U32(info.code), U32(value), U32(oldValue));
      return true;
   case SI_AXIS:
   {
      bool rangeUnknown = info.minimum == S32(0x80000000) && info.maximum == 0x7FFFFFFF;
      F32 position = F32(value);
      // Mouse movement is relative and stays in raw counts, and so does an axis whose limits are
      // unknown. Other axes are scaled to run from -1 at the minimum to 1 at the maximum.
      if (mKind != MouseKind && !rangeUnknown)
      {
         // With limits of -1000 and 1000, a value of 500 gives 1000 / 2000, a position of 0.5; the
         // middle of the range gives 0.
         S32 numerator = 2 * value - info.maximum - info.minimum;
         S32 denominator = info.maximum - info.minimum;
         position = F32(numerator) / F32(denominator);
      }
      postEvent(SI_AXIS, U32(info.code), SI_MOVE, position);
      return true;
   }
   default:
      return false;
   }
}

void DInputDevice::rumbleJoystick(F32 x, F32 y)
{
   if (!mDevice)
      return;
   // The effect is made once and reused by later calls until the destructor deletes it. If making
   // it fails with no effect returned, the next call tries again.
   if (!mEffect)
   {
      if (mDevice->createConstantForce(mForceFeedbackAxes, mForceFeedbackAxisCount, &mEffect) != DInput::Ok ||
          !mEffect)
      {
         Con::errorPrintf("DInputDevice::rumbleJoystick - %s does not support force feedback.\n", mName);
         return;
      }
      Con::normalPrintf("DInputDevice::rumbleJoystick - %s supports force feedback.\n", mName);
   }
   // Strengths outside 0 to 1 are clamped, so a negative one means no force along that axis rather
   // than the opposite direction.
   x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
   y = y < 0.0f ? 0.0f : (y > 1.0f ? 1.0f : y);
   S32 direction[2] = {S32(x * 10000.0f), S32(y * 10000.0f)};
   U32 magnitude;
   // With a single force axis y has no influence. Otherwise the magnitude is the length of the
   // direction: 0.6 and 0.8 become 6000 and 8000, which gives 10000.
   if (mForceFeedbackAxisCount == 1)
      magnitude = U32(x * 10000.0f);
   else
      magnitude =
          U32(std::sqrt(F32(direction[0]) * F32(direction[0]) + F32(direction[1]) * F32(direction[1])));
   DInput::Result result = mEffect->setParametersAndStart(direction, mForceFeedbackAxisCount, magnitude);
   if (result != DInput::Ok)
      Con::errorPrintf("DInputDevice::rumbleJoystick - %s - Failed to start rumble effect\n",
                       rumbleErrorText(result));
}

String DInputDevice::joystickAxesText() const
{
   if (mKind != JoystickKind)
      return String();
   // The text goes back through a 64-byte buffer; letters that do not fit are left out.
   char text[64];
   // The number comes from the device's capabilities, while the letters come from the objects
   // listed, so the two can differ. A joystick with an X and a Y axis gives "2", tab, "X", tab,
   // "Y".
   S32 length = std::snprintf(text, sizeof(text), "%d", S32(mCapabilities.axes));
   static const char kLetters[] = "XYZRUVS";
   // Each round may write a tab, a letter and the terminator, so it needs three bytes: the last
   // length that passes is 61, which fills indexes 61 to 63.
   for (U32 i = 0; i < mObjectCount && length + 2 < S32(sizeof(text)); i++)
   {
      S32 code = mObjectInfo[i].code;
      if (mObjectInfo[i].type != SI_AXIS || code < S32(SI_XAXIS) || code > S32(SI_SLIDER))
         continue;
      text[length++] = '\t';
      // The letters stand in the order of the codes from SI_XAXIS to SI_SLIDER; the range check
      // above keeps the index inside them.
      text[length++] = kLetters[code - SI_XAXIS];
      text[length] = 0;
   }
   return String(text);
}
