// ZipObject on real archives in the private temporary folder: writing members from files and
// through streams, reading them back, listing, deleting and extracting.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "zipObject";

$dir = getTemporaryDirectory() @ "/zipObject";
%file = new FileObject();
%file.openForWrite($dir @ "/hello.txt");
%file.writeBinary(5, "hello");
%file.close();
%file.delete();

%zip = new ZipObject();
check(%zip.openArchive($dir @ "/test.zip", "write"), "open for writing");
check(%zip.addFile($dir @ "/hello.txt", "a.txt"), "add a file");
%member = %zip.openFileForWrite("docs/notes.txt");
check(isObject(%member), "a stream for a new member");
%member.writeLine("written through a stream");
%zip.closeFile(%member);
check(%member.getStatus() $= "", "the stream goes back on closeFile");
%unclosed = %zip.openFileForWrite("unclosed.txt");
check(%unclosed == %member, "the wrapper is reused");
%unclosed.writeLine("committed on close");
%zip.closeArchive();
check(!isObject(%member), "wrappers go with the archive");

// Any word but write and readwrite reads.
check(%zip.openArchive($dir @ "/test.zip", "anything"), "open for reading");
check(%zip.getFileEntryCount() == 3, "three members: " @ %zip.getFileEntryCount());
%entry = %zip.getFileEntry(0);
check(getField(%entry, 0) $= "a.txt" && getField(%entry, 1) $= "5" && getField(%entry, 4) $= "3610a686",
      "entry " @ %entry);
check(%zip.getFileEntry(3) $= "", "no fourth entry");
check(!isObject(%zip.openFileForWrite("refused.txt")), "no writing while reading");
%stream = %zip.openFileForRead("DOCS/NOTES.TXT");
check(%stream.readLine() $= "written through a stream", "member read back");
%zip.closeFile(%stream);
%stream = %zip.openFileForRead("unclosed.txt");
check(%stream.readLine() $= "committed on close", "unclosed member committed");
check(%zip.extractFile("a.txt", $dir @ "/out/a.txt"), "extract");
%zip.closeArchive();
check(fileSize($dir @ "/out/a.txt") == 5, "extracted size");

// Deleted members still count until the archive is opened again.
check(%zip.openArchive($dir @ "/test.zip", "READWRITE"), "open for reading and writing");
check(%zip.deleteFile("unclosed.txt"), "delete a member");
check(%zip.getFileEntryCount() == 3, "the count keeps the deleted member");
%zip.closeArchive();
%zip.openArchive($dir @ "/test.zip");
check(%zip.getFileEntryCount() == 2, "two members after reopening");
%zip.closeArchive();
%zip.delete();

if (!$failed)
   quit();
