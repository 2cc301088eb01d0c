/*
 * Loads a sound file for the resource manager by opening a stream just long enough to copy its
 * format and duration, and opens a new stream when the data itself is wanted.
 */
#include "sfx/sfxResource.h"

#include "core/resourceManager.h"
#include "platform/threads/threadSafeRefCount.h"
#include "sfx/sfxFileStream.h"

template<> U32 Resource<SFXResource>::signature()
{
   return makeFourCC('s', 'f', 'x', 'r');
}

template<> SFXResource* Resource<SFXResource>::load(const Korvex::Path& path)
{
   String fileName = path.fullPathString();
   SFXFileStream* stream = SFXFileStream::create(fileName);
   if (!stream)
      return nullptr;
   // The stream goes when this reference does; only the format and duration stay.
   ThreadSafeRef<SFXStream> reference(stream);
   return new SFXResource(fileName, stream);
}

Resource<SFXResource> SFXResource::load(const String& path)
{
   return ResourceManager::instance().loadResource(Korvex::Path(path));
}

SFXResource::SFXResource(const String& fileName, SFXStream* stream)
    : mFileName(fileName), mFormat(stream->getFormat()), mDuration(stream->getDuration())
{
}

// The full path stored at load is opened anew each time, so callers do not share a read position.
SFXStream* SFXResource::openStream() const
{
   return SFXFileStream::create(mFileName);
}
