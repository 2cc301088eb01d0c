/*
 * Points the adapter enumeration at a made-up sys and proc tree in a temporary folder and checks
 * what it reports. DeviceTree writes the files, setSystemRoots redirects the lookups to them, and
 * profileAdapters then fills one record per card. A replaceable GL query can answer before the
 * tree for the first adapter. The same roots also feed the primary display id, both directly and
 * through the script call that stores it in variables. Roots and query are static state, so they
 * are set before a lookup and put back by the fixtures.
 */
#include "platformPOSIX/posixVideoInfo.h"

#include "console/scriptTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
/// A kernel device tree with two cards: an AMD card the firmware booted on, with two connectors and
/// a driver module that reports its version, and an NVIDIA card whose driver is built in.
class DeviceTree
{
public:
   DeviceTree()
   {
      // This release string is what card1 reports as its driver version, because no version file
      // is written for the nouveau module.
      mFolder.write("proc/sys/kernel/osrelease", "6.1.0-test\n");
      writeCard("card0", "0x1002", "0x73bf", "1");
      // The file holds bytes while the adapter reports megabytes: 3221225472 / 1048576 = 3072.
      mFolder.write("sys/class/drm/card0/device/mem_info_vram_total", "3221225472\n");
      // The two connectors differ in status on purpose. Both count towards devicesControlled, so
      // the expected value for card0 is 2 and not 1.
      mFolder.write("sys/class/drm/card0-HDMI-A-1/status", "connected\n");
      mFolder.write("sys/class/drm/card0-DP-1/status", "disconnected\n");
      mFolder.write("sys/module/amdgpu/version", "23.10\n");
      linkDriver("card0", "amdgpu");
      writeCard("card1", "0x10de", "0x1b80", "0");
      linkDriver("card1", "nouveau");
      // This entry and the version file below lie beside the cards without being cards. The
      // expected adapter count of 2 shows that the enumeration passes over them.
      mFolder.write("sys/class/drm/renderD128/dev", "226:128\n");
      mFolder.write("sys/class/drm/version", "drm 1.1.0\n");
   }

   std::string sys() const { return mFolder.file("sys"); }
   std::string proc() const { return mFolder.file("proc"); }
   const VL2Test::TempFolder& folder() const { return mFolder; }

private:
   void writeCard(const char* card, const char* vendor, const char* device, const char* bootVga)
   {
      std::string base = std::string("sys/class/drm/") + card + "/device/";
      mFolder.write(base + "vendor", std::string(vendor) + "\n");
      mFolder.write(base + "device", std::string(device) + "\n");
      mFolder.write(base + "boot_vga", std::string(bootVga) + "\n");
   }
   void linkDriver(const char* card, const char* driver)
   {
      // The link is created inside the card's device folder, so writeCard has to run for that card
      // first. The driver's name is the last part of the link's target.
      std::filesystem::create_directories(mFolder.file(std::string("sys/bus/pci/drivers/") + driver));
      std::filesystem::create_directory_symlink(
          mFolder.file(std::string("sys/bus/pci/drivers/") + driver),
          mFolder.file(std::string("sys/class/drm/") + card + "/device/driver"));
   }

   VL2Test::TempFolder mFolder;
};

bool gGLAnswers = true;
const char* gRenderer = "NVIDIA GeForce RTX 3060/PCIe/SSE2";

// Fills in the strings even when it then returns false, so the failing case shows that the result
// decides and not the contents of the strings.
bool glStrings(GLAdapterStrings* strings)
{
   strings->renderer = gRenderer;
   strings->vendor = "NVIDIA Corporation";
   strings->version = "4.6.0 NVIDIA 535.54";
   return gGLAnswers;
}

class WMIVideoInfoTest : public ::testing::Test
{
protected:
   void TearDown() override
   {
      // The roots outlast the test body, whose temporary folder is gone by now. Left in place,
      // they would send later lookups to the wrong tree.
      WMIVideoInfo::setSystemRoots("/sys", "/proc");
      WMIVideoInfo::setGLStringsQuery(nullptr);
   }
};
} // namespace

