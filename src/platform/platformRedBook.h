#pragma once

// CD audio: devices that play the audio tracks of a compact disc, driven by the script functions
// whose names begin with "redbook". The device list (one per CD-ROM drive) is made at platform
// start-up and deleted at shutdown; at most one device is current; every operation records a
// last-error text that scripts read. This system has no CD-audio drive, so the list stays empty
// and every operation answers as it does without a device.

#include "platform/types.h"

class RedBookDevice
{
public:
   RedBookDevice() = default;
   virtual ~RedBookDevice();
   RedBookDevice(const RedBookDevice&) = delete;
   RedBookDevice& operator=(const RedBookDevice&) = delete;

   virtual bool open() = 0;
   virtual bool close() = 0;
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32* count) = 0;
   /// Volume from 0 to 1.
   virtual bool getVolume(F32* volume) = 0;
   virtual bool setVolume(F32 volume) = 0;

   /// Open from a successful open to its close.
   bool mAcquired = false;
   /// Owned copy (new[]), freed by the destructor; null until set.
   char* mDeviceName = nullptr;
};

namespace RedBook
{
/// Platform start-up: one device per CD-ROM drive. There are none here.
void installWin32Devices();
/// Platform shutdown: closes the current device as close() does, deletes every device.
void destroy();
/// Takes ownership of the device and appends it to the list.
void installDevice(RedBookDevice* device);

/// The first device whose name matches without regard to case becomes current.
bool openByName(const char* name);
/// Closes the current device (setting "No device is currently open" when there is none), makes
/// this one current and opens it; a device that fails to open stays current.
bool openDevice(RedBookDevice* device);
/// A null text or one of 1,024 characters or more stores "Invalid error string passed".
void setLastError(const char* text);
const char* getLastError();

U32 getDeviceCount();
/// The device's name; an index outside the list sets "Invalid device index" and gives "".
const char* getDeviceName(S32 index);

/// What the script functions do: open by name, or the first device without a name; then the
/// current device's operations, each answering false (or 0) with "No device is currently open"
/// when there is none. close() also forgets the device.
bool open(const char* name);
bool close();
bool play(U32 track);
bool stop();
U32 getTrackCount();
F32 getVolume();
bool setVolume(F32 volume);
} // namespace RedBook
