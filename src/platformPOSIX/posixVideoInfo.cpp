#include "platformPOSIX/posixVideoInfo.h"

#include "core/util/consoleSeam.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
GLAdapterStringsQuery gGLQuery = nullptr;
std::string gSysRoot = "/sys";
std::string gProcRoot = "/proc";

const char* const Unknown = "unknown";

/// A display card of the device tree: "card<number>" under class/drm.
struct Card
{
   U32 number;
   std::string name;
};

bool isCardName(const char* name)
{
   if (std::strncmp(name, "card", 4) != 0 || !name[4])
      return false;
   for (const char* c = name + 4; *c; c++)
      if (!std::isdigit(static_cast<unsigned char>(*c)))
         return false;
   return true;
}

std::string drmFolder()
{
   return gSysRoot + "/class/drm";
}

/// The names in a folder; empty when it cannot be read.
std::vector<std::string> folderNames(const std::string& folder)
{
   std::vector<std::string> names;
   DIR* dir = opendir(folder.c_str());
   if (!dir)
      return names;
   while (dirent* entry = readdir(dir))
      names.push_back(entry->d_name);
   closedir(dir);
   return names;
}

/// The cards in the order of their numbers.
std::vector<Card> cards()
{
   std::vector<Card> found;
   for (const std::string& name : folderNames(drmFolder()))
      if (isCardName(name.c_str()))
         found.push_back(Card{U32(std::strtoul(name.c_str() + 4, nullptr, 10)), name});
   std::sort(found.begin(), found.end(), [](const Card& a, const Card& b) { return a.number < b.number; });
   return found;
}

/// The first line of a small file; false when it cannot be read.
bool readLine(const std::string& path, std::string* line)
{
   std::ifstream file(path);
   return file && std::getline(file, *line);
}

std::string deviceFolder(const Card& card)
{
   return drmFolder() + "/" + card.name + "/device";
}

/// A hexadecimal id file of the device ("0x10de"); -1 when it is missing.
long deviceIdValue(const Card& card, const char* file)
{
   std::string text;
   if (!readLine(deviceFolder(card) + "/" + file, &text))
      return -1;
   char* end = nullptr;
   long value = std::strtol(text.c_str(), &end, 16);
   return end == text.c_str() ? -1 : value;
}

/// The vendor of a PCI vendor id, named as the chip-set texts name it.
const char* vendorName(long vendor)
{
   switch (vendor)
   {
   case 0x1002:
      return "ATI Technologies Inc.";
   case 0x10de:
      return "NVIDIA";
   case 0x8086:
      return "INTEL";
   case 0x102b:
      return "MATROX";
   default:
      return Unknown;
   }
}

/// The connectors of a card: the entries "card<number>-<connector>".
U32 connectorCount(const Card& card)
{
   std::string prefix = card.name + "-";
   U32 count = 0;
   for (const std::string& name : folderNames(drmFolder()))
      count += name.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
   return count;
}

/// The version of the card's driver: the module's own, else the kernel's (drivers built into it).
std::string driverVersion(const Card& card)
{
   char target[4096];
   ssize_t length = readlink((deviceFolder(card) + "/driver").c_str(), target, sizeof(target) - 1);
   std::string version;
   if (length > 0)
   {
      target[length] = '\0';
      const char* slash = std::strrchr(target, '/');
      std::string driver = slash ? slash + 1 : target;
      if (readLine(gSysRoot + "/module/" + driver + "/version", &version) && !version.empty())
         return version;
   }
   if (readLine(gProcRoot + "/sys/kernel/osrelease", &version) && !version.empty())
      return version;
   return Unknown;
}

bool videoMemoryMB(const Card& card, String* text)
{
   std::string bytes;
   if (!readLine(deviceFolder(card) + "/mem_info_vram_total", &bytes))
      return false;
   *text = String::formatted("%u", U32(std::strtoull(bytes.c_str(), nullptr, 10) >> 20));
   return true;
}
} // namespace

WMIVideoInfo::WMIVideoInfo() = default;
WMIVideoInfo::~WMIVideoInfo() = default;

void WMIVideoInfo::setGLStringsQuery(GLAdapterStringsQuery query)
{
   gGLQuery = query;
}

void WMIVideoInfo::setSystemRoots(const char* sysRoot, const char* procRoot)
{
   gSysRoot = sysRoot;
   gProcRoot = procRoot;
}

bool WMIVideoInfo::initialize()
{
   // The device tree is always there to ask; the GL strings only once a context exists.
   mGLAvailable = gGLQuery != nullptr;
   if (mGLAvailable)
      Con::normalPrintf("WMIVideoInfo: DxDiag initialized");
   return true;
}

bool WMIVideoInfo::queryProperty(VideoInfoProperty property, U32 adapter, String* text)
{
   return queryGL(property, adapter, text) || queryDeviceTree(property, adapter, text);
}

bool WMIVideoInfo::queryGL(VideoInfoProperty property, U32 adapter, String* text)
{
   GLAdapterStrings strings;
   if (!mGLAvailable || adapter != 0 || !gGLQuery(&strings))
      return false;
   String answer;
   if (property == VIP_Description)
      answer = cleanDescription(strings.renderer);
   else if (property == VIP_ChipSet)
      answer = cleanChipSet(strings.vendor);
   else if (property == VIP_DriverVersion)
      answer = strings.version;
   if (answer.byteLength() == 0)
      return false;
   *text = answer;
   return true;
}

bool WMIVideoInfo::queryDeviceTree(VideoInfoProperty property, U32 adapter, String* text)
{
   std::vector<Card> found = cards();
   if (property == VIP_AdapterCount)
   {
      if (found.empty())
         return false;
      *text = String::formatted("%u", U32(found.size()));
      return true;
   }
   const Card* card = adapter < found.size() ? &found[adapter] : nullptr;
   switch (property)
   {
   case VIP_DevicesControlled:
      if (!card)
         return false;
      *text = String::formatted("%u", connectorCount(*card));
      return true;
   case VIP_VideoMemoryMB:
      return card && videoMemoryMB(*card, text);
   case VIP_Name:
      *text = card ? card->name.c_str() : Unknown;
      return true;
   case VIP_ChipSet:
      *text = card ? vendorName(deviceIdValue(*card, "vendor")) : Unknown;
      return true;
   case VIP_DriverVersion:
      *text = card ? driverVersion(*card).c_str() : Unknown;
      return true;
   case VIP_Description:
      // The kernel knows no product names; the GL renderer string gives them.
      *text = Unknown;
      return true;
   default:
      return false;
   }
}

namespace Platform
{
String primaryDisplayDeviceId()
{
   // As the system's enumeration: up to the card the firmware booted on, else the last card.
   String id;
   for (const Card& card : cards())
   {
      long vendor = deviceIdValue(card, "vendor");
      long device = deviceIdValue(card, "device");
      id = vendor >= 0 && device >= 0 ? String::formatted("PCI\\VEN_%04lX&DEV_%04lX", vendor, device)
                                      : String();
      std::string bootVga;
      if (readLine(deviceFolder(card) + "/boot_vga", &bootVga) && bootVga == "1")
         break;
   }
   return id;
}
} // namespace Platform
