#pragma once

// The machine's root volume mounted for one test, for tests that reach files in temporary folders.

#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"

namespace VL2Test
{
/// Mounts the machine's root volume while it lives, unless one is mounted already, and puts the
/// working path back when it mounted, so that no test leaves a second root mount behind for the
/// tests after it.
class MachineRootMount
{
public:
   MachineRootMount() : mWorkingPath(Korvex::FS::workingPath()), mMounted(!rootMounted())
   {
      if (mMounted)
         Korvex::Win32::mountDrives();
   }
   ~MachineRootMount()
   {
      if (!mMounted)
         return;
      Korvex::FS::unmount("/");
      Korvex::FS::setWorkingPath(mWorkingPath);
   }
   MachineRootMount(const MachineRootMount&) = delete;
   MachineRootMount& operator=(const MachineRootMount&) = delete;

   static bool rootMounted()
   {
      for (const Korvex::FS::MountSystem::MountEntry& entry : Korvex::FS::mountSystem().mounts())
         if (entry.root == String("/"))
            return true;
      return false;
   }

private:
   Korvex::Path mWorkingPath;
   bool mMounted;
};
} // namespace VL2Test
