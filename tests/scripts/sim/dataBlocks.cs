// Datablock ids from scripts: declared datablocks take ids 3 to 1026 in order and no more, a
// datablock made with "new" keeps an ordinary id and is saved as a plain object, and
// deleteDataBlocks starts the ids again. dataBlocks.out holds the refusal's console line.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "dataBlocks";

/// The first line of a saved file that is not a comment.
function headerOf(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %line = "";
   while (!%file.isEOF() && (%line $= "" || getSubStr(%line, 0, 2) $= "//"))
      %line = %file.readLine();
   %file.close();
   %file.delete();
   return %line;
}

$dir = getTemporaryDirectory() @ "/dataBlocks";
check(DataBlockGroup.getCount() == 0, "no datablocks before the test: " @ DataBlockGroup.getCount());

datablock SimDataBlock(FirstBlock)
{
   speed = 3;
};
check(FirstBlock.getId() == 3, "the first datablock id " @ FirstBlock.getId());
check(FirstBlock.getGroup() == DataBlockGroup.getId(), "declared datablocks join DataBlockGroup");
check(DataBlockSet.isMember(FirstBlock), "declared datablocks join DataBlockSet");

for (%i = 1; %i < 1024; %i++)
   eval("datablock SimDataBlock(Block" @ %i @ ") {};");
check(Block1023.getId() == 1026, "the 1024th datablock id " @ Block1023.getId());
check(DataBlockGroup.getCount() == 1024, "count " @ DataBlockGroup.getCount());

// The 1025th is refused and leaves nothing behind.
echo("dataBlocks: declaring one too many");
eval("datablock SimDataBlock(OneTooMany) {};");
check(!isObject(OneTooMany), "the 1025th datablock was made");
check(!isObject(1027), "an object with id 1027");
check(DataBlockGroup.getCount() == 1024, "count after the refusal " @ DataBlockGroup.getCount());

// A datablock in the range is written as a datablock; one made with "new" keeps an ordinary id
// outside the range, stays out of DataBlockGroup and is written as a plain object.
check(FirstBlock.save($dir @ "/first.cs"), "save the declared datablock");
check(headerOf($dir @ "/first.cs") $= "datablock SimDataBlock(FirstBlock) {",
      "declared header " @ headerOf($dir @ "/first.cs"));
%local = new SimDataBlock(LocalBlock);
check(%local.getId() > 1026, "a new datablock's id " @ %local.getId());
check(%local.getGroup() != DataBlockGroup.getId(), "a new datablock joined DataBlockGroup");
check(%local.save($dir @ "/local.cs"), "save the new datablock");
check(headerOf($dir @ "/local.cs") $= "new SimDataBlock(LocalBlock) {",
      "plain header " @ headerOf($dir @ "/local.cs"));
%local.delete();

// deleteDataBlocks empties the group and the ids start at 3 again.
deleteDataBlocks();
check(DataBlockGroup.getCount() == 0, "count after deleteDataBlocks " @ DataBlockGroup.getCount());
check(!isObject(FirstBlock) && !isObject(Block1023), "datablocks left after deleteDataBlocks");
datablock SimDataBlock(AgainBlock) {};
check(AgainBlock.getId() == 3, "the id after deleteDataBlocks " @ AgainBlock.getId());
deleteDataBlocks();

if (!$failed)
   quit();
