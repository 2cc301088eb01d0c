#pragma once

// A recorded input of the fixed-seed mutation tests: a name (the seed's file name in the fuzz
// target's corpus), then a form byte followed by what a writer put on a bit stream.

#include "core/stream/bitStream.h"

#include <string>

namespace VL2Test
{
struct PackedInput
{
   std::string name;
   std::string bytes;
};

/// The form byte, then the whole bytes 'write' puts on the stream.
template<class Write> PackedInput packedInput(const char* name, U8 form, Write write)
{
   static U8 buffer[4096];
   BitStream stream(buffer, sizeof(buffer));
   write(stream);
   PackedInput input{name, std::string(1, char(form))};
   input.bytes.append(reinterpret_cast<const char*>(buffer), size_t((stream.getBitPosition() + 7) / 8));
   return input;
}
} // namespace VL2Test
