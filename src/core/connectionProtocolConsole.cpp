// The script face of the connection protocol: its packet-header log.

#include "console/engineAPI.h"
#include "core/connectionProtocol.h"

// The argument is read as the console reads booleans: "true" in any case or a number other than 0.
DefineEngineFunctionWithLimits(DNetSetLogging, void, (bool enabled), , 2, 2, "")
{
   ConnectionProtocol::logging = enabled;
}
