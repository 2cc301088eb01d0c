// What every writable volume does alike, run over the memory volume and the native volume. Where
// the volumes differ by design (letter case, listing names and order, seeking from the end,
// appending, renames) each has its own test.

#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "core/util/crc.h"
#include "core/util/frameScratch.h"
#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Korvex;
using FS::File;
using FS::FileNode;

namespace
{
// Type parameter of the fixture: a static make() that gets the test's temporary folder and returns
// a new file system. This one leaves the folder unused; the root text it passes, "contract:/",
// matches the name the fixture mounts it under and the one at() puts in front.
struct MemoryVolume
{
   static FS::FileSystemRef make(const VL2Test::TempFolder&) { return new Mem::MemFileSystem("contract:/"); }
};

// The same make() over real files: the volume is rooted in the temporary folder, so
// "contract:/sub" becomes the folder "sub" inside it.
struct NativeVolume
{
   static FS::FileSystemRef make(const VL2Test::TempFolder& folder)
   {
      return Win32::createNativeFileSystem(folder.path().c_str());
   }
};

/// The last component of a listed name: volumes list by own name or by full path.
std::string lastComponent(const String& name)
{
   // "contract:/sub/x.txt" gives "x.txt", and a name without a slash comes back whole.
   std::string text = name.chars();
   size_t slash = text.find_last_of('/');
   return slash == std::string::npos ? text : text.substr(slash + 1);
}
} // namespace

// Each typed test gets its own folder and its own volume, mounted as "contract", so nothing
// carries over from one test to the next.
template<class Volume> class FileSystemContractTest : public testing::Test
{
protected:
   void SetUp() override
   {
      // Room for the native volume's 4 MiB checksum blocks.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      mVolume = Volume::make(mFolder);
      FS::mount("contract", mVolume.get());
   }
   // Unmounts by pointer while mVolume still holds its reference; the volume itself goes later,
   // with the fixture's members.
   void TearDown() override { FS::mountSystem().unmount(mVolume.get()); }

   static Path at(const char* path) { return Path((std::string("contract:/") + path).c_str()); }
   FS::FileRef create(const char* path)
   {
      // A null node, or one that is no file, comes out of the cast as null, so callers test the
      // returned reference before using it.
      FS::FileNodeRef node = mVolume->createNode(at(path), FileNode::FileFlag);
      return dynamic_cast<File*>(node.get());
   }
   /// Creates the file and opens it for writing, which makes it exist on every volume.
   bool makeFile(const char* path)
   {
      FS::FileRef file = create(path);
      return file && file->openWith(File::Write) && file->closeHandle();
   }

   // Declared before mVolume and therefore destroyed after it: the folder outlives the volume that
   // works in it.
   VL2Test::TempFolder mFolder;
   FS::FileSystemRef mVolume;
};

typedef testing::Types<MemoryVolume, NativeVolume> Volumes;
TYPED_TEST_SUITE(FileSystemContractTest, Volumes);

TYPED_TEST(FileSystemContractTest, FilesAreWrittenReadAndPositioned)
{
   FS::FileRef file = this->create("hello.txt");
   ASSERT_TRUE(file);
   EXPECT_EQ(file->nodeStatus(), FileNode::Closed);
   char buffer[32];
   // The file exists as a node but is not open yet, so the read delivers nothing.
   EXPECT_EQ(file->readBytes(buffer, 5), 0u);
   ASSERT_TRUE(file->openWith(File::Write));
   EXPECT_EQ(file->writeBytes("hello world", 11), 11u);
   ASSERT_TRUE(file->closeHandle());
   EXPECT_EQ(file->nodeStatus(), FileNode::Closed);

   FS::FileNodeRef again = this->mVolume->resolvePath(this->at("hello.txt"));
   File* reread = dynamic_cast<File*>(again.get());
   ASSERT_NE(reread, nullptr);
   ASSERT_TRUE(reread->openWith(File::Read));
   // Asks for 32 bytes and gets the 11 there are; the short read is what sets EndOfFile.
   EXPECT_EQ(reread->readBytes(buffer, sizeof(buffer)), 11u);
   EXPECT_EQ(reread->nodeStatus(), FileNode::EndOfFile);
   EXPECT_EQ(reread->tell(), 11u);
   // Seeking returns the new position and clears EndOfFile. From 6, two further on is 8, and the
   // three bytes from 8 to 10 are "rld".
   EXPECT_EQ(reread->seek(6, File::Begin), 6u);
   EXPECT_EQ(reread->nodeStatus(), FileNode::Open);
   EXPECT_EQ(reread->seek(2, File::Current), 8u);
   EXPECT_EQ(reread->readBytes(buffer, 3), 3u);
   EXPECT_EQ(std::string(buffer, 3), "rld");

   FileNode::Attributes attributes;
   ASSERT_TRUE(reread->queryAttributes(&attributes));
   EXPECT_TRUE(attributes.flags & FileNode::FileFlag);
   EXPECT_EQ(attributes.size, 11u);
   EXPECT_EQ(reread->computeChecksum(), computeCrc32("hello world", 11));

   // Reopening needs no close in between, and Write empties the file at once, before anything is
   // written.
   ASSERT_TRUE(reread->openWith(File::Write));
   EXPECT_EQ(reread->byteSize(), 0u);
}