TEST_F(WMIVideoInfoTest, TheDeviceTreeDescribesEveryCard)
{
   DeviceTree tree;
   WMIVideoInfo::setSystemRoots(tree.sys().c_str(), tree.proc().c_str());
   WMIVideoInfo info;
   ASSERT_TRUE(info.profileAdapters());
   ASSERT_EQ(info.adapterCount(), 2u);
   const VideoAdapterInfo& amd = info.adapterInfo(0);
   EXPECT_STREQ(amd.name.chars(), "card0");
   EXPECT_STREQ(amd.chipSet.chars(), "ATI Technologies Inc.");
   EXPECT_STREQ(amd.driverVersion.chars(), "23.10");
   EXPECT_STREQ(amd.description.chars(), "unknown");
   EXPECT_EQ(amd.videoMemoryMB, 3072);
   EXPECT_EQ(amd.devicesControlled, 2);
   const VideoAdapterInfo& nvidia = info.adapterInfo(1);
   EXPECT_STREQ(nvidia.chipSet.chars(), "NVIDIA");
   // With no module version to read, the kernel release stands in, without the newline that ends
   // the file.
   EXPECT_STREQ(nvidia.driverVersion.chars(), "6.1.0-test");
   EXPECT_EQ(nvidia.videoMemoryMB, 0);
   EXPECT_EQ(nvidia.devicesControlled, 0);
}

TEST_F(WMIVideoInfoTest, WithoutADeviceTreeOneUnknownAdapterIsReported)
{
   VL2Test::TempFolder empty;
   // Neither subfolder exists in the new folder, so both roots lead nowhere. Profiling still
   // succeeds and yields one placeholder record.
   WMIVideoInfo::setSystemRoots(empty.file("sys").c_str(), empty.file("proc").c_str());
   WMIVideoInfo info;
   ASSERT_TRUE(info.profileAdapters());
   ASSERT_EQ(info.adapterCount(), 1u);
   const VideoAdapterInfo& adapter = info.adapterInfo(0);
   for (const String* text : {&adapter.description, &adapter.name, &adapter.chipSet, &adapter.driverVersion})
      EXPECT_STREQ(text->chars(), "unknown");
   EXPECT_EQ(adapter.videoMemoryMB, 0);
   EXPECT_EQ(adapter.devicesControlled, 0);
}

TEST_F(WMIVideoInfoTest, TheGLStringsAnswerFirstForTheirAdapter)
{
   VL2Test::ConsoleCapture capture;
   DeviceTree tree;
   WMIVideoInfo::setSystemRoots(tree.sys().c_str(), tree.proc().c_str());
   WMIVideoInfo::setGLStringsQuery(glStrings);
   gGLAnswers = true;
   WMIVideoInfo info;
   ASSERT_TRUE(info.profileAdapters());
   EXPECT_TRUE(capture.contains("WMIVideoInfo: DxDiag initialized"));
   // The leading "NVIDIA " of the renderer string is cut off. The vendor string is shortened in
   // the same way, from "NVIDIA Corporation" to "NVIDIA".
   EXPECT_STREQ(info.adapterInfo(0).description.chars(), "GeForce RTX 3060/PCIe/SSE2");
   EXPECT_STREQ(info.adapterInfo(0).chipSet.chars(), "NVIDIA");
   EXPECT_STREQ(info.adapterInfo(0).driverVersion.chars(), "4.6.0 NVIDIA 535.54");
   // Name and memory have no counterpart in the GL strings, so they still come from card0 in the
   // tree.
   EXPECT_STREQ(info.adapterInfo(0).name.chars(), "card0");
   EXPECT_EQ(info.adapterInfo(0).videoMemoryMB, 3072);
   EXPECT_STREQ(info.adapterInfo(1).description.chars(), "unknown");

   // An empty renderer string, or a query that fails, leaves the answer to the device tree.
   gRenderer = "";
   WMIVideoInfo empty;
   ASSERT_TRUE(empty.profileAdapters());
   // The fallback works field by field: the empty renderer leaves the description to the tree,
   // which has none, while the vendor string still overrides the AMD id of card0.
   EXPECT_STREQ(empty.adapterInfo(0).description.chars(), "unknown");
   EXPECT_STREQ(empty.adapterInfo(0).chipSet.chars(), "NVIDIA");
   gGLAnswers = false;
   WMIVideoInfo failing;
   ASSERT_TRUE(failing.profileAdapters());
   // Once the query fails, its vendor string is ignored too, and the id 0x1002 from the tree
   // decides.
   EXPECT_STREQ(failing.adapterInfo(0).chipSet.chars(), "ATI Technologies Inc.");
   gRenderer = "NVIDIA GeForce RTX 3060/PCIe/SSE2";
   gGLAnswers = true;
}

