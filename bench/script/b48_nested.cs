// b48_nested.cs: trees of ScriptObjects written to a nested text form ("(label:value(kid)(kid))")
// and read back by a recursive parser that walks the text with strpos and getSubStr, making the
// objects again; the copy is written out and compared, summed, and both trees are deleted.
function makeNode(%depth)
{
   $seed = ($seed * 75 + 74) % 65537;
   %node = new ScriptObject();
   %node.label = getWord($names, $seed % 8) @ %depth;
   %node.value = $seed % 1000;
   %node.kids = 0;
   if (%depth > 0)
   {
      $seed = ($seed * 75 + 74) % 65537;
      %count = 1 + $seed % 3;
      for (%i = 0; %i < %count; %i++)
      {
         %node.kid[%i] = makeNode(%depth - 1);
         %node.kids++;
      }
   }
   return %node;
}

function writeNode(%node)
{
   %text = "(" @ %node.label @ ":" @ %node.value;
   for (%i = 0; %i < %node.kids; %i++)
      %text = %text @ writeNode(%node.kid[%i]);
   return %text @ ")";
}

// Reads the node that starts at $parsePos (its "(") and leaves $parsePos after its ")".
function readNode()
{
   %colon = strpos($parseText, ":", $parsePos);
   %node = new ScriptObject();
   %node.label = getSubStr($parseText, $parsePos + 1, %colon - $parsePos - 1);
   %end = %colon + 1;
   while (strpos("0123456789", getSubStr($parseText, %end, 1)) >= 0)
      %end++;
   %node.value = getSubStr($parseText, %colon + 1, %end - %colon - 1);
   %node.kids = 0;
   $parsePos = %end;
   while (getSubStr($parseText, $parsePos, 1) $= "(")
   {
      %node.kid[%node.kids] = readNode();
      %node.kids++;
   }
   $parsePos++;
   return %node;
}

function sumNode(%node)
{
   %sum = %node.value + strlen(%node.label);
   for (%i = 0; %i < %node.kids; %i++)
      %sum += sumNode(%node.kid[%i]);
   return %sum;
}

function countNodes(%node)
{
   %count = 1;
   for (%i = 0; %i < %node.kids; %i++)
      %count += countNodes(%node.kid[%i]);
   return %count;
}

function deleteNode(%node)
{
   for (%i = 0; %i < %node.kids; %i++)
      deleteNode(%node.kid[%i]);
   %node.delete();
}

function main()
{
   %start = getRealTime();
   $names = "ann bo cy dee eve fay gus hal";
   $seed = 5;
   %check = 0;
   %nodes = 0;
   %longest = 0;
   %wrong = 0;
   for (%round = 0; %round < 1600; %round++)
   {
      %tree = makeNode(4 + %round % 4);
      %text = writeNode(%tree);
      $parseText = %text;
      $parsePos = 0;
      %copy = readNode();
      if (writeNode(%copy) !$= %text || $parsePos != strlen(%text))
         %wrong++;
      %check = (%check * 11 + sumNode(%copy)) % 1000003;
      %nodes += countNodes(%copy);
      if (strlen(%text) > %longest)
         %longest = strlen(%text);
      deleteNode(%tree);
      deleteNode(%copy);
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %nodes SPC %longest SPC %wrong SPC getSubStr(%text, 0, 24));
   echo("time_ms" SPC %time);
}
main();
quit();
