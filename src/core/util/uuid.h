#pragma once

// Korvex::UUID: a 16-byte identifier. New ones are time-based (version 1, RFC 4122) with a node
// mixed from system values, so they are unique without a network card's address.

#include "core/util/str.h"
#include "platform/types.h"

namespace Korvex
{
class UUID
{
public:
   U32 timeLow = 0;
   U16 timeMid = 0;
   U16 timeHighAndVersion = 0;
   U8 clockSeqHighAndReserved = 0;
   U8 clockSeqLow = 0;
   U8 node[6] = {};

   /// The all-zero UUID.
   static const UUID& null();

   /// A new time-based UUID. Main thread only: the generator's state is not locked.
   [[nodiscard]] static UUID generate();

   /// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower-case hex.
   String toString() const;
   /// Parses the 36-character form (either letter case). On failure the UUID becomes all zero and
   /// the result is false.
   bool fromString(const char* text);

   /// The sum of all fields and bytes, for hash tables.
   U32 hashValue() const;

   bool isNull() const { return *this == null(); }
   bool operator==(const UUID& other) const = default;
};

static_assert(sizeof(UUID) == 16, "a UUID is stored and exported as 16 bytes");
} // namespace Korvex