TEST_F(WMIVideoInfoTest, ThePrimaryDisplayIsTheCardTheFirmwareBootedOn)
{
   DeviceTree tree;
   WMIVideoInfo::setSystemRoots(tree.sys().c_str(), tree.proc().c_str());
   // The id is built from the vendor and device files with the 0x prefix dropped and the digits in
   // upper case, so 0x73bf becomes DEV_73BF.
   EXPECT_STREQ(Platform::primaryDisplayDeviceId().chars(), "PCI\\VEN_1002&DEV_73BF");
   // Without a boot card the enumeration ends with the last card.
   tree.folder().write("sys/class/drm/card0/device/boot_vga", "0\n");
   EXPECT_STREQ(Platform::primaryDisplayDeviceId().chars(), "PCI\\VEN_10DE&DEV_1B80");
   VL2Test::TempFolder empty;
   WMIVideoInfo::setSystemRoots(empty.path().c_str(), empty.path().c_str());
   EXPECT_STREQ(Platform::primaryDisplayDeviceId().chars(), "");
}

class DisplayDeviceInfoTest : public ScriptRunTest::ScriptFixture
{
protected:
   void TearDown() override
   {
      WMIVideoInfo::setSystemRoots("/sys", "/proc");
      ScriptRunTest::ScriptFixture::TearDown();
   }
};

TEST_F(DisplayDeviceInfoTest, ThePrimaryDevicesIdsGoToScriptVariables)
{
   DeviceTree tree;
   // Moves the boot flag from card0 to card1, so the expected ids are those of the second card.
   tree.folder().write("sys/class/drm/card0/device/boot_vga", "0\n");
   tree.folder().write("sys/class/drm/card1/device/boot_vga", "1\n");
   WMIVideoInfo::setSystemRoots(tree.sys().c_str(), tree.proc().c_str());
   eval("initDisplayDeviceInfo();");
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{"Reading Display Device information...",
                                       "   Primary Display Device Found:", "      Vendor Id: VEN_10DE",
                                       "      Device Id: DEV_1B80"}));
   EXPECT_EQ(eval("return $PCI_VEN SPC $PCI_DEV;"), "VEN_10DE DEV_1B80");
}

TEST_F(DisplayDeviceInfoTest, WithoutADisplayDeviceTheIdsAreZero)
{
   VL2Test::TempFolder empty;
   WMIVideoInfo::setSystemRoots(empty.path().c_str(), empty.path().c_str());
   eval("initDisplayDeviceInfo();");
   std::vector<std::string> lines = takeLines();
   // The same four lines are printed as with a device present. Index 2 is the vendor line, which
   // now shows zeros.
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[2], "      Vendor Id: VEN_0000");
   EXPECT_EQ(eval("return $PCI_VEN SPC $PCI_DEV;"), "VEN_0000 DEV_0000");
}
