#pragma once

// GFXCardProfiler: what a device knows of its video card (renderer, chipset, card, driver version,
// video memory) and a dictionary of named capabilities. At start-up the back-end measures the card,
// then up to four profile scripts chosen by renderer, chipset, card and version may adjust the
// capabilities, so per-card workarounds live in scripts.

#include "core/util/str.h"
#include "gfx/gfxEnums.h"

class GFXTexProfile;

class GFXCardProfiler
{
public:
   GFXCardProfiler();
   virtual ~GFXCardProfiler();
   GFXCardProfiler(const GFXCardProfiler&) = delete;
   GFXCardProfiler& operator=(const GFXCardProfiler&) = delete;

   /// The renderer's name ("D3D9", "GL", ...).
   virtual const String& rendererString() const = 0;
   /// The back-end measures the card and sets its capabilities.
   virtual void setupCardCapabilities() = 0;
   /// A capability the back-end answers itself, without the dictionary.
   virtual bool queryCardCap(const String& name, U32& value) = 0;
   /// Whether the card can make a texture of the format for the profile's use; clears
   /// 'autoMipLevels' when it cannot generate the levels itself.
   virtual bool queryFormat(GFXFormat format, const GFXTexProfile* profile, bool& autoMipLevels) = 0;
   /// Back-ends fill version, card, chipset and video memory, then run this shared body: the card
   /// report, the capability scan and the profile scripts.
   virtual void init() = 0;

   /// The back-end's answer, else the dictionary's; else 0 with an error.
   U32 queryProfile(const String& name);
   /// The back-end's answer, else the dictionary's, else the default.
   U32 queryOrDefault(const String& name, U32 defaultValue);
   void setCapability(const String& name, U32 value);

   const String& version() const { return mVersion; }
   const String& card() const { return mCard; }
   const String& chipset() const { return mChipset; }
   /// In megabytes.
   U32 videoMemory() const { return mVideoMemory; }

protected:
   String mVersion;
   String mCard;
   String mChipset;
   U32 mVideoMemory = 0;

private:
   struct CapabilityMap;

   bool lookUp(const String& name, U32& value);
   void loadProfileScript(const String& fileName);

   CapabilityMap* mCapabilities;
};
