// Groups and sets from scripts: path lookups, moving between groups, the order in which a deleted
// group deletes its members, objects in several sets, counts, internal-name searches, clones,
// names of the root sets, and ids never given twice. groups.out holds the refused rename's line.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "groups";

function record(%what)
{
   $events = trim($events SPC %what);
}

// Lookups by name, by absolute and relative path and by an id followed by a path.
new SimGroup(LookupTop)
{
   new SimObject(child);
};
%numbered = new SimGroup();
// A second object of a name is not redeclared by "new": it is named afterwards.
%other = new SimObject();
%other.setName("child");
%numbered.add(%other);
%child = LookupTop.getObject(0);
check(nameToID("/LookupTop/child") == %child, "/LookupTop/child");
check(nameToID("LookupTop/child") == %child, "LookupTop/child");
check(nameToID("lookuptop/CHILD") == %child, "names in paths ignore case");
check(nameToID(%numbered @ "/child") == %other, %numbered @ "/child");
check(nameToID(%numbered) == %numbered, "a plain id");
check(!isObject("/LookupTop/nobody"), "a missing member");
check(!isObject("LookupTop/child/deeper"), "a path below a plain object");
check(!isObject("12ab"), "an id with letters after it");
check(!isObject("999999/child"), "a path under a missing id");
LookupTop.delete();
%numbered.delete();

// Moving an object between groups removes it from the old group before adding it to the new one.
function MoverA::onObjectRemoved(%this, %object)
{
   record("A.removed(" @ %object.getName() @ ")");
}
function MoverB::onObjectAdded(%this, %object)
{
   record("B.added(" @ %object.getName() @ ")");
}
new SimGroup(MoverA);
new SimGroup(MoverB);
%mover = new ScriptObject(mover);
MoverA.add(%mover);
$events = "";
MoverB.add(%mover);
check($events $= "A.removed(mover) B.added(mover)", "move callbacks: " @ $events);
check(%mover.getGroup() == MoverB.getId(), "the mover is in B");
check(MoverA.getCount() == 0, "A is empty");
%set = new SimSet();
%set.add(%mover);
check(%mover.getGroup() == MoverB.getId(), "a set leaves the object in its group");
MoverB.delete();
check(!isObject(mover), "a group deletes its members");
check(%set.getCount() == 0, "the deleted member left the set");
MoverA.delete();
%set.delete();

// A deleted group deletes its members from the highest id down, whatever their order.
function Owner::onObjectRemoved(%this, %object)
{
   record(%object.getName());
}
new SimGroup(Owner);
%low = new ScriptObject(ownedLow);
%middle = new ScriptObject(ownedMiddle);
%high = new ScriptObject(ownedHigh);
Owner.add(%middle);
Owner.add(%low);
Owner.add(%high);
$events = "";
Owner.delete();
check($events $= "ownedHigh ownedMiddle ownedLow", "deletion order: " @ $events);
check(!isObject(ownedLow) && !isObject(ownedMiddle) && !isObject(ownedHigh), "members deleted");

// An object in several sets leaves every one of them when it is deleted.
%first = new SimSet();
%second = new SimSet();
%shared = new ScriptObject();
%first.add(%shared);
%second.add(%shared);
%shared.delete();
check(%first.getCount() == 0 && %second.getCount() == 0, "the deleted object left both sets");
%first.delete();
%second.delete();

// Full counts include nested members; internal names are searched depth first.
%top = new SimSet();
%nested = new SimSet();
%direct = new ScriptObject() { internalName = "item"; };
%deep = new ScriptObject() { internalName = "item"; };
%lone = new ScriptObject() { internalName = "lone"; };
%top.add(%nested);
%top.add(%direct);
%nested.add(%deep);
%nested.add(%lone);
check(%top.getCount() == 2, "count " @ %top.getCount());
check(%top.getFullCount() == 4, "full count " @ %top.getFullCount());
check(%top.findObjectByInternalName("item") == %direct, "direct member by internal name");
check(%top.findObjectByInternalName("item", true) == %deep, "a nested set is searched first");
check(%top.findObjectByInternalName("lone") $= "", "nested members need the search flag");
check(%top.findObjectByInternalName("LONE", true) == %lone, "internal names ignore case");
foreach (%object in %top)
   %seen = trim(%seen SPC %object);
check(%seen $= (%nested SPC %direct), "members in order: " @ %seen);
%nested.delete();
%direct.delete();
%deep.delete();
%lone.delete();
%top.delete();

// A clone takes the next free name in its original's group, with its fields.
%cloneGroup = new SimGroup();
%box = new SimObject(Box) { weight = 3; };
%cloneGroup.add(%box);
%copy = %box.clone();
check(%copy.getName() $= "Box2", "the clone's name " @ %copy.getName());
check(%copy.getGroup() == %cloneGroup, "the clone's group");
check(%copy.weight == 3, "the clone's field " @ %copy.weight);
%cloneGroup.delete();

// Root sets keep their names, except DataBlockGroup.
echo("groups: renaming GuiGroup");
GuiGroup.setName("GroupsRenamed");
check(isObject(GuiGroup) && !isObject(GroupsRenamed), "GuiGroup was renamed");
%blocks = nameToID(DataBlockGroup);
DataBlockGroup.setName("GroupsBlocks");
check(nameToID(GroupsBlocks) == %blocks && !isObject(DataBlockGroup), "DataBlockGroup kept its name");
GroupsBlocks.setName("DataBlockGroup");
check(nameToID(DataBlockGroup) == %blocks, "DataBlockGroup's name back");

// The id of a deleted object is not given again.
%gone = new SimObject();
%goneId = %gone.getId();
%gone.delete();
%next = new SimObject();
check(%next.getId() > %goneId, "id " @ %next.getId() @ " after deleting " @ %goneId);
%next.delete();

// An index past the members and a random member of an empty set give no object: "", never an id
// such as -1 that a script might take for one.
%empty = new SimSet();
echo("groups: past the end");
%past = %empty.getObject(0);
check(%past $= "", "getObject past the end gave " @ %past);
%random = %empty.getRandom();
check(%random $= "", "getRandom of an empty set gave " @ %random);
check(%empty.getRandomAndRemove() $= "", "getRandomAndRemove of an empty set");
%empty.add(%only = new SimObject());
check(%empty.getRandom() == %only && %empty.getRandomAndRemove() == %only && %empty.getCount() == 0,
      "the one member at random");
%only.delete();
%empty.delete();

// sort orders the members by a script function called with two ids, the first member's id first:
// a negative answer puts the first ahead.
function byRank(%a, %b)
{
   $sortCalls++;
   return %a.rank - %b.rank;
}
function idsDown(%a, %b)
{
   return %a < %b ? 1 : -1;
}
%ranked = new SimSet();
%ranked.add(%third = new SimObject() { rank = 3; });
%ranked.add(%first = new SimObject() { rank = 1; });
%ranked.add(%second = new SimObject() { rank = 2; });
$sortCalls = 0;
%ranked.sort(byRank);
check(%ranked.getObject(0) == %first && %ranked.getObject(1) == %second &&
      %ranked.getObject(2) == %third, "sorted by rank");
check($sortCalls > 0 && %ranked.getCount() == 3, "sort called the function, kept the members");
%ranked.sort(idsDown);
check(%ranked.getObject(0) == %second && %ranked.getObject(2) == %third, "sorted by ids, highest first");
%ranked.deleteAllObjects();
%ranked.delete();

if (!$failed)
   quit();
