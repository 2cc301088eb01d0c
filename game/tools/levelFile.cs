// A saved level: the encounter file FILE (its walls, zones, lights and both squads, as saveEncounter
// writes them) and, beside it, the mission objects the world editor placed (the group LevelObjects,
// saved as a script under FILE's name with ".mis" in place of ".enc"). Both writers go through a
// replacement file, so a write that fails leaves the old file as it was; a save that fails halfway
// puts the objects file it had written back as it was, so the pair always matches.

/// The objects file beside the level file %file.
function LevelFile::objectsFile(%file)
{
   if (strlwr(fileExt(%file)) $= ".enc")
      return getSubStr(%file, 0, strlen(%file) - 4) @ ".mis";
   return %file @ ".mis";
}

function LevelFile::fail(%what)
{
   $LevelFile::error = %what;
   error("LevelFile::save - " @ %what);
   return false;
}

/// Saves the running level to %file and its objects beside it. False, with $LevelFile::error set,
/// when either cannot be written; the old files are then as they were.
function LevelFile::save(%file)
{
   $LevelFile::error = "";
   %objects = LevelFile::objectsFile(%file);
   if (%file $= "" || !isWriteableFileName(%file) || !isWriteableFileName(%objects))
      return LevelFile::fail("cannot write " @ %file @ " (the old level is kept)");
   %backup = %objects @ ".old";
   %hadObjects = isFile(%objects);
   if (%hadObjects && !pathCopy(%objects, %backup, false))
      return LevelFile::fail("cannot write " @ %objects @ " beside " @ %file @ " (the old level is kept)");
   if (!isObject(LevelObjects))
      new SimGroup(LevelObjects);
   // The objects' writer keeps what an old file holds outside the objects it writes, and reads it
   // first: a new file is made empty for it.
   if (!%hadObjects && !LevelFile::makeEmpty(%objects))
      return LevelFile::fail("cannot write " @ %objects @ " beside " @ %file @ " (the old level is kept)");
   if (!LevelObjects.save(%objects))
   {
      if (!%hadObjects)
         fileDelete(%objects);
      LevelFile::dropBackup(%backup, %hadObjects);
      return LevelFile::fail("cannot write " @ %objects @ " beside " @ %file @ " (the old level is kept)");
   }
   if (!saveEncounter(%file))
   {
      // The encounter file is as it was: its objects go back to what they were.
      if (%hadObjects)
         pathCopy(%backup, %objects, false);
      else
         fileDelete(%objects);
      LevelFile::dropBackup(%backup, %hadObjects);
      return LevelFile::fail("cannot write " @ %file @ " (the old level is kept)");
   }
   LevelFile::dropBackup(%backup, %hadObjects);
   return true;
}

function LevelFile::makeEmpty(%file)
{
   %writer = new FileObject();
   %made = %writer.openForWrite(%file);
   %writer.close();
   %writer.delete();
   return %made;
}

function LevelFile::dropBackup(%backup, %had)
{
   if (%had && isFile(%backup))
      fileDelete(%backup);
}

/// Copies the saved level %file to %to as a match's level file; false when it is missing.
function LevelFile::copyTo(%file, %to)
{
   if (!isFile(%file))
      return false;
   return pathCopy(%file, %to, false);
}

/// Makes the level's mission objects of the saved level %file in MissionGroup (none when it has no
/// objects file), and its decals.
function LevelFile::loadObjects(%file)
{
   if (isObject(LevelObjects))
      LevelObjects.delete();
   %objects = LevelFile::objectsFile(%file);
   if (isFile(%objects))
      exec(%objects);
   if (!isObject(LevelObjects))
      new SimGroup(LevelObjects);
   if (isObject(MissionGroup))
      MissionGroup.add(LevelObjects);
   // The decals the decal editor placed, saved beside the level.
   if (isFile(%file @ ".decals"))
      decalManagerLoad(%file @ ".decals");
}
