#pragma once

// Fields of the packed argument records some exports take: the fields follow each other with no
// gaps, so a field may sit at any byte and is read by copying, never through a cast pointer.

#include "core/util/str.h"

#include <cstring>

namespace EngineAPI
{
/// The value of type T at byte 'offset' of a packed record.
template<class T> T readPackedField(const void* record, size_t offset)
{
   T value;
   std::memcpy(&value, static_cast<const U8*>(record) + offset, sizeof(T));
   return value;
}

/// A String from the UTF-16 text pointer at byte 'offset'; empty for a null pointer.
inline String makeStringFromUTF16PackedField(const void* record, size_t offset)
{
   const UTF16* text = readPackedField<const UTF16*>(record, offset);
   return text ? String(text) : String();
}

/// The fourth field of the records that start with an S32 and three text pointers (byte 20).
inline String makeStringFromUTF16FourthPackedField(const void* record)
{
   return makeStringFromUTF16PackedField(record, 20);
}
} // namespace EngineAPI
