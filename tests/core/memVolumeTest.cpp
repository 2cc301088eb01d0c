// The memory file system's own rules: full-path names, growth by doubling, seeking from the end
// backwards, and no renames.

#include "core/memVolume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Korvex;
using FS::File;
using FS::FileNode;

namespace
{
// Gives null when the volume refuses the path, for example below a missing folder. The file comes
// back unopened.
FS::FileRef createFile(Mem::MemFileSystem& volume, const char* path)
{
   FS::FileNodeRef node = volume.createNode(Path(path), FileNode::FileFlag);
   return dynamic_cast<File*>(node.get());
}

// Expects an open file and moves its position. The ten extra bytes make the read run into the end,
// so it leaves EndOfFile behind and would also reveal content longer than byteSize() says.
std::string readAll(File* file)
{
   std::string out(file->byteSize() + 10, '\0');
   file->seek(0, File::Begin);
   out.resize(file->readBytes(out.data(), U32(out.size())));
   return out;
}
} // namespace

TEST(MemFileSystemTest, BuffersGrowByDoubling)
{
   // The reference owns the file system. The typed reference on the next line only gives access to
   // the class's own functions and is valid as long as the holder.
   FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
   Mem::MemFileSystem& volume = static_cast<Mem::MemFileSystem&>(*holder);
   FS::FileRef file = createFile(volume, "mem:/big.bin");
   ASSERT_TRUE(file);
   Mem::MemFile* memFile = static_cast<Mem::MemFile*>(file.get());
   // A new file already has room for 1024 bytes. Writing 1500 doubles that once to 2048 rather
   // than growing to the exact size.
   EXPECT_EQ(memFile->data()->capacity, 1024u);
   ASSERT_TRUE(file->openWith(File::Write));
   std::string bytes(1500, 'b');
   EXPECT_EQ(file->writeBytes(bytes.data(), 1500), 1500u);
   EXPECT_EQ(memFile->data()->capacity, 2048u);
   // The file was opened for writing, and reading through the same open file works too.
   EXPECT_EQ(readAll(file), bytes);
   EXPECT_EQ(file->nodeStatus(), FileNode::EndOfFile);
}

TEST(MemFileSystemTest, OpenModesAndSeeking)
{
   FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
   auto& volume = static_cast<Mem::MemFileSystem&>(*holder);
   FS::FileRef file = createFile(volume, "mem:/f.txt");
   // Before the file is opened, tell and seek both answer 0.
   EXPECT_EQ(file->tell(), 0u);
   EXPECT_EQ(file->seek(5, File::Begin), 0u);
   ASSERT_TRUE(file->openWith(File::Write));
   std::string hundred(100, 'h');
   file->writeBytes(hundred.data(), 100);
   // From the end the offset counts backwards: 100 - 10 = 90, and 5 on from there is 95.
   EXPECT_EQ(file->seek(10, File::End), 90u);
   EXPECT_EQ(file->seek(5, File::Current), 95u);

   // Appending keeps the content and starts at its end, so one more byte makes 101. The plain
   // Write open after it empties the file.
   ASSERT_TRUE(file->openWith(File::WriteAppend));
   EXPECT_EQ(file->tell(), 100u);
   file->writeBytes("+", 1);
   EXPECT_EQ(file->byteSize(), 101u);
   ASSERT_TRUE(file->openWith(File::Write));
   EXPECT_EQ(file->byteSize(), 0u);

   // A gap left by seeking past the end reads as zeros.
   file->seek(4, File::Begin);
   // Writing at position 4 makes the size 5. The buffer held 100 letters 'h' earlier, so the zeros
   // show that the gap is cleared and no old bytes come through. The expected text needs its
   // explicit length, as it starts with null characters.
   file->writeBytes("x", 1);
   EXPECT_EQ(readAll(file), std::string("\0\0\0\0x", 5));
   // A position no buffer can reach fails the write.
   file->seek(0xFFFFFFF0u, File::Begin);
   // 0xFFFFFFF0 + 20 no longer fits in 32 bits and would wrap round to 4. The write stores nothing
   // and reports VolumeFull.
   EXPECT_EQ(file->writeBytes("yyyyyyyyyyyyyyyyyyyy", 20), 0u);
   EXPECT_EQ(file->nodeStatus(), FileNode::VolumeFull);
}

TEST(MemFileSystemTest, ListingsNameEntriesByFullPathDirectoriesFirst)
{
   FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
   auto& volume = static_cast<Mem::MemFileSystem&>(*holder);
   // Made in the order b.txt, sub, a.txt, to tell creation order from alphabetical order in the
   // listing.
   createFile(volume, "mem:/b.txt");
   ASSERT_TRUE(volume.createNode(Path("mem:/sub"), FileNode::DirectoryFlag));
   createFile(volume, "mem:/a.txt");
   FS::FileNodeRef root = volume.resolvePath(Path("mem:/"));
   FS::Directory* directory = dynamic_cast<FS::Directory*>(root.get());
   ASSERT_NE(directory, nullptr);
   // Without openListing there is no entry to hand out, and the null pointer is passed to a call
   // that fails.
   EXPECT_FALSE(directory->nextEntry(nullptr));
   ASSERT_TRUE(directory->openListing());
   std::vector<std::string> names;
   FileNode::Attributes entry;
   while (directory->nextEntry(&entry))
      names.push_back(std::string(entry.name.chars()) +
                      (entry.flags == FileNode::DirectoryFlag ? " dir" : ""));
   // The folder comes first although it was made second; the files keep their creation order.
   EXPECT_EQ(names, (std::vector<std::string>{"mem:/sub dir", "mem:/b.txt", "mem:/a.txt"}));
}

