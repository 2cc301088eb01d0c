// The zip file system over archives made by Info-ZIP's zip and Python's zipfile: every member
// reads byte-exact through the mount system, also when two members are read at once.

#include "core/util/zip/zipVolume.h"

#include "core/stream/fileStream.h"
#include "core/util/zip/zipTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace Korvex;
using FS::FileNode;
using ZipTest::Members;

namespace
{
/// A zip file system mounted under a root of its own while it lives.
class MountedZip
{
public:
   // The archive path is a native one, so a NativeRoot has to be alive before this object is made.
   // Mounting happens in the constructor, and a test that wants the messages about a bad archive
   // starts its console capture first.
   explicit MountedZip(const std::string& archive, bool fakeRoot = false, const char* root = "ziptest")
       : mRoot(root), mFileSystem(new ZipFileSystem(archive.c_str(), fakeRoot))
   {
      FS::mount(mRoot.c_str(), mFileSystem.get());
   }
   // Unmounting goes by pointer rather than by root name, so another file system under the same
   // name would stay mounted. mFileSystem still holds its reference here and lets go only after
   // the mount table has.
   ~MountedZip() { FS::mountSystem().unmount(mFileSystem.get()); }

   FS::FileSystem* fileSystem() const { return mFileSystem.get(); }
   Path path(const std::string& member) const { return Path((mRoot + ":/" + member).c_str()); }

   /// The member read whole through the mount system, or "<missing>".
   std::string read(const std::string& member) const
   {
      // readWholeFile hands the buffer over, and it must be freed with delete[] as U8. The string
      // is built from the explicit size because binary members contain zero bytes.
      void* buffer = nullptr;
      U32 size = 0;
      if (!FS::readWholeFile(path(member), buffer, size))
         return "<missing>";
      std::string bytes(static_cast<const char*>(buffer), size);
      delete[] static_cast<U8*>(buffer);
      return bytes;
   }

private:
   std::string mRoot;
   FS::FileSystemRef mFileSystem;
};

void expectMembersRead(const MountedZip& zip, const Members& members)
{
   for (const auto& member : members)
      EXPECT_EQ(zip.read(member.first), member.second) << member.first;
}

// A null node, a node that is no directory and a listing that fails to open all give an empty set.
// Folder names get a trailing "/", which keeps a file and a folder of the same name apart. The
// node is taken by value, so the directory stays referenced during the walk.
std::set<std::string> listingOf(FS::FileNodeRef node)
{
   std::set<std::string> names;
   FS::Directory* directory = dynamic_cast<FS::Directory*>(node.get());
   if (!directory || !directory->openListing())
      return names;
   FileNode::Attributes entry;
   while (directory->nextEntry(&entry))
      names.insert(std::string(entry.name.chars()) + (entry.flags & FileNode::DirectoryFlag ? "/" : ""));
   return names;
}

} // namespace

TEST(ZipFileSystemTest, ReadsEveryKindOfInfoZipArchive)
{
   struct Case
   {
      const char* name;
      std::vector<std::string> options;
   };
   // The options go to zip only. The mount is given no password, so the two encrypted cases read
   // only while the one used here is the one ZipFileSystem applies by itself.
   const Case cases[] = {{"stored", {"-0"}},
                         {"deflated", {}},
                         {"best", {"-9"}},
                         {"without extra fields", {"-X"}},
                         {"with a comment", {"-z"}},
                         {"encrypted", {"-P", "pintovar"}},
                         {"encrypted and stored", {"-0", "-P", "pintovar"}}};
   ZipTest::NativeRoot root;
   Members members = ZipTest::sampleMembers();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // A fresh folder for each case matters: zip adds to an archive that already exists, and
      // members from the case before would stay in it.
      VL2Test::TempFolder folder;
      std::string archive = folder.file("test.zip");
      ZipTest::infoZip(folder, members, archive, c.options);
      MountedZip zip(archive);
      expectMembersRead(zip, members);
      // Only direct children are listed: data/deep/story.txt shows up as the folder "deep/", and
      // readme.txt, which lies above, is absent.
      EXPECT_EQ(listingOf(zip.fileSystem()->resolvePath(Path("data/"))),
                (std::set<std::string>{"Table.bin", "deep/", "empty.txt"}));
   }
}

