// How the persistence manager writes a new declaration into a file: the keyword follows the kind of
// object (a material is a singleton, a datablock among the first datablock ids keeps "datablock",
// any other object is "new"), an unnamed object gets empty parentheses, an object made from a copy
// source names it, and a field array is written element by element, only the elements that differ
// from a fresh object of the class.

function showFile(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   while (!%file.isEOF())
      echo("[" @ %file.readLine() @ "]");
   %file.close();
   %file.delete();
}

%path = getTemporaryDirectory() @ "/persistenceDeclarations.cs";
if (isFile(%path))
   fileDelete(%path);
datablock DecalData(SavedDecal) { size = 3; };
new Material(SavedMaterial) { mapTo = "saved"; };
SavedMaterial.diffuseColor[1] = "1 0 0 1";
new ScriptObject(SavedSource) { kept = "a"; };
new ScriptObject(SavedCopy : SavedSource) { own = "b"; };
%unnamed = new ScriptObject() { hp = 5; };

new PersistenceManager(SavedManager);
foreach$ (%object in SavedDecal SPC SavedMaterial SPC SavedCopy SPC %unnamed)
   SavedManager.setDirty(%object, %path);
echo(SavedManager.saveDirty());
showFile(%path);
SavedManager.delete();
quit();
