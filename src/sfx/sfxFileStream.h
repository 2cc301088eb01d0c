#pragma once

// SFXFileStream: a sound stream over an engine byte stream, and the process-wide registry of
// readers by file extension through which sound files are opened. A sound may be named with or
// without its extension; the registered extensions are tried in registration order, so a WAVE
// file wins over an Ogg Vorbis file of the same base name.

#include "core/util/str.h"
#include "sfx/sfxStream.h"

#include <mutex>

class Stream;

class SFXFileStream : public SFXStream
{
public:
   /// Makes a reader that has opened 'source' (and owns it), or deletes the source and answers null.
   typedef SFXFileStream* (*CreateFn)(Stream* source);

   /// Appends to the registry; no duplicate check.
   static void registerExtension(const String& extension, CreateFn createFn);
   /// Removes the first registration of the extension (any letter case); nothing when absent.
   static void unregisterExtension(const String& extension);
   /// The first stream that opens among the candidate file names of 'path', or null.
   static SFXFileStream* create(const String& path);
   /// True when a candidate file name of 'path' exists.
   static bool exists(const String& path);

   ~SFXFileStream() override;

   /// Closes what is open, attaches 'source' and reads its header; false when the source holds
   /// no usable sound (the source then stays attached until the stream goes).
   bool open(Stream* source, bool ownsSource = false);
   /// Releases the decoder and the source.
   void close();

   const SFXFormat& getFormat() const override { return mFormat; }
   U32 getSampleCount() const override { return mSampleCount; }
   U32 getDataLength() const override { return mFormat.getBytesPerSample() * mSampleCount; }
   U32 getDuration() const override { return mFormat.getDuration(mSampleCount); }
   bool isEOS() const override;

   /// Says why the header being read cannot be served (a format no reader plays, named): create
   /// prints it with the file's name when no candidate opens. Per thread.
   static void noteRefusal(const String& reason);

   /// Formats and sizes a stream can serve: whole bytes per frame, a sane rate, at least two
   /// sample frames and data that fits 32 bits.
   static constexpr U32 MaxSampleRate = 768000;
   static bool isUsable(const SFXFormat& format, U64 sampleCount);

protected:
   SFXFileStream() = default;
   /// Another handle on the other stream's source (its duplicate), with the same format. The
   /// caller holds the other stream's source lock.
   SFXFileStream(const SFXFileStream& other);

   /// The source has failed or ended; the caller holds the source lock.
   bool sourceEnded() const;

   /// Parses the header from the source, fills format and sample count and leaves the reader
   /// ready to decode.
   virtual bool readHeader() = 0;
   /// Releases the reader's decoding state.
   virtual void closeFormat() = 0;

   /// The common body of the readers' create functions.
   static SFXFileStream* openOrDelete(SFXFileStream* reader, Stream* source);

   /// Guards the source and the reader's decoding state: a voice clones or moves the stream on the
   /// main thread while the reader reads it on the pool. Readers take it in their reads, moves,
   /// resets, end checks and clones.
   mutable std::mutex mSourceLock;
   Stream* mSource = nullptr;
   bool mOwnsSource = false;
   SFXFormat mFormat;
   U32 mSampleCount = 0;
};
