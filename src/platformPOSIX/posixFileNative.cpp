#include "platformPOSIX/posixFileNative.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeFile
{
namespace
{
std::string parentOf(const std::string& path)
{
   size_t slash = path.find_last_of('/');
   if (slash == std::string::npos)
      return ".";
   return slash == 0 ? "/" : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name)
{
   if (folder.empty())
      return name;
   if (folder.back() == '/')
      return folder + name;
   return folder + "/" + name;
}

bool entryExists(const std::string& path)
{
   struct stat st;
   return lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> componentsOf(const std::string& path)
{
   std::vector<std::string> parts;
   size_t start = 0;
   while (start <= path.size())
   {
      size_t slash = path.find('/', start);
      if (slash == std::string::npos)
         slash = path.size();
      if (slash > start)
         parts.push_back(path.substr(start, slash - start));
      start = slash + 1;
   }
   return parts;
}

/// The entry of 'folder' named 'name' without regard to case: the first in sorted order.
bool findNoCase(const std::string& folder, const std::string& name, std::string& found)
{
   std::vector<std::string> names;
   if (!listFolder(folder.empty() ? "." : folder, names))
      return false;
   for (const std::string& candidate : names)
      if (strcasecmp(candidate.c_str(), name.c_str()) == 0)
      {
         found = candidate;
         return true;
      }
   return false;
}

/// Walks the components of 'path', resolving each as an existing entry. With 'allowMissingLast'
/// the last component may be missing and is then kept as given.
bool resolveComponents(const std::string& path, bool allowMissingLast, std::string& resolved)
{
   std::vector<std::string> parts = componentsOf(path);
   std::string current = path[0] == '/' ? "/" : "";
   for (size_t i = 0; i < parts.size(); i++)
   {
      std::string candidate = joined(current, parts[i]);
      bool special = parts[i] == "." || parts[i] == "..";
      std::string match;
      if (special || entryExists(candidate))
         current = candidate;
      else if (findNoCase(current, parts[i], match))
         current = joined(current, match);
      else if (allowMissingLast && i + 1 == parts.size())
         current = candidate;
      else
         return false;
   }
   if (path.size() > 1 && path.back() == '/' && current.back() != '/')
      current += '/';
   resolved = current;
   return true;
}

timespec createdTimeOf(const std::string& path, const struct stat& st)
{
   struct statx extended;
   if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME))
      return timespec{time_t(extended.stx_btime.tv_sec), long(extended.stx_btime.tv_nsec)};
   return st.st_mtim;
}

bool writeAll(int descriptor, const char* data, size_t count)
{
   while (count > 0)
   {
      ssize_t written = write(descriptor, data, count);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return false;
      data += written;
      count -= size_t(written);
   }
   return true;
}

bool copyContents(int source, int target)
{
   char block[65536];
   for (;;)
   {
      ssize_t got = read(source, block, sizeof(block));
      if (got < 0 && errno == EINTR)
         continue;
      if (got < 0)
         return false;
      if (got == 0)
         return true;
      if (!writeAll(target, block, size_t(got)))
         return false;
   }
}
} // namespace

U32 windowsErrorFor(int error, const std::string& path)
{
   switch (error)
   {
   case ENOENT:
      return isFolder(parentOf(path)) ? ErrorFileNotFound : ErrorPathNotFound;
   case ENOTDIR:
      return ErrorPathNotFound;
   case EMFILE:
   case ENFILE:
      return ErrorTooManyOpenFiles;
   case EACCES:
   case EPERM:
   case EROFS:
   case EISDIR:
      return ErrorAccessDenied;
   case EBADF:
      return ErrorInvalidHandle;
   case EBUSY:
   case ETXTBSY:
      return ErrorSharingViolation;
   case ENOSPC:
   case EDQUOT:
      return ErrorDiskFull;
   default:
      return ErrorOther;
   }
}

std::string nativeText(const char* path)
{
   std::string text = path ? path : "";
   std::replace(text.begin(), text.end(), '\\', '/');
   return text;
}

bool resolveExisting(const std::string& path, std::string& resolved)
{
   if (path.empty())
      return false;
   if (entryExists(path))
   {
      resolved = path;
      return true;
   }
   return resolveComponents(path, false, resolved);
}

std::string resolveForCreate(const std::string& path)
{
   std::string resolved;
   if (path.empty() || entryExists(path) || !resolveComponents(path, true, resolved))
      return path;
   return resolved;
}

std::string resolveParent(const std::string& path)
{
   size_t slash = path.find_last_of('/');
   if (slash == std::string::npos || slash == 0)
      return path;
   std::string folder;
   if (!resolveExisting(path.substr(0, slash), folder))
      return path;
   return joined(folder, path.substr(slash + 1));
}

bool queryEntry(const std::string& path, EntryInfo& info)
{
   struct stat st;
   if (stat(path.c_str(), &st) != 0)
   {
      struct stat link;
      if (lstat(path.c_str(), &link) != 0)
         return false;
      // A dangling link exists but is neither a file nor a folder.
      info = EntryInfo();
      return true;
   }
   info.isFile = S_ISREG(st.st_mode);
   info.isDirectory = S_ISDIR(st.st_mode);
   info.readOnly = (st.st_mode & S_IWUSR) == 0;
   info.size = U64(st.st_size);
   info.modified = st.st_mtim;
   info.accessed = st.st_atim;
   info.created = createdTimeOf(path, st);
   return true;
}

bool listFolder(const std::string& path, std::vector<std::string>& names, U32* error)
{
   DIR* folder = opendir(path.c_str());
   if (!folder)
   {
      if (error)
         *error = windowsErrorFor(errno, path);
      return false;
   }
   names.clear();
   while (dirent* entry = readdir(folder))
   {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
         continue;
      names.push_back(entry->d_name);
   }
   closedir(folder);
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b)
             {
                int order = strcasecmp(a.c_str(), b.c_str());
                return order != 0 ? order < 0 : a < b;
             });
   return true;
}

bool copyFile(const std::string& from, const std::string& to, bool noOverwrite)
{
   int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
   if (source < 0)
      return false;
   struct stat st;
   if (fstat(source, &st) != 0 || !S_ISREG(st.st_mode))
   {
      close(source);
      return false;
   }
   int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (noOverwrite ? O_EXCL : 0);
   int target = open(to.c_str(), flags, st.st_mode & 07777);
   if (target < 0)
   {
      close(source);
      return false;
   }
   bool copied = copyContents(source, target);
   // The copy keeps the original's mode and times, so it does not look like a changed file.
   timespec times[2] = {st.st_atim, st.st_mtim};
   copied = copied && fchmod(target, st.st_mode & 07777) == 0 && futimens(target, times) == 0;
   copied = close(target) == 0 && copied;
   close(source);
   if (!copied)
      unlink(to.c_str());
   return copied;
}

U64 fileTimeOf(const timespec& time)
{
   const S64 secondsFrom1601To1970 = 11644473600LL;
   return U64((S64(time.tv_sec) + secondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100);
}

bool makeFolders(const std::string& path)
{
   std::vector<std::string> parts = componentsOf(path);
   std::string current = !path.empty() && path[0] == '/' ? "/" : "";
   for (const std::string& part : parts)
   {
      std::string candidate = joined(current, part);
      std::string existing;
      if (resolveExisting(candidate, existing) && isFolder(existing))
      {
         current = existing;
         continue;
      }
      if (mkdir(candidate.c_str(), 0777) != 0 && !(errno == EEXIST && isFolder(candidate)))
         return false;
      current = candidate;
   }
   return true;
}
} // namespace NativeFile
