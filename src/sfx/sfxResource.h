#pragma once

// SFXResource: what the resource manager keeps of a sound file: its name, format and duration,
// without the data. Buffers open the file again through openStream.

#include "core/resource.h"
#include "core/util/str.h"
#include "sfx/sfxCommon.h"

class SFXStream;

class SFXResource
{
public:
   /// The resource for 'path' (with or without its extension), loading it on first use; a null
   /// resource when no sound file opens.
   static Resource<SFXResource> load(const String& path);

   SFXResource(const String& fileName, SFXStream* stream);

   const String& getFileName() const { return mFileName; }
   const SFXFormat& getFormat() const { return mFormat; }
   /// Milliseconds.
   U32 getDuration() const { return mDuration; }

   /// A fresh stream over the file, or null when it no longer opens.
   SFXStream* openStream() const;

private:
   String mFileName;
   SFXFormat mFormat;
   U32 mDuration;
};
