// The script face of the special folders.

#include "console/engineAPI.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

DefineEngineFunctionWithLimits(getTemporaryDirectory, const char*, (), , 1, 1, "")
{
   StringTableEntry folder = Platform::temporaryDirectory();
   return Platform::isDirectory(folder) ? folder : Platform::currentDirectory();
}

DefineEngineFunctionWithLimits(getTemporaryFileName, const char*, (), , 1, 1, "")
{
   StringTableEntry name = Platform::temporaryFileName();
   return name ? name : "";
}

DefineEngineFunctionWithLimits(getUserDataDirectory, const char*, (), , 1, 1, "")
{
   return Platform::userDataDirectory();
}

DefineEngineFunctionWithLimits(getUserHomeDirectory, const char*, (), , 1, 1, "")
{
   return Platform::userHomeDirectory();
}
