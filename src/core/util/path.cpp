#include "core/util/path.h"

#include "platform/moduleApi.h"

#include <cstring>
#include <string>

namespace
{
// Length of the root prefix of a path text: up to and including its first ':', else 0.
U32 rootPrefixLength(const std::string& text)
{
   size_t colon = text.find(':');
   return colon == std::string::npos ? 0 : U32(colon + 1);
}

// Drops the last component of 'out' after position 'base'.
void dropLastComponent(std::string& out, size_t base)
{
   size_t slash = out.rfind('/');
   out.resize(slash == std::string::npos || slash < base ? base : slash);
}

bool lastComponentIsParent(const std::string& out, size_t base)
{
   size_t slash = out.rfind('/');
   size_t start = slash == std::string::npos || slash < base ? base : slash + 1;
   return out.compare(start, std::string::npos, "..") == 0;
}
} // namespace

namespace Korvex
{
KORVEX_MODULE_API Path::Path(const char* text)
{
   parseString(String(text));
}

KORVEX_MODULE_API Path::Path(const String& text)
{
   parseString(text);
}

Path Path::fromString(const String& text)
{
   return Path(text);
}

void Path::parseString(const String& input)
{
   String text = withForwardSlashes(input);
   const char* s = text.chars();
   U32 length = text.byteLength();

   U32 next = 0;
   S32 colon = text.findChar(':');
   if (colon >= 0)
   {
      mRoot = String(s, U32(colon));
      next = U32(colon) + 1;
   }
   else
      mRoot = length > 0 && s[0] == '/' ? String("/") : String();

   S32 slash = text.findChar('/', 0, String::FromEnd);
   if (slash < 0 || U32(slash) < next)
      mDirectory = String();
   else
   {
      mDirectory = String(s + next, U32(slash) == next ? 1 : U32(slash) - next);
      next = U32(slash) + 1;
   }

   S32 dot = text.findChar('.', 0, String::FromEnd);
   if (dot < 0 || U32(dot) < next)
   {
      mFileName = String(s + next, length - next);
      mExtension = String();
   }
   else
   {
      mFileName = String(s + next, U32(dot) - next);
      mExtension = String(s + dot + 1, length - U32(dot) - 1);
   }
}

void Path::setRootPart(const String& root)
{
   if (root == mRoot)
      return;
   mRoot = root;
   mFullPathStale = true;
}

KORVEX_MODULE_API void Path::setDirectoryPart(const String& directory)
{
   String forward = withForwardSlashes(directory);
   if (forward == mDirectory)
      return;
   mDirectory = forward;
   mFullPathStale = true;
}

KORVEX_MODULE_API void Path::setFileNamePart(const String& fileName)
{
   if (fileName == mFileName)
      return;
   mFileName = fileName;
   mFileNameStale = mFullPathStale = true;
}

KORVEX_MODULE_API void Path::setExtensionPart(const String& extension)
{
   if (extension == mExtension)
      return;
   mExtension = extension;
   mFileNameStale = mFullPathStale = true;
}

void Path::appendPath(const Path& other)
{
   mDirectory = compressPath(joinWith(mDirectory, '/', other.mDirectory));
   mFullPathStale = true;
}

KORVEX_MODULE_API const String& Path::fullPathString() const
{
   if (mFullPathStale)
   {
      mFullPathCache = joinWith(joinWith(rootAndPath(), '/', mFileName), '.', mExtension);
      mFullPathStale = false;
   }
   return mFullPathCache;
}

KORVEX_MODULE_API const String& Path::fileNameString() const
{
   if (mFileNameStale)
   {
      mFileNameCache = mExtension.hasNoChars() ? mFileName : mFileName + '.' + mExtension;
      mFileNameStale = false;
   }
   return mFileNameCache;
}

String Path::rootAndPath() const
{
   // The machine's root "/" is written without ':'.
   return mRoot == '/' ? mDirectory : joinWith(mRoot, ':', mDirectory);
}

String Path::pathAndFileName() const
{
   return joinWith(mDirectory, '/', fileNameString());
}

bool Path::isAbsolute() const
{
   return !mDirectory.hasNoChars() && mDirectory.chars()[0] == '/';
}

U32 Path::directoryCount() const
{
   U32 length = mDirectory.byteLength();
   if (length == 0)
      return 0;
   const char* s = mDirectory.chars();
   U32 count = 1;
   for (U32 i = 1; i < length; i++)
      count += s[i] == '/';
   return count;
}

String Path::directoryAt(U32 index) const
{
   const char* s = mDirectory.chars();
   const char* end = s + mDirectory.byteLength();
   if (s < end && *s == '/')
      s++;
   for (; index > 0 && s < end; index--)
   {
      const char* slash = static_cast<const char*>(std::memchr(s, '/', size_t(end - s)));
      if (!slash)
         return String();
      s = slash + 1;
   }
   if (index > 0)
      return String();
   const char* slash = static_cast<const char*>(std::memchr(s, '/', size_t(end - s)));
   return String(s, slash ? slash : end);
}

bool Path::sameRoot(const String& a, const String& b)
{
   return a.equalsWithMode(b, String::IgnoreCase);
}

String Path::withForwardSlashes(const String& text)
{
   String copy = text;
   return copy.replaceChar('\\', '/');
}

String Path::withBackslashes(const String& text)
{
   String copy = text;
   return copy.replaceChar('/', '\\');
}

KORVEX_MODULE_API String Path::joinWith(const String& left, char separator, const String& right)
{
   switch (separator)
   {
   case '.':
      if (right.hasNoChars())
         return left;
      return left + '.' + right;
   case '/':
   {
      if (right.hasNoChars() || right == '/')
         return left;
      if (left.hasNoChars())
         return right;
      char last = left.chars()[left.byteLength() - 1];
      bool leftSlash = last == '/';
      bool rightSlash = right.chars()[0] == '/';
      if (last == ':' || leftSlash != rightSlash)
         return left + right;
      if (leftSlash)
         return String(left.chars(), left.byteLength() - 1) + right;
      return left + '/' + right;
   }
   case ':':
      if (left.hasNoChars())
         return right;
      return left + ':' + right;
   default:
      return left + separator + right;
   }
}

KORVEX_MODULE_API String Path::compressPath(const String& text)
{
   std::string in = withForwardSlashes(text).chars();
   U32 rootLength = rootPrefixLength(in);
   bool absolute = rootLength < in.size() && in[rootLength] == '/';

   // 'base' marks what no ".." may remove: the root and the slash of an absolute path.
   std::string out = in.substr(0, rootLength + (absolute ? 1 : 0));
   const size_t base = out.size();
   size_t at = rootLength;
   while (at < in.size())
   {
      size_t slash = in.find('/', at);
      size_t end = slash == std::string::npos ? in.size() : slash;
      std::string component = in.substr(at, end - at);
      at = end + 1;

      if (component.empty() || component == ".")
         continue;
      if (component == "..")
      {
         if (out.size() > base && !lastComponentIsParent(out, base))
         {
            dropLastComponent(out, base);
            continue;
         }
         if (absolute)
            continue; // nothing above the root
      }
      if (out.size() > base)
         out += '/';
      out += component;
   }
   if (out.size() > base && in.back() == '/')
      out += '/';
   return String(out.c_str(), U32(out.size()));
}

bool Path::confine(const String& text, String& confined)
{
   const String compressed = compressPath(text);
   const char* chars = compressed.chars();
   const bool climbs = std::strcmp(chars, "..") == 0 || std::strncmp(chars, "../", 3) == 0;
   if (climbs || chars[0] == '/' || std::strchr(chars, ':'))
      return false;
   confined = compressed;
   return true;
}

Path Path::makeRelativePath(const Path& target, const Path& base, U32 mode)
{
   U32 targetCount = target.directoryCount();
   U32 baseCount = base.directoryCount();
   U32 limit = targetCount < baseCount ? targetCount : baseCount;
   U32 common = 0;
   while (common < limit && target.directoryAt(common).equalsWithMode(base.directoryAt(common), mode))
      common++;

   String relative;
   for (U32 i = common; i < baseCount; i++)
      relative += "../";
   for (U32 i = common; i < targetCount; i++)
      relative += target.directoryAt(i) + '/';
   return Path(relative + target.fileNameString());
}
} // namespace Korvex
