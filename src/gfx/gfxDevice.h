#pragma once

// The graphics device as the main loop sees it: whether one exists, and its texture manager, which
// frees released textures after a while. No device exists until the graphics layer arrives, which
// replaces this file with the real device.

#include "platform/types.h"

class GFXTextureManager
{
public:
   /// Deletes the released textures whose release lies 'secondsToLive' seconds or more back.
   void cleanupCache(U32 secondsToLive) {}
};

class GFXDevice
{
public:
   static bool devicePresent() { return false; }
   /// The one device; only while devicePresent().
   static GFXDevice* get() { return nullptr; }

   GFXTextureManager* getTextureManager() { return &mTextureManager; }

private:
   GFXTextureManager mTextureManager;
};