TEST(MemFileSystemTest, NamesPathsAndRefusals)
{
   FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
   auto& volume = static_cast<Mem::MemFileSystem&>(*holder);
   EXPECT_EQ(volume.typeName(), String("Mem"));
   EXPECT_FALSE(createFile(volume, "mem:/never/made.txt"));
   EXPECT_FALSE(volume.createNode(Path("mem:/x"), 0x40));
   FS::FileRef file = createFile(volume, "mem:/a.txt");
   // An existing node comes back whatever kind is asked for.
   EXPECT_EQ(volume.createNode(Path("mem:/a.txt"), FileNode::DirectoryFlag)->nodeName().fullPathString(),
             String("mem:/a.txt"));
   EXPECT_FALSE(volume.renamePath(Path("mem:/a.txt"), Path("mem:/b.txt")));
   // Letter case counts here.
   EXPECT_FALSE(volume.resolvePath(Path("mem:/A.txt")));

   // Mapping to native puts in the volume's own root whatever root was given.
   EXPECT_EQ(volume.mapToNative(Path("other:/dir/x.png")).fullPathString(), String("mem:/dir/x.png"));
   // The way back drops the root, matched here without regard to letter case, unlike file names. A
   // foreign root gives an empty path.
   EXPECT_EQ(volume.mapFromNative(Path("MEM:/dir/x.png")).fullPathString(), String("dir/x.png"));
   EXPECT_TRUE(volume.mapFromNative(Path("disk:/dir/x.png")).fullPathString().hasNoChars());
}

TEST(MemFileSystemTest, AFileRemovedWhileOpenStaysReadable)
{
   FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
   auto& volume = static_cast<Mem::MemFileSystem&>(*holder);
   // This reference keeps the file and its content alive after the volume has let go of the name.
   FS::FileRef file = createFile(volume, "mem:/gone.txt");
   file->openWith(File::Write);
   file->writeBytes("still here", 10);
   ASSERT_TRUE(volume.removePath(Path("mem:/gone.txt")));
   EXPECT_FALSE(volume.resolvePath(Path("mem:/gone.txt")));
   EXPECT_FALSE(volume.removePath(Path("mem:/gone.txt")));
   EXPECT_EQ(readAll(file), "still here");
}

// Removing a directory takes everything below it; the last entry of its list takes its place.
TEST(MemFileSystemTest, RemovingADirectoryTakesItsContents)
{
   FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
   auto& volume = static_cast<Mem::MemFileSystem&>(*holder);
   // Parents are not made automatically, so "mem:/d1" has to come before "mem:/d1/inner".
   for (const char* name : {"mem:/d1", "mem:/d2", "mem:/d3", "mem:/d1/inner"})
      ASSERT_TRUE(volume.createNode(Path(name), FileNode::DirectoryFlag)) << name;
   ASSERT_TRUE(createFile(volume, "mem:/d1/inner/x.txt"));

   ASSERT_TRUE(volume.removePath(Path("mem:/d1")));
   EXPECT_FALSE(volume.resolvePath(Path("mem:/d1")));
   EXPECT_FALSE(volume.resolvePath(Path("mem:/d1/inner/x.txt")));
   // Nothing of the old folder is left to create into, so the path counts as a missing parent.
   EXPECT_FALSE(createFile(volume, "mem:/d1/inner/y.txt"));

   FS::FileNodeRef root = volume.resolvePath(Path("mem:/"));
   FS::Directory* directory = dynamic_cast<FS::Directory*>(root.get());
   ASSERT_NE(directory, nullptr);
   ASSERT_TRUE(directory->openListing());
   std::vector<std::string> names;
   FileNode::Attributes entry;
   while (directory->nextEntry(&entry))
      names.push_back(entry.name.chars());
   // The list was d1, d2, d3. Removing d1 moves d3 into its place, which leaves d3, d2.
   EXPECT_EQ(names, (std::vector<std::string>{"mem:/d3", "mem:/d2"}));
}

// The checksum is the CRC-32 register over the content only (started at all ones, never
// complemented): bytes left in the buffer by an earlier, longer content do not count.
TEST(MemFileSystemTest, ChecksumCoversTheContentOnly)
{
   struct Case
   {
      const char* before; // written and then emptied by a Write open; null for none
      const char* content;
      U32 checksum;
   };
   const Case cases[] = {
       {nullptr, "", 0xFFFFFFFFu},
       {nullptr, "123456789", 0x340BC6D9u},
       {"123456789 and more", "123456789", 0x340BC6D9u},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.content);
      FS::FileSystemRef holder = new Mem::MemFileSystem("mem:/");
      Mem::MemFileSystem& volume = static_cast<Mem::MemFileSystem&>(*holder);
      FS::FileRef file = createFile(volume, "mem:/sum.bin");
      ASSERT_TRUE(file);
      if (c.before)
      {
         ASSERT_TRUE(file->openWith(File::Write));
         file->writeBytes(c.before, U32(std::strlen(c.before)));
      }
      // Empties what the first step wrote, or simply opens the new file when there was no first
      // step.
      ASSERT_TRUE(file->openWith(File::Write));
      file->writeBytes(c.content, U32(std::strlen(c.content)));
      file->closeHandle();
      // Computed on the closed file, so no open handle is needed for it.
      EXPECT_EQ(file->computeChecksum(), c.checksum);
   }
}
