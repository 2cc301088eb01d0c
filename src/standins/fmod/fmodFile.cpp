#include "fmodFile.h"

#include "fmod.h"

#include <cstdio>
#include <sys/stat.h>

int standinFmodReadFile(const char* name, std::vector<unsigned char>& bytes)
{
   struct stat info;
   if (!name || stat(name, &info) != 0)
      return FMOD_ERR_FILE_NOTFOUND;
   if (!S_ISREG(info.st_mode) || (unsigned long)info.st_size > StandinFmodMaxFileBytes)
      return FMOD_ERR_FILE_BAD;
   FILE* file = std::fopen(name, "rbe");
   if (!file)
      return FMOD_ERR_FILE_NOTFOUND;
   bytes.resize(size_t(info.st_size));
   size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
   std::fclose(file);
   if (got != bytes.size())
      return FMOD_ERR_FILE_BAD;
   return FMOD_OK;
}
