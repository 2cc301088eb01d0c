/*
 * Loads one sound file and turns it into device buffers. The resource and the shared buffer are
 * filled on demand, so getBuffer and getSoundDuration also work when nothing was preloaded.
 * Between onAdd and onRemove the profile listens to two signals: a newly created device makes a
 * preloading profile build its buffer again, and a changed file drops the resource and buffer
 * before the profile's own listeners are told. The file name and preload flag travel through
 * packData and unpackData, and preload then decides whether a client can go on without the file.
 */
#include "sfx/sfxProfile.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/util/path.h"
#include "gameObjects/gameConnection.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxStream.h"
#include "sfx/sfxSystem.h"

IMPLEMENT_CO_DATABLOCK_V1(SFXProfile);
DefineSimCreateExport(SFXProfile);
SIM_REF_TYPE(SFXProfile);
ConsoleDocClass(SFXProfile, "Encapsulates a single sound file for playback by the sound system.");

SFXProfile::SFXProfile() = default;

SFXProfile::SFXProfile(SFXDescription* description, const String& fileName, bool preload)
    : SFXTrack(description), mFileName(fileName), mPreload(preload)
{
}

SFXProfile::~SFXProfile()
{
   mBuffer = nullptr;
}

void SFXProfile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXProfile);
   beginFieldGroup("Sound");
   registerField("filename", TypeStringFilename, Offset(mFileName, SFXProfile),
                 "Path to the sound file.\n\nIf the extension is left out, it will be inferred by "
                 "the sound system.");
   registerField("preload", TypeBool, Offset(mPreload, SFXProfile),
                 "Whether to preload sound data when the profile is added to system.");
   endFieldGroup("Sound");
   Parent::initPersistFields();
}

bool SFXProfile::isStreamed() const
{
   SFXDescription* description = getDescription();
   return description && description->mIsStreaming;
}

bool SFXProfile::isLooping() const
{
   SFXDescription* description = getDescription();
   return description && description->mIsLooping;
}

bool SFXProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;

   SFXSystem* system = SFXSystem::getSingleton();
   // A failed preload is only logged. The profile is still added, and getBuffer tries again when a
   // sound needs the buffer.
   if (system && getDescription() && !isStreamed() && mPreload && !_preloadBuffer())
      Con::errorPrintf("SFXProfile(%s)::onAdd: The preload failed!", getName() ? getName() : "");

   if (system)
   {
      system->getEventSignal().insertByOrder(this, &SFXProfile::_onDeviceEvent, 0.5f);
      // Records that the handler was connected: without a sound system it is not, and onRemove
      // must then skip the removal.
      mDeviceHandler = true;
   }
   ResourceManager::instance().changedSignal().insertByOrder(this, &SFXProfile::_onResourceChanged, 0.5f);
   mResourceHandler = true;
   return true;
}

void SFXProfile::onRemove()
{
   if (mDeviceHandler)
   {
      // The system is looked up again because it may be gone by now; the flag is cleared either
      // way.
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->getEventSignal().removeDelegate(this, &SFXProfile::_onDeviceEvent);
      mDeviceHandler = false;
   }
   if (mResourceHandler)
   {
      ResourceManager::instance().changedSignal().removeDelegate(this, &SFXProfile::_onResourceChanged);
      mResourceHandler = false;
   }
   Parent::onRemove();
}

Resource<SFXResource>& SFXProfile::getResource()
{
   // A failed load leaves the resource null, so the next call tries again.
   if (mResource.isNull() && !mFileName.hasNoChars())
      mResource = SFXResource::load(mFileName);
   return mResource;
}

F32 SFXProfile::getSoundDuration()
{
   Resource<SFXResource>& resource = getResource();
   // The resource counts in milliseconds: 2500 becomes 2.5 seconds.
   return resource.isNull() ? 0.0f : F32(resource->getDuration()) * 0.001f;
}

// Offers the file name to the sound system first and opens a stream from the loaded resource only
// if that gives no buffer. Returns null when the system, description, resource or stream is
// missing.
SFXBuffer* SFXProfile::_createBuffer()
{
   SFXSystem* system = SFXSystem::getSingleton();
   SFXDescription* description = getDescription();
   if (!system || !description)
      return nullptr;

   if (!mFileName.hasNoChars())
      if (SFXBuffer* buffer = system->_createBuffer(mFileName, description))
         return buffer;

   Resource<SFXResource>& resource = getResource();
   if (resource.isNull())
      return nullptr;
   SFXStream* stream = resource->openStream();
   if (!stream)
      return nullptr;
   return system->_createBuffer(ThreadSafeRef<SFXStream>(stream), description);
}

bool SFXProfile::_preloadBuffer()
{
   // Replaces the cached buffer even when creation fails, so a failure leaves it null.
   mBuffer = _createBuffer();
   return mBuffer.get() != nullptr;
}

SFXBuffer* SFXProfile::getBuffer()
{
   if (isStreamed())
      return _createBuffer();
   if (!mBuffer.get())
      mBuffer = _createBuffer();
   return mBuffer.get();
}

void SFXProfile::_onDeviceEvent(S32 event)
{
   if (event != SFXSystemEvent_CreateDevice)
      return;
   // _preloadBuffer is used rather than getBuffer, which would hand back the buffer cached before
   // this device was created.
   if (mPreload && getDescription() && !isStreamed() && !_preloadBuffer())
      Con::errorPrintf("SFXProfile::_onDeviceEvent: The preload failed! %s", getName() ? getName() : "");
}

void SFXProfile::_onResourceChanged(const Korvex::Path& path)
{
   // The signal also reports other files. The name is converted to a path first, so that both
   // sides are compared in the same full form.
   if (mFileName.hasNoChars() || Korvex::Path(mFileName).fullPathString() != path.fullPathString())
      return;

   // The old resource has to go first, since getResource loads only while it is null.
   mResource = Resource<SFXResource>();
   mBuffer = nullptr;
   getResource();
   if (mPreload && getDescription() && !isStreamed() && !_preloadBuffer())
      Con::errorPrintf("SFXProfile::_onResourceChanged() - failed to preload '%s'", mFileName.chars());
   // Raised last, so that listeners asking for the resource or buffer no longer get the old ones;
   // a failed preload does not hold it back.
   mChangedSignal.raise(this);
}

void SFXProfile::packData(BitStream* stream)
{
   // unpackData reads in this same order: parent data, name, flag. Changing one side alone would
   // misread everything that follows.
   Parent::packData(stream);
   stream->writePackedString(mFileName.chars());
   stream->putFlag(mPreload);
}

void SFXProfile::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char fileName[256];
   stream->readPackedString(fileName);
   mFileName = fileName;
   mPreload = stream->getFlag();
}

bool SFXProfile::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (server || (!mFileName.hasNoChars() && SFXFileStream::exists(mFileName)))
      return true;
   // A client loading a server's datablocks asks that server for the file it lacks; the load queue
   // fetches it and preloads the profile again. Otherwise the file is only required once files
   // were downloaded for this preload.
   GameConnection* connection = GameConnection::preloadingConnection();
   if (!connection && !GameConnection::dataBlockPreloadRetry())
      return true;
   // An empty name cannot be requested, but the preload still fails below.
   if (connection && !mFileName.hasNoChars())
      connection->addMissingFile(mFileName.chars());
   errorText = String::formatted("SFXProfile::preload - missing sound file '%s'", mFileName.chars());
   return false;
}

DefineSimMethod(SFXProfile, getSoundDuration, F32, (), , 2, 2,
                "() Return the length of the sound data in seconds.")
{
   return object->getSoundDuration();
}
