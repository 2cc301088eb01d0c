/*
 * Answers a file call by rewriting its path into the target folder, asking the mount system which
 * volume serves the result, and repeating the call there. The redirect stores no volume; it asks
 * again on each call. When no volume serves the rewritten path, the answer is a null node, an
 * empty path or false. The change notifier takes the same route to the notifier of the volume
 * behind and keeps no registrations of its own.
 */
#include "core/fileSystemRedirect.h"

namespace Korvex
{
FileSystemRedirect::FileSystemRedirect(FS::MountSystem* mountSystem, const Path& target)
    : mMountSystem(mountSystem)
{
   // Only root and directory are taken over, so a file name in the target has no effect. The mount
   // system is kept as a plain pointer and has to outlive the redirect.
   mTarget.setRootPart(target.rootPart());
   mTarget.setDirectoryPart(target.directoryPart());
   mChangeNotifier = new FileSystemRedirectChangeNotifier(this);
}

Path FileSystemRedirect::mergePath(const Path& path) const
{
   Path merged = mTarget;
   // With the target "game:/cache/gen", "shadergen:/hlsl/a.hlsl" becomes
   // "game:/cache/gen/hlsl/a.hlsl". Compression sees the caller's directory alone and leaves the
   // target's part as it is.
   merged.setDirectoryPart(
       Path::joinWith(mTarget.directoryPart(), '/', Path::compressPath(path.directoryPart())));
   merged.setFileNamePart(path.fileNamePart());
   merged.setExtensionPart(path.extensionPart());
   return merged;
}

FS::FileSystemRef FileSystemRedirect::targetFor(const Path& path, Path& merged) const
{
   merged = mergePath(path);
   return mMountSystem->fileSystemForPath(merged);
}

FS::FileNodeRef FileSystemRedirect::resolvePath(const Path& path)
{
   Path merged;
   FS::FileSystemRef target = targetFor(path, merged);
   return target ? target->resolvePath(merged) : FS::FileNodeRef();
}

FS::FileNodeRef FileSystemRedirect::createNode(const Path& path, U32 kind)
{
   Path merged;
   FS::FileSystemRef target = targetFor(path, merged);
   return target ? target->createNode(merged, kind) : FS::FileNodeRef();
}

bool FileSystemRedirect::removePath(const Path& path)
{
   Path merged;
   FS::FileSystemRef target = targetFor(path, merged);
   return target && target->removePath(merged);
}

bool FileSystemRedirect::renamePath(const Path& from, const Path& to)
{
   Path mergedFrom, mergedTo;
   FS::FileSystemRef fromSystem = targetFor(from, mergedFrom);
   FS::FileSystemRef toSystem = targetFor(to, mergedTo);
   // Both names must be served by the same volume. Otherwise the answer is false and nothing is
   // renamed.
   return fromSystem && fromSystem == toSystem && fromSystem->renamePath(mergedFrom, mergedTo);
}

bool FileSystemRedirect::replacePath(const Path& from, const Path& to)
{
   const Path mergedFrom = mergePath(from);
   const Path mergedTo = mergePath(to);
   // A replacement has its own lookup: the mount system picks the volume for the pair of
   // normalized paths, but the volume then gets the merged paths as they are.
   FS::FileSystemRef target = mMountSystem->replacingFileSystemFor(mMountSystem->normalizePath(mergedFrom),
                                                                   mMountSystem->normalizePath(mergedTo));
   return target && target->replacePath(mergedFrom, mergedTo);
}

bool FileSystemRedirect::resolvesWithin(const Path& path, const Path& folder)
{
   Path mergedPath, mergedFolder;
   FS::FileSystemRef pathSystem = targetFor(path, mergedPath);
   FS::FileSystemRef folderSystem = targetFor(folder, mergedFolder);
   return pathSystem && pathSystem == folderSystem && pathSystem->resolvesWithin(mergedPath, mergedFolder);
}

Path FileSystemRedirect::mapToNative(const Path& path)
{
   Path merged;
   FS::FileSystemRef target = targetFor(path, merged);
   return target ? target->mapToNative(merged) : Path();
}

Path FileSystemRedirect::mapFromNative(const Path& path)
{
   Path merged;
   FS::FileSystemRef target = targetFor(path, merged);
   return target ? target->mapFromNative(merged) : Path();
}

FS::FileSystemChangeNotifier* FileSystemRedirectChangeNotifier::targetNotifier(const Path& path,
                                                                               Path& merged) const
{
   // The cast holds because the constructor accepts nothing but a FileSystemRedirect.
   FileSystemRedirect* redirect = static_cast<FileSystemRedirect*>(mFileSystem);
   merged = redirect->mergePath(path);
   FS::FileSystemRef target = redirect->mountSystem()->fileSystemForPath(merged);
   return target ? target->changeNotifier() : nullptr;
}

bool FileSystemRedirectChangeNotifier::addNotification(const Path& path, const ChangeDelegate& callback,
                                                       bool keepName)
{
   Path merged;
   FS::FileSystemChangeNotifier* notifier = targetNotifier(path, merged);
   return notifier && notifier->addNotification(merged, callback, keepName);
}

bool FileSystemRedirectChangeNotifier::removeNotification(const Path& path, const ChangeDelegate& callback)
{
   Path merged;
   FS::FileSystemChangeNotifier* notifier = targetNotifier(path, merged);
   return notifier && notifier->removeNotification(merged, callback);
}
} // namespace Korvex
