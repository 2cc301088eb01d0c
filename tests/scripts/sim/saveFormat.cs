// An object saved with save() is written byte for byte as the fixture shows (CR LF line ends,
// three spaces before static fields and six before dynamic ones, dynamic fields sorted by name,
// typed fields with their type, hidden written only when set), and exec of the saved file brings
// the object back with the same fields. saveAll replaces only the text between the markers.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "saveFormat";

/// The lines of a file joined with "|"; empty when any line does not end in CR LF.
function linesOf(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %text = "";
   %bytes = 0;
   while (!%file.isEOF())
   {
      %line = %file.readLine();
      %text = %text @ %line @ "|";
      %bytes += strlen(%line) + 2;
   }
   %file.close();
   %file.delete();
   return %bytes == fileSize(%path) ? %text : "";
}

$fixture = getWorkingDirectory() @ "/../../fixtures/sim/savedObject.cs";
$saved = getTemporaryDirectory() @ "/saveFormat/saved.cs";
check(isFile($fixture), "the fixture " @ $fixture);

%object = new SimObject(SimTestSavedFoo);
%object.setFieldValue("internalName", "simTestInner");
%object.setFieldValue("class", "SimTestFooClass");
%object.setFieldValue("hidden", "true");
%object.setFieldValue("locked", "0");
// Set out of order: the file lists dynamic fields sorted by name, whatever their case.
%object.setFieldValue("simTestZeta", "z");
%object.setFieldValue("SimTestAlpha", "a\"quote\tand tab");
%object.setFieldValue("simTestSpeed", "1.5");
%object.setFieldType("simTestSpeed", "TypeF32");
%object.setFieldValue("simTestPos[2]", "7");
check(%object.save($saved, false, "// saved by the sim test\r\n"), "save");
check(fileSize($saved) == fileSize($fixture), "size " @ fileSize($saved) @ " for " @ fileSize($fixture));
check(getFileCRC($saved) == getFileCRC($fixture), "the saved bytes differ from the fixture");
check(linesOf($saved) !$= "" && linesOf($saved) $= linesOf($fixture), "lines " @ linesOf($saved));

// exec of the saved file recreates the object with equal fields.
%object.delete();
check(!isObject(SimTestSavedFoo), "deleted before exec");
check(exec($saved), "exec of the saved file");
check(isObject(SimTestSavedFoo), "recreated by exec");
%copy = nameToID(SimTestSavedFoo);
check(%copy.getInternalName() $= "simTestInner", "internal name " @ %copy.getInternalName());
check(%copy.hidden == 1, "hidden " @ %copy.hidden);
check(%copy.locked == 0, "locked " @ %copy.locked);
check(%copy.class $= "SimTestFooClass", "class " @ %copy.class);
check(%copy.SimTestAlpha $= "a\"quote\tand tab", "quoted field " @ %copy.SimTestAlpha);
check(%copy.simTestZeta $= "z", "zeta " @ %copy.simTestZeta);
check(%copy.simTestPos2 $= "7", "indexed field " @ %copy.simTestPos2);
check(%copy.simTestSpeed == 1.5, "typed field " @ %copy.simTestSpeed);
check(%copy.getFieldType("simTestSpeed") $= "TypeF32", "field type " @ %copy.getFieldType("simTestSpeed"));

// Saving the recreated object again gives the same bytes.
check(%copy.save($saved, false, "// saved by the sim test\r\n"), "save again");
check(getFileCRC($saved) == getFileCRC($fixture), "the second save differs from the fixture");
%copy.delete();

// saveAll keeps the text around the markers and ends every line in CR LF.
$level = getTemporaryDirectory() @ "/saveFormat/level.cs";
%file = new FileObject();
%file.openForWrite($level);
%old = "a\n//--- OBJECT WRITE BEGIN ---\nold\n//--- OBJECT WRITE END ---\r\nb";
%file.writeBinary(strlen(%old), %old);
%file.close();
%file.delete();
%set = new SimSet(SaveAllSet);
check(%set.saveAll($level), "saveAll");
%expected = "a|//--- OBJECT WRITE BEGIN ---|new SimSet(SaveAllSet) {|   forceLinkName = \"0\";|"
            @ "   canSave = \"1\";|   canSaveDynamicFields = \"1\";|};|//--- OBJECT WRITE END ---|b|";
check(linesOf($level) $= %expected, "saveAll wrote " @ linesOf($level));
%set.delete();

if (!$failed)
   quit();
