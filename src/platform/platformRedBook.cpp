/*
 * Keeps the list of audio devices and the one current device, and forwards playback calls to that
 * device. Opening finds a device by name, closes the one in use and makes the new one current
 * before opening it. Later calls go through one shared check, which records an error when nothing
 * is current. Failures found here leave their text in a single buffer that the next one
 * overwrites.
 */
#include "platform/platformRedBook.h"

#include "core/strings/stringFunctions.h"
#include "core/util/vector.h"

#include <cstring>

namespace
{
enum
{
   LastErrorSize = 1024,
};

Vector<RedBookDevice*>& devices()
{
   // Built on first use, so a device can be installed whatever the order in which static objects
   // are initialised.
   static Vector<RedBookDevice*> list;
   return list;
}

RedBookDevice* gCurrent = nullptr;
char gLastError[LastErrorSize] = "";

RedBookDevice* currentOrError()
{
   if (!gCurrent)
      RedBook::setLastError("No device is currently open");
   return gCurrent;
}
} // namespace

RedBookDevice::~RedBookDevice()
{
   delete[] mDeviceName;
}

namespace RedBook
{
void destroy()
{
   // Closing comes first, while the current device still exists; otherwise gCurrent would be left
   // pointing at a deleted object.
   close();
   for (RedBookDevice* device : devices())
      delete device;
   devices().clear();
}

void installDevice(RedBookDevice* device)
{
   devices().push_back(device);
}

bool openByName(const char* name)
{
   if (!name)
   {
      setLastError("Invalid device name");
      return false;
   }
   for (RedBookDevice* device : devices())
      if (device->mDeviceName && compareTextNoCase(device->mDeviceName, name) == 0)
         return openDevice(device);
   setLastError("Failed to find device");
   return false;
}

bool openDevice(RedBookDevice* device)
{
   if (!device)
   {
      setLastError("Invalid device passed");
      return false;
   }
   // Passing the device that is already current closes it and opens it again.
   close();
   gCurrent = device;
   return device->open();
}

void setLastError(const char* text)
{
   // The longest text that fits with its terminator has 1,023 characters; the check keeps the copy
   // below within the buffer.
   if (!text || std::strlen(text) >= LastErrorSize)
      text = "Invalid error string passed";
   std::strcpy(gLastError, text);
}

const char* getLastError()
{
   return gLastError;
}

U32 getDeviceCount()
{
   return devices().size();
}

const char* getDeviceName(S32 index)
{
   if (index < 0 || U32(index) >= devices().size())
   {
      setLastError("Invalid device index");
      return "";
   }
   const char* name = devices()[U32(index)]->mDeviceName;
   return name ? name : "";
}

bool open(const char* name)
{
   // With an empty list the name is "", and the failed search then replaces "Invalid device index"
   // with "Failed to find device".
   return openByName(name ? name : getDeviceName(0));
}

bool close()
{
   RedBookDevice* device = currentOrError();
   if (!device)
      return false;
   // Cleared before the device closes, so it is forgotten even when its close fails.
   gCurrent = nullptr;
   return device->close();
}

bool play(U32 track)
{
   RedBookDevice* device = currentOrError();
   return device && device->play(track);
}

bool stop()
{
   RedBookDevice* device = currentOrError();
   return device && device->stop();
}

U32 getTrackCount()
{
   RedBookDevice* device = currentOrError();
   U32 count = 0;
   if (!device || !device->getTrackCount(&count))
      return 0;
   return count;
}

F32 getVolume()
{
   RedBookDevice* device = currentOrError();
   F32 volume = 0.0f;
   if (!device || !device->getVolume(&volume))
      return 0.0f;
   return volume;
}

bool setVolume(F32 volume)
{
   RedBookDevice* device = currentOrError();
   return device && device->setVolume(volume);
}
} // namespace RedBook
