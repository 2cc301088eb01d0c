// Fuzz target: a path event as a client receives it, and the path block of a demo's start state.
// The first input byte picks which; the rest are the bytes read. Counts the bytes cannot hold must
// be refused without reading past the end or allocating for them.

#include "core/stream/bitStream.h"
#include "netFuzzSupport.h"
#include "scene/pathManager.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
   {
      startNetEngineForFuzzing();
      PathManager::createManagers();
      started = true;
   }
   if (size < 1 || size > 4096)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   BitStream stream(bytes.data(), S32(bytes.size()));
   NetConnection::recordPacketError("%s", "");
   if (data[0] & 1)
   {
      PathManager restored(false);
      if (!restored.readState(&stream) && restored.pathCount() != 0)
         std::abort();
      return 0;
   }
   PathManagerEvent* event = new PathManagerEvent();
   event->incRefCount();
   event->unpack(nullptr, &stream);
   if (!NetConnection::hasPacketError())
   {
      event->applyOnReceiver(nullptr);
      if (PathManager::client()->pathCount() > 64)
         PathManager::client()->clearPaths();
   }
   event->decRefCount();
   return 0;
}
