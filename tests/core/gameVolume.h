#pragma once

// A temporary folder mounted as the volume "game" with "game:/" as the working path, filled with
// a copy of tests/fixtures/volume when asked. Unmounted again when it goes.

#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

class GameVolume
{
public:
   explicit GameVolume(bool withFixtures = true, const char* root = "game")
       : mRoot(root), mFileSystem(Korvex::Win32::createNativeFileSystem(mFolder.path().c_str()))
   {
      if (withFixtures)
         std::filesystem::copy(VL2Test::fixturePath("/volume"), mFolder.path(),
                               std::filesystem::copy_options::recursive);
      Korvex::FS::mount(mRoot.c_str(), mFileSystem.get());
      Korvex::FS::setWorkingPath(Korvex::Path((mRoot + ":/").c_str()));
   }
   ~GameVolume()
   {
      Korvex::FS::stopFileChangeNotifications();
      Korvex::FS::mountSystem().unmount(mFileSystem.get());
   }

   const VL2Test::TempFolder& folder() const { return mFolder; }
   Korvex::FS::FileSystem* fileSystem() const { return mFileSystem.get(); }
   /// The native path of 'name' inside the folder.
   std::string native(const std::string& name) const { return mFolder.file(name); }
   /// Sets the modification time of 'name' in the folder 'seconds' after the epoch.
   void setModified(const std::string& name, S64 seconds) const
   {
      timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
      utimensat(AT_FDCWD, native(name).c_str(), times, 0);
   }

private:
   std::string mRoot;
   VL2Test::TempFolder mFolder;
   Korvex::FS::FileSystemRef mFileSystem;
};
