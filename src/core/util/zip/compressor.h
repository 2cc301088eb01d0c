#pragma once

// The compressors that turn a member's bytes into streams: "Stored" (method 0) and "Deflate"
// (method 8). Each registers itself at load in one process-wide list, looked up by method id.

#include "platform/types.h"

class Stream;

namespace Zip
{
class CentralDir;

class Compressor
{
public:
   /// Links the compressor at the head of the list; compressors live for the whole process.
   Compressor(const char* name, U32 methodId);
   virtual ~Compressor() = default;
   Compressor(const Compressor&) = delete;
   Compressor& operator=(const Compressor&) = delete;

   /// A stream that reads the member's data from 'source', which stands at the data. The caller
   /// owns it and hands it back to ZipArchive::closeFile. Null when it cannot be made.
   virtual Stream* createReadStream(const CentralDir* record, Stream* source) = 0;
   /// A stream whose writes become the member's data in 'destination'.
   virtual Stream* createWriteStream(const CentralDir* record, Stream* destination) = 0;

   /// The first compressor with that method id, or null.
   static Compressor* findCompressor(U32 methodId);

   Compressor* next;
   const char* name;
   U32 methodId;
};

class CompressorDeflate : public Compressor
{
public:
   CompressorDeflate() : Compressor("Deflate", 8) {}
   Stream* createReadStream(const CentralDir* record, Stream* source) override;
   Stream* createWriteStream(const CentralDir* record, Stream* destination) override;
};

class CompressorStored : public Compressor
{
public:
   CompressorStored() : Compressor("Stored", 0) {}
   /// A window of the member's size at the source's position.
   Stream* createReadStream(const CentralDir* record, Stream* source) override;
   /// The destination itself: stored data needs no filter.
   Stream* createWriteStream(const CentralDir* record, Stream* destination) override;
};
} // namespace Zip
