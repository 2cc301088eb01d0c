// FileObject, StreamObject and FileStreamObject on real files in the private temporary folder:
// lines whatever their ends, peeking, writing and appending, compressing, and the typed strings.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "fileObjects";

$dir = getTemporaryDirectory() @ "/fileObjects";
%file = new FileObject();

// Lines ending in CR LF, LF and a lone CR read alike; the last one needs no line break.
check(%file.openForWrite($dir @ "/lines.txt"), "open lines.txt for writing");
%file.writeBinary(19, "one\r\ntwo\nthree\rfour");
%file.close();
check(%file.openForRead($dir @ "/lines.txt"), "open lines.txt for reading");
check(%file.getSize() == 19, "size " @ %file.getSize());
foreach$ (%expected in "one two three four")
{
   check(!%file.isEOF(), "not at the end before " @ %expected);
   %line = %file.readLine();
   check(%line $= %expected, "line " @ %line @ " for " @ %expected);
}
check(%file.isEOF(), "at the end after the last line");
%file.close();

// Peeking keeps the position and gives at most 511 characters.
%long = "";
for (%i = 0; %i < 60; %i++)
   %long = %long @ "0123456789";
%file.openForWrite($dir @ "/long.txt");
%file.writeLine(%long);
%file.writeLine("next");
%file.close();
%file.openForRead($dir @ "/long.txt");
%peeked = %file.peekLine();
check(strlen(%peeked) == 511, "peeked " @ strlen(%peeked) @ " characters");
check(%file.peekLine() $= %peeked, "peeking twice");
check(%file.readLine() $= %long, "the whole line");
check(%file.readLine() $= "next", "the line after");
%file.close();

// Writing empties a file, appending keeps it.
%file.openForWrite($dir @ "/log.txt");
%file.writeLine("first");
%file.close();
check(%file.openForAppend($dir @ "/log.txt"), "open for appending");
%file.writeLine("second");
%file.close();
%stream = new FileStreamObject();
check(%stream.open($dir @ "/log.txt", "WriteAppend"), "open the stream for appending");
%stream.writeLine("third");
%stream.close();
%file.openForRead($dir @ "/log.txt");
check(%file.readLine() $= "first" && %file.readLine() $= "second" && %file.readLine() $= "third",
      "appended lines");
%file.close();
%file.openForWrite($dir @ "/log.txt");
%file.close();
check(fileSize($dir @ "/log.txt") == 0, "writing empties the file");

// Compressing and decompressing give the same bytes back.
%file.openForWrite($dir @ "/ten.txt");
for (%i = 0; %i < 1000; %i++)
   %file.writeBinary(10, "0123456789");
%file.close();
%file.openForRead($dir @ "/ten.txt");
%file.compress();
check(%file.getSize() < 10000, "compressed to " @ %file.getSize());
%file.decompress(10000);
check(%file.getSize() == 10000, "decompressed to " @ %file.getSize());
check(getSubStr(%file.readLine(), 9990, 10) $= "0123456789", "decompressed bytes");
%file.close();
%file.delete();

// Typed strings: short strings keep 255 characters, long strings respect their limit.
%stream.open($dir @ "/typed.bin", "write");
%stream.writeString(%long);
%stream.writeLongString(100, "01234567890123456789");
%stream.close();
%stream.open($dir @ "/typed.bin", "read");
check(strlen(%stream.readString()) == 255, "short string of 255 characters");
check(%stream.readLongString(10) $= "", "long string over its limit");
check(%stream.getStatus() $= "IOError", "status after the limit: " @ %stream.getStatus());
%stream.setPosition(0);
%stream.close();
%stream.open($dir @ "/typed.bin", "read");
%stream.readString();
check(%stream.readLongString(-1) $= "" && %stream.getStatus() $= "IOError", "a negative limit");
check(!%stream.open($dir @ "/typed.bin", "append"), "an unknown mode");
%stream.delete();

// A plain stream object cannot be made by a script.
check(!isObject(new StreamObject()), "new StreamObject");

if (!$failed)
   quit();
