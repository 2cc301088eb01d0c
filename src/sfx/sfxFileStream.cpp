/*
 * Opens sound files through a registry of readers and manages the byte stream beneath each reader.
 * create turns a path into candidate names and passes each opened source to the matching create
 * function; openOrDelete gives those functions a common body built on open, which reads the header
 * and checks the format. The registry lists have no lock, while reads of an open stream are
 * guarded by mSourceLock.
 */
#include "sfx/sfxFileStream.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/util/vector.h"
#include "core/volume.h"

#include <mutex>
#include <set>
#include <string>

namespace
{
// Two lists in step, in registration order; changed only at start-up and shutdown.
Vector<String>& extensions()
{
   static Vector<String> list;
   return list;
}
Vector<SFXFileStream::CreateFn>& createFns()
{
   static Vector<SFXFileStream::CreateFn> list;
   return list;
}

/// The path without its extension when the extension is a registered one, else the whole path.
String baseNameOf(const String& path)
{
   // The extension includes its dot, so registered ones must too. "door.ogg" becomes "door" if
   // ".ogg" is registered, while "door.v2" stays whole and is tried as "door.v2" plus each
   // extension.
   S32 dot = path.findChar('.', 0, String::FromEnd);
   if (dot < 0)
      return path;
   String extension = path.subString(U32(dot));
   for (const String& registered : extensions())
      if (registered.equalsWithMode(extension, String::IgnoreCase))
         return path.subString(0, dot);
   return path;
}
} // namespace

void SFXFileStream::registerExtension(const String& extension, CreateFn createFn)
{
   extensions().push_back(extension);
   createFns().push_back(createFn);
}

void SFXFileStream::unregisterExtension(const String& extension)
{
   for (U32 i = 0; i < extensions().size(); i++)
      if (extensions()[i].equalsWithMode(extension, String::IgnoreCase))
      {
         extensions().erase(i);
         createFns().erase(i);
         return;
      }
}

namespace
{
/// The reason the last header read on this thread was refused for, if a reader gave one.
thread_local String tRefusal;

/// Prints a file's refusal the first time only: a sound is opened again for each of its uses.
void reportRefusalOnce(const String& name, const String& reason)
{
   static std::mutex lock;
   static std::set<std::string> reported;
   {
      // The lock covers only the set and is released before printing. The key is the name alone,
      // so a later, different reason for the same file is not printed.
      std::lock_guard<std::mutex> guard(lock);
      if (!reported.insert(std::string(name.chars())).second)
         return;
   }
   Con::errorPrintf("SFXFileStream::create - %s: %s", name.chars(), reason.chars());
}
} // namespace

void SFXFileStream::noteRefusal(const String& reason)
{
   tRefusal = reason;
}

SFXFileStream* SFXFileStream::create(const String& path)
{
   String base = baseNameOf(path);
   for (U32 i = 0; i < extensions().size(); i++)
   {
      String name = base + extensions()[i];
      Stream* source = FileStream::openNew(name.chars(), Korvex::FS::File::Read);
      if (!source)
         continue;
      // Cleared before each try, so that a reason left by an earlier candidate is not reported
      // under this name.
      tRefusal = String();
      // The create function takes over the source even when it answers null, so it must not be
      // deleted here.
      if (SFXFileStream* stream = createFns()[i](source))
         return stream;
      if (!tRefusal.hasNoChars())
         reportRefusalOnce(name, tRefusal);
   }
   return nullptr;
}

bool SFXFileStream::exists(const String& path)
{
   String base = baseNameOf(path);
   for (const String& extension : extensions())
      if (Korvex::FS::fileExists(Korvex::Path(base + extension)))
         return true;
   return false;
}

// The product is taken in 64 bits: with 4-byte frames, 1073741823 frames fit and 1073741824 do
// not. getDataLength relies on this limit when it multiplies in 32 bits.
bool SFXFileStream::isUsable(const SFXFormat& format, U64 sampleCount)
{
   U32 frameBytes = format.getBytesPerSample();
   return format.channels >= 1 && format.frameBits % 8 == 0 && frameBytes >= 1 && format.sampleRate >= 1 &&
          format.sampleRate <= MaxSampleRate && sampleCount >= 2 && sampleCount * frameBytes <= U32_MAX;
}

// The duplicate is always owned, whoever owns the original. If duplication fails, the source is
// null and the new stream counts as ended.
SFXFileStream::SFXFileStream(const SFXFileStream& other)
    : SFXStream(), mSource(other.mSource ? other.mSource->duplicate() : nullptr), mOwnsSource(true),
      mFormat(other.mFormat), mSampleCount(other.mSampleCount)
{
   if (!mSource)
      Con::errorPrintf("SFXFileStream::SFXFileStream() - Failed to clone source stream");
}

// closeFormat cannot be called here, as the derived part is already gone; readers must release
// their decoding state in their own destructors.
SFXFileStream::~SFXFileStream()
{
   if (mOwnsSource)
      delete mSource;
   mSource = nullptr;
}

bool SFXFileStream::open(Stream* source, bool ownsSource)
{
   if (mSource)
      close();
   mSource = source;
   mOwnsSource = ownsSource;
   if (!readHeader() || !isUsable(mFormat, mSampleCount))
      return false;
   reset();
   return true;
}

void SFXFileStream::close()
{
   if (!mSource)
      return;
   // The decoder goes before the source it may still refer to.
   closeFormat();
   if (mOwnsSource)
      delete mSource;
   mSource = nullptr;
   mFormat = SFXFormat();
   mSampleCount = 0;
}

bool SFXFileStream::isEOS() const
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   return sourceEnded();
}

// Takes no lock itself, because mSourceLock is not recursive and callers already hold it. An error
// counts as the end too.
bool SFXFileStream::sourceEnded() const
{
   return !mSource || mSource->getStatus() != Stream::Ok;
}

SFXFileStream* SFXFileStream::openOrDelete(SFXFileStream* reader, Stream* source)
{
   if (reader->open(source, true))
      return reader;
   // The reader already owns the source, so this deletes both.
   delete reader;
   return nullptr;
}
