#include "core/util/zip/compressor.h"

#include "core/util/zip/zipCentralDir.h"
#include "core/util/zip/zipSubStream.h"

namespace Zip
{
namespace
{
// Constant-initialised, so it is valid before any compressor's constructor runs.
Compressor* gCompressorList = nullptr;
} // namespace

Compressor::Compressor(const char* compressorName, U32 id)
    : next(gCompressorList), name(compressorName), methodId(id)
{
   gCompressorList = this;
}

Compressor* Compressor::findCompressor(U32 id)
{
   for (Compressor* compressor = gCompressorList; compressor; compressor = compressor->next)
      if (compressor->methodId == id)
         return compressor;
   return nullptr;
}

Stream* CompressorDeflate::createReadStream(const CentralDir* record, Stream* source)
{
   ZipSubRStream* stream = new ZipSubRStream();
   if (!stream->attachStream(source))
   {
      delete stream;
      return nullptr;
   }
   stream->setUncompressedSize(record->uncompressedSize);
   stream->setCompressedSize(record->dataSize());
   return stream;
}

Stream* CompressorDeflate::createWriteStream(const CentralDir*, Stream* destination)
{
   ZipSubWStream* stream = new ZipSubWStream();
   if (!stream->attachStream(destination))
   {
      delete stream;
      return nullptr;
   }
   return stream;
}

Stream* CompressorStored::createReadStream(const CentralDir* record, Stream* source)
{
   ResizeFilterStream* stream = new ResizeFilterStream();
   if (!stream->attachStream(source) || !stream->setWindow(source->tell(), record->dataSize()))
   {
      delete stream;
      return nullptr;
   }
   return stream;
}

Stream* CompressorStored::createWriteStream(const CentralDir*, Stream* destination)
{
   return destination;
}

// Registered at load: "Deflate" first, then "Stored" at the head of the list.
CompressorDeflate gDeflateCompressor;
CompressorStored gStoredCompressor;
} // namespace Zip
