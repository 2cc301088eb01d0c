#pragma once

// FileSystemRedirect: a file system that owns no files and forwards every operation into a
// directory elsewhere in the mount system, so a root such as "shadergen" can stand for a folder
// of another volume.

#include "core/volume.h"

namespace Korvex
{
class FileSystemRedirect : public FS::FileSystem
{
public:
   /// Forwards into the root and directory of 'target', resolved through 'mountSystem'.
   FileSystemRedirect(FS::MountSystem* mountSystem, const Path& target);

   String typeName() const override { return "Redirect"; }
   FS::FileNodeRef resolvePath(const Path& path) override;
   FS::FileNodeRef createNode(const Path& path, U32 kind) override;
   bool removePath(const Path& path) override;
   bool renamePath(const Path& from, const Path& to) override;
   bool replacePath(const Path& from, const Path& to) override;
   bool resolvesWithin(const Path& path, const Path& folder) override;
   Path mapToNative(const Path& path) override;
   Path mapFromNative(const Path& path) override;

   /// The path inside the target for a path of the redirect (its root is dropped).
   Path mergePath(const Path& path) const;
   FS::MountSystem* mountSystem() const { return mMountSystem; }

private:
   /// The file system serving the merged 'path', which is stored in 'merged'.
   FS::FileSystemRef targetFor(const Path& path, Path& merged) const;

   Path mTarget;
   FS::MountSystem* mMountSystem;
};

/// Registers through the redirect into the notifier of the file system behind it; the path
/// reported to the callback is the merged one.
class FileSystemRedirectChangeNotifier : public FS::FileSystemChangeNotifier
{
public:
   explicit FileSystemRedirectChangeNotifier(FileSystemRedirect* redirect)
       : FileSystemChangeNotifier(redirect)
   {
   }

   bool addNotification(const Path& path, const ChangeDelegate& callback, bool keepName) override;
   bool removeNotification(const Path& path, const ChangeDelegate& callback) override;
   void process() override {}

protected:
   bool internalAddNotification(const Path&, bool) override { return false; }
   bool internalRemoveNotification(const Path&) override { return false; }

private:
   /// The notifier behind the redirect for 'path', with the merged path in 'merged'.
   FS::FileSystemChangeNotifier* targetNotifier(const Path& path, Path& merged) const;
};
} // namespace Korvex
