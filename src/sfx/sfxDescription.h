#pragma once

// SFXDescription: playback settings shared by sounds. This is the part the device layer reads; the
// sound system's datablock of the same name carries these fields among its own.

#include "platform/types.h"

class SFXDescription
{
public:
   virtual ~SFXDescription() = default;

   /// Play in an endless loop.
   bool mIsLooping = false;
   /// Stream the file in packets instead of loading it whole.
   bool mIsStreaming = false;
   /// Positional sound.
   bool mIs3D = false;
   /// Allow mixing by the sound hardware.
   bool mUseHardware = false;
   /// Seconds of sample data per streaming packet.
   S32 mStreamPacketSize = 8;
   /// Packets read ahead while streaming.
   S32 mStreamReadAhead = 3;
};
