// SimXMLDocument through a real file: a document built by the script is saved, read back by a
// fresh document with the same elements, attributes, text and comments, and the file's own text
// is checked; missing files and folders fail with an error description.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "xmlFile";

// XML files bypass the engine's file system, which would make missing folders: stay in the
// temporary folder itself.
$dir = getTemporaryDirectory();
$path = $dir @ "/xmlFile.xml";

%x = new SimXMLDocument();
%x.addHeader();
%x.addComment("made by the script");
%x.pushNewElement("root");
%x.setAttribute("v", "12abc");
%x.addText("hi & <more>");
%x.pushNewElement("item");
%x.setAttribute("n", "1");
%x.addText("one");
%x.addNewElement("item");
%x.setAttribute("n", "2");
%x.addText("two");
check(%x.attributeS32("n") SPC %x.getText() SPC %x.elementValue() $= "2 two item", "the built document");
check(%x.saveFile($path), "saveFile");
check(isFile($path), "the saved file exists");
%x.delete();

// The file holds the header, the comment and the elements with markup characters escaped.
%file = new FileObject();
check(%file.openForRead($path), "read the saved file");
%text = "";
while (!%file.isEOF())
   %text = %text @ trim(%file.readLine());
%file.close();
%file.delete();
%expected = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?><!--made by the script-->"
            @ "<root v=\"12abc\">hi &amp; &lt;more&gt;<item n=\"1\">one</item>"
            @ "<item n=\"2\">two</item></root>";
check(%text $= %expected, "the saved text " @ %text);

// A fresh document reads the same tree back.
%y = new SimXMLDocument();
check(%y.loadFile($path), "loadFile");
check(%y.readComment(1) $= "made by the script", "the comment " @ %y.readComment(1));
check(%y.pushFirstChildElement("root"), "the root element");
check(%y.attributeS32("v") == 12, "the root attribute " @ %y.attribute("v"));
check(%y.getText() $= "hi & <more>", "the root text " @ %y.getText());
check(%y.pushFirstChildElement("item"), "the first item");
%items = %y.attribute("n") @ "=" @ %y.getText();
while (%y.nextSiblingElement("item"))
   %items = %items SPC %y.attribute("n") @ "=" @ %y.getText();
check(%items $= "1=one 2=two", "the items " @ %items);
%y.popElement();
check(%y.elementValue() $= "root", "back at the root");

// A missing file or folder fails and says why.
check(!%y.loadFile($dir @ "/xmlFileMissing.xml"), "loading a missing file");
check(%y.getErrorDesc() !$= "", "no error description for a missing file");
%y.clearError();
check(%y.getErrorDesc() $= "", "clearError");
check(!%y.saveFile($dir @ "/no/such/folder/doc.xml"), "saving into a missing folder");
%y.delete();

if (!$failed)
   quit();
