// The file-system functions on a tree in the private temporary folder: searching, testing,
// copying, deleting, sizes, checksums and the text functions.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "fileSystem";

function writeFile(%path, %text)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeBinary(strlen(%text), %text);
   %file.close();
   %file.delete();
}

$dir = getTemporaryDirectory() @ "/fileSystem";
writeFile($dir @ "/scripts/main.cs", "123456789");
writeFile($dir @ "/scripts/ui/menu.cs", "menu");
writeFile($dir @ "/scripts/ui/menu.dso", "compiled");
writeFile($dir @ "/art/x.png", "png");

// Searches step through every match once.
%found = "";
for (%name = findFirstFile($dir @ "/scripts/*.cs"); %name !$= ""; %name = findNextFile())
   %found = %found SPC fileName(%name);
check(trim(%found) $= "main.cs menu.cs", "found" @ %found);
check(getFileCount($dir @ "/scripts/*.cs", false) == 1, "one file without recursing");
check(getFileCountMultiExpr($dir @ "/scripts/*.cs\t*.dso") == 3, "both kinds of files");
check(findFirstFile("") $= "" && findNextFile() $= "", "an empty pattern finds nothing");
// A relative pattern searches this script's folder and gives names relative to it.
check(findFirstFile("fileSystem.out", false) $= "fileSystem.out", "a relative search");


// Tests, sizes and checksums.
check(isFile($dir @ "/scripts/main.cs") && !isFile($dir @ "/scripts"), "isFile");
check(IsDirectory($dir @ "/scripts/ui") && !IsDirectory($dir @ "/scripts/main.cs"), "IsDirectory");
check(isWriteableFileName($dir @ "/scripts/new.cs"), "a new name is writeable");
check(fileSize($dir @ "/scripts/main.cs") == 9 && fileSize($dir @ "/none") == -1, "fileSize");
// An empty file is there: its size is 0, only a missing name (or a folder) gives -1.
writeFile($dir @ "/art/empty.txt", "");
check(fileSize($dir @ "/art/empty.txt") == 0, "an empty file's size is " @ fileSize($dir @ "/art/empty.txt"));
check(getFileCRC($dir @ "/scripts/main.cs") == 873187033, "CRC " @ getFileCRC($dir @ "/scripts/main.cs"));
check(getFileCRC($dir @ "/none") == -1, "CRC of a missing file");
check(strchr(fileModifiedTime($dir @ "/scripts/main.cs"), "\t") !$= "", "modified time");

// Names beginning "./" are taken from the folder of the running script: here a script written
// beside menu.cs, and this one, whose path names no folder, so such names are refused.
writeFile($dir @ "/scripts/ui/relative.cs",
   "check(isFile(\"./menu.cs\") && fileSize(\"./menu.cs\") == 4, \"./ names the script's folder\");\n" @
   "check(IsDirectory(\"./\") && getFileCount(\"./*.cs\", false) == 2, \"a search from ./\");\n" @
   "check(getFileCRC(\"./menu.cs\") == getFileCRC($dir @ \"/scripts/ui/menu.cs\"), \"CRC from ./\");\n" @
   "check(createPath(\"./made/\") && fileDelete(\"./made\"), \"a folder made and deleted from ./\");\n");
exec($dir @ "/scripts/ui/relative.cs");
check(!isFile("./fileSystem.cs"), "./ without a folder to start from");

// Copies, folders and deletions.
check(createPath($dir @ "/made/deeper/"), "createPath");
check(IsDirectory($dir @ "/made/deeper"), "folders made");
check(pathCopy($dir @ "/art/x.png", $dir @ "/made/y.png"), "pathCopy");
check(!pathCopy($dir @ "/scripts/main.cs", $dir @ "/made/y.png"), "no overwriting");
check(fileSize($dir @ "/made/y.png") == 3, "copied size");
check(getDirectoryList($dir @ "/made") $= "deeper", "directory list");
check(fileDelete($dir @ "/made/y.png") && !isFile($dir @ "/made/y.png"), "fileDelete");

// File names as text.
check(fileBase("a/b/c.d.e") $= "c.d", "fileBase");
check(fileName("a\\b.txt") $= "b.txt", "fileName");
check(filePath("a/b/c.txt") $= "a/b", "filePath");
check(fileExt("dir.old/readme") $= ".old/readme", "fileExt");
check(makeFullPath("a/../b/./c.cs", "/g") $= "/g/b/c.cs", "makeFullPath");
check(makeRelativePath("/a/y/x.cs", "/a/b/") $= "../y/x.cs", "makeRelativePath");

if (!$failed)
   quit();