TEST(ZipFileSystemTest, ReadsArchiveCommentsUpToTheLargest)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   Members members = ZipTest::sampleMembers();
   // A zip's end record is 22 bytes followed by the comment, whose length is a 16-bit field. With
   // 65514 the record starts exactly 65536 bytes before the end of the file; 65535 is the largest
   // comment possible and puts it 65557 bytes before the end.
   for (size_t length : {size_t(1), size_t(65514), size_t(65535)})
   {
      SCOPED_TRACE(length);
      std::string archive = folder.file("comment" + std::to_string(length) + ".zip");
      ZipTest::pythonZip(folder, members, archive, false, length);
      MountedZip zip(archive);
      expectMembersRead(zip, members);
   }
}

TEST(ZipFileSystemTest, ReadsMembersWrittenWithDataDescriptors)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   Members members = ZipTest::sampleMembers();
   std::string archive = folder.file("piped.zip");
   ZipTest::pythonZip(folder, members, archive, true);
   // The local headers of a piped archive hold no sizes: bit 3 of the flags says so.
   std::string bytes = ZipTest::readFile(archive);
   // The flags follow the 4-byte signature and the 2-byte version, so byte 6 holds their low half.
   // If the bit were clear, the reads below would pass without having met a data descriptor.
   ASSERT_GT(bytes.size(), 8u);
   EXPECT_EQ(bytes[6] & 0x08, 0x08);
   MountedZip zip(archive);
   expectMembersRead(zip, members);
}

TEST(ZipFileSystemTest, InterleavedReadsOfTwoMembersStayExact)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   Members members = {{"one.txt", ZipTest::compressibleText(200000, 5)},
                      {"two.bin", ZipTest::randomBytes(150000, 6)},
                      {"three.txt", ZipTest::compressibleText(90000, 7)}};
   std::string archive = folder.file("mixed.zip");
   ZipTest::infoZip(folder, members, archive);
   MountedZip zip(archive);

   FS::FileRef one = FS::openFileForPath(zip.path("one.txt"), FS::File::Read);
   FS::FileRef two = FS::openFileForPath(zip.path("TWO.BIN"), FS::File::Read);
   ASSERT_TRUE(one && two);
   std::string gotOne, gotTwo;
   char buffer[777];
   // With reads of 777 and 333 bytes, the first member needs 258 rounds and the second 451, so the
   // first is asked for more long after its end and must then add nothing. The third member is
   // read in rounds 0, 50 and so on up to 450.
   for (U32 round = 0; gotOne.size() < 200000 || gotTwo.size() < 150000; round++)
   {
      gotOne.append(buffer, one->readBytes(buffer, sizeof(buffer)));
      // Resolving and reading a third member in between moves the archive's stream too.
      if (round % 50 == 0)
      {
         EXPECT_EQ(zip.read("three.txt"), members["three.txt"]);
      }
      gotTwo.append(buffer, two->readBytes(buffer, 333));
      // Ends the loop if a read keeps returning nothing before both members are complete; 451
      // rounds are enough when all goes well.
      ASSERT_LT(round, 2000u);
   }
   EXPECT_EQ(gotOne, members["one.txt"]);
   EXPECT_EQ(gotTwo, members["two.bin"]);
   EXPECT_EQ(one->nodeStatus(), FileNode::EndOfFile);
}

