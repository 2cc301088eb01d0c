#pragma once

// Binary object files: any object tree written as records and read back.
//
// Record, little-endian:
//   U32 tag            "SOBJ" (0x4A424F53) for a SimSet or derived class, else "SCHK" (0x4B484353);
//                      not checked on reading
//   U32 body size      bytes after this field to the end of the record, nested records included
//   short string       class name (a length byte, then at most 255 characters)
//   body               short string name (empty for none), U32 field count, then per field:
//                      short string field name, U16 array index, short string value
//   a set adds         U32 member count, then one record per member
// A record that cannot be read (unknown class, failed read or registration) is skipped whole by its
// size.

#include "platform/types.h"

class SimObject;
class SimProgressiveLoader;
class Stream;

namespace Sim
{
/// Writes the object's record; false, writing nothing, for an excluded name or a failed body.
bool saveObjectToStream(SimObject* object, Stream& stream);
bool saveObjectToFile(SimObject* object, const char* fileName);
/// As saveObjectToFile, leaving out every object (with everything nested in it) whose name is in
/// the ";"-separated exclusion list. False without an object or file name.
bool saveObjectExcluding(SimObject* object, const char* fileName, const char* exclusionList);

/// Reads one record and registers its object; null (the record skipped) when that fails. With a
/// loader, the member records of sets stay in the stream for it.
SimObject* loadObjectFromStream(Stream& stream, SimProgressiveLoader* loader);
SimObject* loadObjectFromFile(const char* fileName);
} // namespace Sim
