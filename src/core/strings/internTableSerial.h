#pragma once

// Which global intern table is in use. Whatever keeps interned names from one call to the next
// checks it: a table made after the previous one was freed may hand out the same addresses.

#include "platform/types.h"

/// A number of its own for each global table made in the process; 0 while there is none.
U32 internTableSerial();
