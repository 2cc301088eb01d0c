// Functions that make plain ScriptObjects into locals and use them as objects: a tree made by
// recursion into fields, read back and deleted, while nothing sees the makes, while an onAdd
// method sees them (one that deletes the object made before, which the frames around still name),
// and while the instant group is a quiet group or one whose class sees what is added to it.

function makeTree(%depth, %label)
{
   %node = new ScriptObject() { kind = "node"; };
   %node.label = %label;
   %node.weight = %label % 13;
   if (%depth > 0)
   {
      %node.left = makeTree(%depth - 1, %label * 2);
      %node.right = makeTree(%depth - 1, %label * 2 + 1);
   }
   return %node;
}

function sumTree(%node)
{
   if (%node.left $= "")
      return %node.weight + 1;
   return %node.weight + sumTree(%node.left) + sumTree(%node.right) * 2;
}

function freeTree(%node)
{
   if (%node.left !$= "")
   {
      freeTree(%node.left);
      freeTree(%node.right);
   }
   if (isObject(%node))
      %node.delete();
}

package SeeAdds
{
function ScriptObject::onAdd(%this)
{
   $added++;
   %this.weight = 100;
}
};

package DropLast
{
function ScriptObject::onAdd(%this)
{
   if (isObject($last))
      $last.delete();
   $last = %this;
}
};

function Watching::onObjectAdded(%this, %object)
{
   $added += 10;
}

function report(%what)
{
   %tree = makeTree(3, 1);
   echo(%what @ ": " @ sumTree(%tree) SPC %tree.kind SPC %tree.left.right.label SPC $added + 0 SPC
        isObject(%tree) SPC Quiet.getCount() SPC Watched.getCount());
   freeTree(%tree);
   $added = 0;
}

new SimGroup(Quiet);
new SimGroup(Watched) { class = "Watching"; };
report("alone");
activatePackage(SeeAdds);
report("seen by onAdd");
deactivatePackage(SeeAdds);
activatePackage(DropLast);
report("the one before dropped");
deactivatePackage(DropLast);
$last = "";
$instantGroup = Quiet;
report("a quiet instant group");
$instantGroup = Watched;
report("a watching instant group");
$instantGroup = "";
report("alone again");
Quiet.delete();
Watched.delete();
quit();

function onGameWarmedUp() {}
