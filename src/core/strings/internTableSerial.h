#pragma once

// Which global intern table is in use. Whatever keeps interned names from one call to the next
// checks it: a table made after the previous one was freed may hand out the same addresses.

#include "platform/types.h"

/// A number of its own for each global table made in the process; 0 while there is none. Read on
/// every selection of a global array's element: kept inline.
extern U32 gInternTableSerial;
inline U32 internTableSerial()
{
   return gInternTableSerial;
}
