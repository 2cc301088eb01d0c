// Functions that make plain ScriptObjects into locals and use them as objects: a tree made by
// recursion into fields, read back and deleted, while nothing sees the makes, while an onAdd
// method sees them (one that deletes the object made before, which the frames around still name),
// and while the instant group is a quiet group or one whose class sees what is added to it.
// Then trees freed by a function that deletes each node without asking whether it is there: while
// nothing sees the deletes, while an onRemove method sees them, while a node sits in a quiet set
// and in one whose class sees what leaves it, with a node of another class, a node named twice in
// the tree (deleted twice) and a tree read after it is freed by the frame that freed it.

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

function deleteTree(%node)
{
   if (%node.left !$= "")
   {
      deleteTree(%node.left);
      deleteTree(%node.right);
   }
   %node.delete();
}

function deleteAndRead(%node)
{
   deleteTree(%node);
   return %node.weight;
}

package SeeRemoves
{
function ScriptObject::onRemove(%this)
{
   $removed += %this.weight + 1;
}
};

function Leaving::onObjectRemoved(%this, %object)
{
   $removed += 100;
}

function reportDeletes(%what, %change)
{
   for (%round = 0; %round < 3; %round++)
   {
      %tree = makeTree(3, %round + 1);
      %sum = sumTree(%tree);
      if (%change $= "quiet set")
         QuietSet.add(%tree.right.left);
      else if (%change $= "watching set")
         LeavingSet.add(%tree.right.left);
      else if (%change $= "other class")
      {
         %tree.left.right.delete();
         %tree.left.right = new SimObject() { weight = 4; };
      }
      else if (%change $= "named twice")
      {
         %tree.right.left.setName("Twice");
         %tree.right.right.delete();
         %tree.right.right = "Twice";
      }
      if (%change $= "read after")
         %read = deleteAndRead(%tree);
      else
         deleteTree(%tree);
      echo(%what @ ": " @ %sum SPC isObject(%tree) SPC $removed + 0 SPC QuietSet.getCount() SPC
           LeavingSet.getCount() SPC isObject(Twice) SPC "[" @ %read @ "]");
      $removed = 0;
   }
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
new SimSet(QuietSet);
new SimSet(LeavingSet) { class = "Leaving"; };
reportDeletes("deletes alone", "");
activatePackage(SeeRemoves);
reportDeletes("deletes seen by onRemove", "");
deactivatePackage(SeeRemoves);
reportDeletes("in a quiet set", "quiet set");
reportDeletes("in a watching set", "watching set");
reportDeletes("another class", "other class");
reportDeletes("deleted twice", "named twice");
reportDeletes("read after", "read after");
reportDeletes("deletes alone again", "");
QuietSet.delete();
LeavingSet.delete();
Quiet.delete();
Watched.delete();
quit();

function onGameWarmedUp() {}
