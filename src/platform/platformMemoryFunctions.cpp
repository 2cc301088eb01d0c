// The script face of the memory helpers.

#include "console/engineAPI.h"
#include "platform/platformMemory.h"

DefineEngineFunction(freeMemoryDump, void, (), ,
                     "@brief Dumps some useful statistics regarding free memory.\n\n"
                     "Dumps an analysis of 'free chunks' of memory. Does not print how much memory is "
                     "free.\n\n"
                     "@ingroup Debugging")
{
   // The figures go out only as console text through Con::normalPrintf; the script function
   // returns nothing a caller could test.
   freeMemoryDump();
}
