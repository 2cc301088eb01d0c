/*
 * Registers with the device event signal on construction and unregisters on destruction, appending
 * the type of each event in arrival order.
 */
#pragma once

// Collects the device events raised while it lives.

#include "gfx/gfxDevice.h"

#include <vector>

namespace GFXTest
{
class EventLog
{
public:
   EventLog() { GFXDevice::eventSignal().insertByOrder(this, &EventLog::onEvent); }
   ~EventLog() { GFXDevice::eventSignal().removeDelegate(this, &EventLog::onEvent); }
   // A copy would never have been registered with the signal.
   EventLog(const EventLog&) = delete;
   EventLog& operator=(const EventLog&) = delete;

   std::vector<GFXDeviceEventType> events;

private:
   bool onEvent(GFXDeviceEventType type)
   {
      events.push_back(type);
      return true;
   }
};
} // namespace GFXTest
