// b18_trees.cs: binary trees of script objects, made, checked and deleted by the thousand, beside
// one long-lived tree.
function makeTree(%depth, %label)
{
   %node = new ScriptObject();
   %node.label = %label;
   %node.weight = %label % 13;
   if (%depth > 0)
   {
      %node.left = makeTree(%depth - 1, (%label * 2) % 10007);
      %node.right = makeTree(%depth - 1, (%label * 2 + 1) % 10007);
   }
   return %node;
}

function checkTree(%node)
{
   if (%node.left $= "")
      return %node.weight + 1;
   return (%node.weight + checkTree(%node.left) + checkTree(%node.right)) % 1000003;
}

function freeTree(%node)
{
   if (%node.left !$= "")
   {
      freeTree(%node.left);
      freeTree(%node.right);
   }
   %node.delete();
}

function main()
{
   %start = getRealTime();
   %longLived = makeTree(12, 1);
   %total = 0;
   %made = 0;
   for (%depth = 4; %depth <= 12; %depth += 2)
   {
      %rounds = 1 << (14 - %depth);
      for (%r = 0; %r < %rounds; %r++)
      {
         %tree = makeTree(%depth, %r + 1);
         %total = (%total + checkTree(%tree)) % 1000003;
         %made += (1 << (%depth + 1)) - 1;
         freeTree(%tree);
      }
   }
   %total = (%total + checkTree(%longLived)) % 1000003;
   freeTree(%longLived);
   %time = getRealTime() - %start;
   echo("result" SPC %total SPC %made);
   echo("time_ms" SPC %time);
}
main();
quit();
