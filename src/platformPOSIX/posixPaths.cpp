#include "platform/platformFilePaths.h"

#include "platform/platformFile.h"
#include "platformPOSIX/posixFileNative.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{
StringTableEntry internText(const std::string& text)
{
   return Platform::internPath(text.c_str());
}

/// Cuts a folder text to the 780 bytes the special-folder answers allow.
std::string cutFolder(std::string text)
{
   if (text.size() > 780)
      text.resize(780);
   return text;
}

std::string homeFolder()
{
   const char* home = std::getenv("HOME");
   if (home && home[0])
      return home;
   passwd* entry = getpwuid(getuid());
   return entry && entry->pw_dir ? entry->pw_dir : "";
}

/// The private temporary folder: made with mode 0700 under $TMPDIR (else /tmp) when first asked
/// for, and removed with everything in it at the platform's shutdown or when the process ends.
class PrivateTemporaryFolder
{
public:
   ~PrivateTemporaryFolder() { remove(); }

   /// Removes the folder when this process made it; the next question makes a new one.
   void remove()
   {
      if (mOwner == getpid() && !mPath.empty())
      {
         std::error_code ignored;
         std::filesystem::remove_all(mPath, ignored);
      }
      mPath.clear();
      mOwner = 0;
   }

   const std::string& path()
   {
      if (mPath.empty())
         make();
      return mPath;
   }

private:
   void make()
   {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/korvex-XXXXXX";
      if (mkdtemp(pattern.data()))
      {
         mPath = pattern;
         mOwner = getpid();
      }
   }

   std::string mPath;
   pid_t mOwner = 0;
};

PrivateTemporaryFolder gTemporaryFolder;

/// XDG_DOCUMENTS_DIR from the environment or from the user-dirs file, "$HOME" expanded.
std::string documentsFolder(const std::string& home)
{
   const char* fromEnvironment = std::getenv("XDG_DOCUMENTS_DIR");
   if (fromEnvironment && fromEnvironment[0])
      return fromEnvironment;

   const char* configHome = std::getenv("XDG_CONFIG_HOME");
   std::string config = configHome && configHome[0] ? configHome : home + "/.config";
   FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "re");
   if (!file)
      return "";
   std::string folder;
   char line[1024];
   while (std::fgets(line, sizeof(line), file))
   {
      const char* key = "XDG_DOCUMENTS_DIR=\"";
      if (std::strncmp(line, key, std::strlen(key)) != 0)
         continue;
      std::string value(line + std::strlen(key));
      value = value.substr(0, value.find('"'));
      if (value.compare(0, 5, "$HOME") == 0)
         value = home + value.substr(5);
      folder = value;
      break;
   }
   std::fclose(file);
   return folder;
}
} // namespace

namespace Platform
{
StringTableEntry temporaryDirectory()
{
   return internText(gTemporaryFolder.path());
}

void removeTemporaryDirectory()
{
   gTemporaryFolder.remove();
}

StringTableEntry userDataDirectory()
{
   const char* dataHome = std::getenv("XDG_DATA_HOME");
   std::string folder;
   if (dataHome && dataHome[0])
      folder = dataHome;
   else if (std::string home = homeFolder(); !home.empty())
      folder = home + "/.local/share";
   if (folder.empty())
      return internText("");
   NativeFile::makeFolders(folder);
   return internText(cutFolder(folder));
}

StringTableEntry userHomeDirectory()
{
   std::string home = homeFolder();
   std::string documents = documentsFolder(home);
   std::string resolved;
   if (!documents.empty() && NativeFile::resolveExisting(documents, resolved))
      return internText(cutFolder(documents));
   return internText(cutFolder(home));
}
} // namespace Platform
