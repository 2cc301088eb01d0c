#pragma once

// Zip::ZipStatFilter: passes reads and writes through while counting the bytes and computing their
// CRC-32 into a central record, as a member's uncompressed size and checksum. Writes stop at the
// largest size the 32-bit records hold.

#include "core/stream/filterStream.h"

namespace Zip
{
class CentralDir;

class ZipStatFilter : public FilterStream
{
public:
   /// The most bytes a member can hold without zip64.
   static const U32 MaxSize = 0xFFFFFFFE;

   explicit ZipStatFilter(CentralDir* record = nullptr) : mRecord(record) {}
   ~ZipStatFilter() override { detachStream(); }

   void setRecord(CentralDir* record) { mRecord = record; }
   CentralDir* record() const { return mRecord; }

   /// Fails without a record; otherwise starts the record's size at 0 and its CRC register.
   bool attachStream(Stream* stream) override;
   /// Completes the record's CRC.
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   bool readBytes(U32 count, void* buffer) override;
   bool writeBytes(U32 count, const void* buffer) override;
   bool supports(U32 mask) const override { return mStream && mStream->supports(mask); }
   U32 tell() const override { return mStream ? mStream->tell() : 0; }
   bool seek(U32 position) override { return mStream && mStream->seek(position); }
   U32 totalSize() override { return mStream ? mStream->totalSize() : 0; }

   /// Whether a write was refused because the member would grow beyond MaxSize.
   bool reachedLimit() const { return mReachedLimit; }

private:
   /// Takes the wrapped stream's status and, after a successful transfer, counts the bytes.
   bool account(bool transferred, U32 count, const void* bytes);

   Stream* mStream = nullptr;
   CentralDir* mRecord;
   bool mReachedLimit = false;
};
} // namespace Zip