TEST(ZipFileSystemTest, NodesAttributesAndRefusals)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   std::string archive = folder.file("a.zip");
   // The time is set explicitly so that it can be compared below. The archive has no entry for the
   // folder "a" itself, so the directory has to be derived from the member's name.
   ZipTest::python("import sys, zipfile\n"
                   "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                   "z.writestr(zipfile.ZipInfo('a/b.txt', (2025, 1, 1, 12, 0, 0)), b'0123456789')\n"
                   "z.close()\n",
                   {archive});
   MountedZip zip(archive);
   FS::FileSystem* volume = zip.fileSystem();
   EXPECT_EQ(volume->typeName(), String("Zip"));
   EXPECT_TRUE(volume->isReadOnly());
   EXPECT_FALSE(volume->createNode(Path("x.txt"), FileNode::FileFlag));
   EXPECT_FALSE(volume->removePath(Path("a/b.txt")));
   EXPECT_FALSE(volume->renamePath(Path("a/b.txt"), Path("a/c.txt")));

   // A leading slash, other letter case and a backslash must all lead to the same member.
   for (const char* name : {"/a/b.txt", "A/B.TXT", "a\\b.txt"})
   {
      SCOPED_TRACE(name);
      FS::FileNodeRef node = volume->resolvePath(Path(name));
      FS::File* file = dynamic_cast<FS::File*>(node.get());
      ASSERT_NE(file, nullptr);
      FileNode::Attributes attributes;
      ASSERT_TRUE(file->queryAttributes(&attributes));
      EXPECT_EQ(attributes.flags, 0x31u);
      EXPECT_EQ(attributes.size, 10u);
      EXPECT_EQ(attributes.modifiedTime, CalendarTime::fromFields(2025, 1, 1, 12, 0, 0, 0));
      EXPECT_EQ(file->computeChecksum(), 0u);
   }

   FS::FileNodeRef directory = volume->resolvePath(Path("a"));
   ASSERT_TRUE(dynamic_cast<FS::Directory*>(directory.get()));
   FileNode::Attributes attributes;
   ASSERT_TRUE(directory->queryAttributes(&attributes));
   EXPECT_EQ(attributes.flags, 0x32u);
   FS::Directory* listing = static_cast<FS::Directory*>(directory.get());
   ASSERT_TRUE(listing->openListing());
   FileNode::Attributes entry;
   ASSERT_TRUE(listing->nextEntry(&entry));
   EXPECT_EQ(std::string(entry.name.chars()), "b.txt");
   // A listing entry says less than the node itself: here b.txt has flags 0x21 and size 0, while
   // its own attributes gave 0x31 and 10. Code that needs a size has to query the node.
   EXPECT_EQ(entry.flags, 0x21u);
   EXPECT_EQ(entry.size, 0u);
   EXPECT_FALSE(listing->nextEntry(&entry));
   EXPECT_EQ(listingOf(volume->resolvePath(Path(""))), std::set<std::string>{"a/"});

   VL2Test::ConsoleCapture console;
   FS::FileNodeRef member = volume->resolvePath(Path("a/b.txt"));
   FS::File* file = static_cast<FS::File*>(member.get());
   EXPECT_FALSE(file->openWith(FS::File::Write));
   EXPECT_TRUE(console.contains("ZipFileSystem: Write access denied for file a/b.txt"));
   EXPECT_TRUE(file->openWith(FS::File::Read));
   char bytes[4];
   // Seeking to 6 in the ten bytes "0123456789" leaves four, so the read ends exactly at the end
   // of the member.
   EXPECT_EQ(file->seek(6, FS::File::Begin), 6u);
   EXPECT_EQ(file->readBytes(bytes, 4), 4u);
   EXPECT_EQ(std::string(bytes, 4), "6789");
   EXPECT_TRUE(file->closeHandle());
   EXPECT_EQ(file->nodeStatus(), FileNode::Closed);
   // A member's node can't be opened again once closed; a second read needs the path resolved
   // anew.
   EXPECT_FALSE(file->openWith(FS::File::Read));

   // The mount system refuses changes to the read-only volume.
   EXPECT_FALSE(FS::openFileForPath(zip.path("new.txt"), FS::File::Write));
}

TEST(ZipFileSystemTest, FakeRootShowsTheArchiveAsADirectory)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   Members members = {{"mesh.dae", "<collada/>"}};
   std::string archive = folder.file("models.zip");
   ZipTest::infoZip(folder, members, archive);

   FS::FileSystemRef volume = new ZipFileSystem(archive.c_str(), true);
   // The folder shown is the archive's full native path without its extension, not just "models".
   // The volume is not mounted in this test, so each path goes straight to resolvePath.
   std::string fakeRootName = folder.file("models");
   EXPECT_EQ(listingOf(volume->resolvePath(Path(""))), std::set<std::string>{fakeRootName + "/"});
   FS::FileNodeRef member = volume->resolvePath(Path((fakeRootName + "/mesh.dae").c_str()));
   ASSERT_TRUE(dynamic_cast<FS::File*>(member.get()));
   // Members stay reachable directly too.
   EXPECT_TRUE(dynamic_cast<FS::File*>(volume->resolvePath(Path("mesh.dae")).get()));
}

TEST(ZipFileSystemTest, MissingAndBrokenArchives)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   {
      // The block unmounts the missing archive before the broken one takes the same root. A
      // missing archive resolves nothing and stays silent, unlike a broken one.
      VL2Test::ConsoleCapture console;
      MountedZip missing(folder.file("nothing.zip"));
      EXPECT_FALSE(missing.fileSystem()->resolvePath(Path("")));
      EXPECT_FALSE(missing.fileSystem()->resolvePath(Path("a.txt")));
      EXPECT_TRUE(console.lines().empty());
   }
   // The text is 58 bytes, more than the 22 of an end record, so it is refused for what it holds
   // and not for being too short.
   folder.write("junk.zip", "this is not a zip archive at all, though it is long enough");
   VL2Test::ConsoleCapture console;
   MountedZip junk(folder.file("junk.zip"));
   EXPECT_FALSE(junk.fileSystem()->resolvePath(Path("")));
   EXPECT_TRUE(console.contains("ZipFileSystem: failed to open zip archive " + folder.file("junk.zip")));
}