TYPED_TEST(FileSystemContractTest, DirectoriesHoldFilesAndParentsAreNotMade)
{
   // The volume itself refuses a file whose parent folder is missing, and the attempt leaves no
   // folder behind.
   EXPECT_FALSE(this->makeFile("missing/x.txt"));
   EXPECT_FALSE(this->mVolume->resolvePath(this->at("missing/")));
   FS::FileNodeRef made = this->mVolume->createNode(this->at("sub"), FileNode::DirectoryFlag);
   ASSERT_TRUE(dynamic_cast<FS::Directory*>(made.get()));
   ASSERT_TRUE(this->makeFile("sub/x.txt"));
   ASSERT_TRUE(this->makeFile("sub/y.txt"));
   EXPECT_FALSE(this->mVolume->resolvePath(this->at("sub/none.txt")));

   FS::FileNodeRef node = this->mVolume->resolvePath(this->at("sub"));
   FS::Directory* directory = dynamic_cast<FS::Directory*>(node.get());
   ASSERT_NE(directory, nullptr);
   FileNode::Attributes attributes;
   ASSERT_TRUE(directory->queryAttributes(&attributes));
   EXPECT_TRUE(attributes.flags & FileNode::DirectoryFlag);
   EXPECT_EQ(directory->computeChecksum(), 0u);
   ASSERT_TRUE(directory->openListing());
   std::set<std::string> names;
   FileNode::Attributes entry;
   while (directory->nextEntry(&entry))
   {
      EXPECT_TRUE(entry.flags & FileNode::FileFlag);
      names.insert(lastComponent(entry.name));
   }
   // Comparing sets leaves out the listing order, in which the volumes may differ.
   EXPECT_EQ(names, (std::set<std::string>{"x.txt", "y.txt"}));

   EXPECT_TRUE(this->mVolume->removePath(this->at("sub/x.txt")));
   EXPECT_FALSE(this->mVolume->resolvePath(this->at("sub/x.txt")));
   EXPECT_FALSE(this->mVolume->removePath(this->at("sub/x.txt")));
}

TYPED_TEST(FileSystemContractTest, StreamsReachItThroughTheMountSystem)
{
   // Unlike createNode on the volume, openNew makes the missing folders "deep" and "er" on the
   // way.
   FileStream* stream = FileStream::openNew("contract:/deep/er/file.txt", File::Write);
   ASSERT_NE(stream, nullptr);
   stream->writeTextLine("through the mount system");
   // Deleting the stream ends the writing, so the file can be read back complete below.
   delete stream;
   EXPECT_TRUE(FS::isDirectory(Path("contract:/deep/er/")));

   void* buffer = nullptr;
   U32 size = 0;
   // readWholeFile allocates the buffer and the caller frees it with delete[]. The size counts
   // content only: 24 characters and the two of the line end make 26.
   ASSERT_TRUE(FS::readWholeFile(Path("contract:/deep/er/file.txt"), buffer, size));
   EXPECT_EQ(std::string(static_cast<const char*>(buffer), size), "through the mount system\r\n");
   delete[] static_cast<U8*>(buffer);
}
