// Persistent ids and persist sets from scripts: an object keeps the UUID it is given, a UUID in
// use is refused to a second object and free again once its object is deleted, a persist set is
// saved as the quoted UUIDs of its members and read back by exec, and a set made before its
// objects load picks them up on resolvePersistentIds. persistIds.out holds the refusals' lines.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "persistIds";

$uuidA = "6f1c2a40-1d2b-11ee-8000-0a1b2c3d4e5f";
$dir = getTemporaryDirectory() @ "/persistIds";

/// True for text shaped like a UUID: five groups of 8, 4, 4, 4 and 12 hexadecimal digits.
function isUuid(%text)
{
   %groups = strreplace(%text, "-", " ");
   if (strlen(%text) != 36 || getWordCount(%groups) != 5)
      return false;
   for (%i = 0; %i < 5; %i++)
      if (strlen(getWord(%groups, %i)) != getWord("8 4 4 4 12", %i))
         return false;
   return strlen(stripChars(strlwr(%groups), "0123456789abcdef ")) == 0;
}

// An object has no identity until it is given one, and keeps it.
%object = new SimObject();
check(%object.persistentId $= "", "a fresh object's id " @ %object.persistentId);
%object.assignPersistentId();
%uuid = %object.persistentId;
check(isUuid(%uuid), "an assigned id " @ %uuid);
%object.assignPersistentId();
check(%object.persistentId $= %uuid, "a second assignment changed the id");
%object.delete();

// A UUID in use is refused to another object, and its object keeps it.
%owner = new ScriptObject(PidOwner) { persistentId = $uuidA; };
check(PidOwner.persistentId $= $uuidA, "the given id " @ PidOwner.persistentId);
echo("persistIds: a second object with the owner's UUID");
%other = new ScriptObject(PidOther) { persistentId = $uuidA; };
check(PidOther.persistentId $= "", "the second object took the UUID");
echo("persistIds: a second UUID for the owner");
PidOwner.persistentId = "6f1c2a41-1d2b-11ee-8000-0a1b2c3d4e5f";
check(PidOwner.persistentId $= $uuidA, "the owner's id changed to " @ PidOwner.persistentId);

// With its object deleted the UUID is free for another object.
%owner.delete();
PidOther.persistentId = $uuidA;
check(PidOther.persistentId $= $uuidA, "the freed UUID was refused");
PidOther.delete();

// A persist set is saved as the quoted UUIDs of its members and comes back with them by exec.
%first = new ScriptObject(PsFirst);
%second = new ScriptObject(PsSecond);
new SimPersistSet(PsSaved);
PsSaved.add(%first);
PsSaved.add(%second);
check(isUuid(%first.persistentId) && isUuid(%second.persistentId), "members were given UUIDs");
check(PsSaved.save($dir @ "/set.cs"), "save the persist set");
%file = new FileObject();
%file.openForRead($dir @ "/set.cs");
%header = "";
while (!%file.isEOF() && strstr(%header, "new SimPersistSet") != 0)
   %header = %file.readLine();
%body = "";
while (!%file.isEOF())
   %body = %body @ %file.readLine();
%file.close();
%file.delete();
%expected = "new SimPersistSet(PsSaved,\"" @ %first.persistentId @ "\",\"" @ %second.persistentId @ "\") {";
check(%header $= %expected, "the set's header " @ %header);
check(strstr(%body, "new ScriptObject") == -1, "members written into the set: " @ %body);
PsSaved.delete();
check(exec($dir @ "/set.cs"), "exec the saved set");
check(PsSaved.getCount() == 2, "members after exec " @ PsSaved.getCount());
check(PsSaved.getObject(0) == %first && PsSaved.getObject(1) == %second, "the members after exec");
PsSaved.delete();
%first.delete();
%second.delete();

// A set made before its object loads picks the object up when asked to resolve.
echo("persistIds: a set with a UUID it cannot read");
new SimPersistSet(PsLate, $uuidA, "not-a-uuid");
check(PsLate.getCount() == 0, "the late set's members before loading");
%loaded = new ScriptObject(PsLoaded) { persistentId = $uuidA; };
check(PsLate.getCount() == 0, "the late set took the member before resolving");
PsLate.resolvePersistentIds();
check(PsLate.getCount() == 1 && PsLate.getObject(0) == %loaded, "the resolved member");
PsLate.delete();
%loaded.delete();

if (!$failed)
   quit();
