// The one object that holds the clone's folders (testPaths.h says why), as its compile line gives
// them.

#include "support/testPaths.h"

namespace VL2Test
{
std::string sourcePath(const std::string& below)
{
   return VL2_SOURCE_DIR + below;
}

std::string fixturePath(const std::string& below)
{
   return VL2_FIXTURES_DIR + below;
}

std::string runPath(const std::string& below)
{
   return VL2_RUN_DIR + below;
}

std::string startUpHostProgram()
{
#ifdef VL2_START_UP_HOST
   return VL2_START_UP_HOST;
#else
   return {};
#endif
}

std::string netPeerProgram()
{
#ifdef VL2_NETPEER
   return VL2_NETPEER;
#else
   return {};
#endif
}

std::string fmodIncompleteEventLibrary()
{
#ifdef VL2_FMOD_INCOMPLETE_EVENT_LIBRARY
   return VL2_FMOD_INCOMPLETE_EVENT_LIBRARY;
#else
   return {};
#endif
}

std::string dynamicTlsLibrary()
{
#ifdef VL2_DYNAMIC_TLS_LIBRARY
   return VL2_DYNAMIC_TLS_LIBRARY;
#else
   return {};
#endif
}
} // namespace VL2Test
