#pragma once

// Korvex::Path: the engine's file path value. A path text is split into a root (the volume name
// before ':', such as "game" in "game:/data/x.cs"), a directory path, a file name and an extension.
// The separator is always '/': backslashes become '/' wherever a text enters a path. A text that
// starts with '/' and has no ':' is an absolute path of this machine, with the root "/", which is
// written without ':'. Nothing here touches a file system.

#include "core/util/str.h"
#include "platform/types.h"

namespace Korvex
{
class Path
{
public:
   Path() = default;
   Path(const char* text);
   Path(const String& text);
   static Path fromString(const String& text);

   const String& rootPart() const { return mRoot; }
   const String& directoryPart() const { return mDirectory; }
   const String& fileNamePart() const { return mFileName; }
   const String& extensionPart() const { return mExtension; }

   void setRootPart(const String& root);
   /// Backslashes become '/'.
   void setDirectoryPart(const String& directory);
   void setFileNamePart(const String& fileName);
   void setExtensionPart(const String& extension);
   /// Joins the other path's directory onto this one's and compresses the result.
   void appendPath(const Path& other);

   /// The whole path rebuilt from its parts.
   const String& fullPathString() const;
   String fullPathCopy() const { return fullPathString(); }
   /// File name and extension joined with '.'.
   const String& fileNameString() const;
   /// Root and directory path, without the file name.
   String rootAndPath() const;
   /// Directory path and file name, without the root.
   String pathAndFileName() const;

   bool isAbsolute() const;
   bool isRelative() const { return !isAbsolute(); }
   bool isDirectory() const { return mFileName.hasNoChars() && mExtension.hasNoChars(); }

   /// Number of '/'-separated components of the directory path.
   U32 directoryCount() const;
   /// The index-th component of the directory path (a leading '/' skipped); empty past the last.
   String directoryAt(U32 index) const;

   /// Roots name volumes, which compare without regard to case.
   static bool sameRoot(const String& a, const String& b);

   static String withForwardSlashes(const String& text);
   /// The native form: every '/' becomes a backslash.
   static String withBackslashes(const String& text);
   /// Joins two path pieces with '.', '/' or ':' so that the separator appears once.
   static String joinWith(const String& left, char separator, const String& right);
   /// Removes "." segments, ".." segments together with the component before them, and repeated
   /// slashes. A ".." with no component before it stays in a relative path and is dropped at the
   /// top of an absolute one, so an absolute path never climbs above its root.
   static String compressPath(const String& text);
   /// Takes text from outside (a member name, a name a peer sent) as a path below the folder it
   /// is meant for: 'confined' gets it compressed. False when it could leave that folder: it names
   /// a root ("game:x", "C:/x"), starts at '/', or climbs above the folder with "..".
   static bool confine(const String& text, String& confined);
   /// 'target' relative to the directory of 'base', comparing components with 'mode' (0 or
   /// String::IgnoreCase). Roots take no part.
   static Path makeRelativePath(const Path& target, const Path& base, U32 mode);

private:
   void parseString(const String& text);

   String mRoot;
   String mDirectory;
   String mFileName;
   String mExtension;
   mutable String mFileNameCache;
   mutable String mFullPathCache;
   mutable bool mFileNameStale = true;
   mutable bool mFullPathStale = true;
};
} // namespace Korvex
