// The redbook script functions: CD audio as scripts drive it.

#include "console/engineAPI.h"
#include "platform/platformRedBook.h"

// Each function is registered with an empty usage text and the argument counts the scripts have
// always used.
DefineEngineFunctionWithLimits(redbookOpen, bool, (const char* deviceName), (nullptr), 1, 2, "")
{
   return RedBook::open(deviceName);
}

DefineEngineFunctionWithLimits(redbookClose, bool, (), , 1, 1, "")
{
   return RedBook::close();
}

DefineEngineFunctionWithLimits(redbookPlay, bool, (S32 track), , 2, 2, "")
{
   return RedBook::play(U32(track));
}

DefineEngineFunctionWithLimits(redbookStop, bool, (), , 1, 1, "")
{
   return RedBook::stop();
}

DefineEngineFunctionWithLimits(redbookGetTrackCount, S32, (), , 1, 1, "")
{
   return S32(RedBook::getTrackCount());
}

DefineEngineFunctionWithLimits(redbookGetVolume, F32, (), , 1, 1, "")
{
   return RedBook::getVolume();
}

DefineEngineFunctionWithLimits(redbookSetVolume, bool, (F32 volume), , 2, 2, "")
{
   return RedBook::setVolume(volume);
}

DefineEngineFunctionWithLimits(redbookGetDeviceCount, S32, (), , 1, 1, "")
{
   return S32(RedBook::getDeviceCount());
}

DefineEngineFunctionWithLimits(redbookGetDeviceName, const char*, (S32 index), , 2, 2, "")
{
   return RedBook::getDeviceName(index);
}

DefineEngineFunctionWithLimits(redbookGetLastError, const char*, (), , 1, 1, "")
{
   return RedBook::getLastError();
}
