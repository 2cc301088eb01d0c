/*
 * Fills one record per video adapter by asking a derived class for each property as text and
 * turning the numeric ones into integers. The sources are opened first, then the adapter count
 * fixes the number of records, and each is filled in turn. Two helpers that need no records
 * shorten descriptions and reduce chip set texts to a vendor name.
 */
#include "platform/platformVideoInfo.h"

#include <cstdlib>

namespace
{
/// The decimal value of the text; 0 for an empty text.
S32 numberOf(const String& text)
{
   return S32(std::strtol(text.chars(), nullptr, 10));
}
} // namespace

PlatformVideoInfo::~PlatformVideoInfo() = default;

bool PlatformVideoInfo::profileAdapters()
{
   if (!initialize())
      return false;
   // Reached only once the sources are open, so a failed call keeps the records of an earlier one.
   mAdapters.clear();
   String countText;
   S32 count = queryProperty(VIP_AdapterCount, 0, &countText) ? numberOf(countText) : 1;
   // An answered count that is negative or not a number gives no records; one adapter is assumed
   // only when the query goes unanswered.
   mAdapters.setSize(count > 0 ? U32(count) : 0);
   for (U32 adapter = 0; adapter < mAdapters.size(); adapter++)
   {
      VideoAdapterInfo& info = mAdapters[adapter];
      String number;
      queryProperty(VIP_DevicesControlled, adapter, &number);
      info.devicesControlled = numberOf(number);
      // Emptied so that a memory query that leaves the text alone reads as 0 and does not repeat
      // the device count.
      number = String();
      queryProperty(VIP_VideoMemoryMB, adapter, &number);
      info.videoMemoryMB = numberOf(number);
      queryProperty(VIP_Description, adapter, &info.description);
      queryProperty(VIP_Name, adapter, &info.name);
      queryProperty(VIP_ChipSet, adapter, &info.chipSet);
      queryProperty(VIP_DriverVersion, adapter, &info.driverVersion);
   }
   return true;
}

String PlatformVideoInfo::cleanDescription(const String& description)
{
   if (description.startsWithNoCase("ATI "))
   {
      String model = description.subString(4);
      // The 7 is the length of " Series" with its blank: "ATI Radeon HD 4800 Series" becomes
      // "Radeon HD 4800".
      return model.endsWithNoCase(" Series") ? model.subString(0, S32(model.byteLength()) - 7) : model;
   }
   if (description.startsWithNoCase("NVIDIA "))
      return description.subString(7);
   if (description.startsWithNoCase("INTEL "))
      return description.subString(6);
   if (description.startsWithNoCase("MATROX "))
      return description.subString(7);
   return description;
}

String PlatformVideoInfo::cleanChipSet(const String& chipSet)
{
   // Unlike the description prefixes, these need no blank after the vendor, so a bare "ATI"
   // matches too.
   if (chipSet.startsWithNoCase("ATI"))
      return String("ATI Technologies Inc.");
   if (chipSet.startsWithNoCase("NVIDIA"))
      return String("NVIDIA");
   if (chipSet.startsWithNoCase("INTEL"))
      return String("INTEL");
   if (chipSet.startsWithNoCase("MATROX"))
      return String("MATROX");
   return chipSet;
}
