// The file dialogs as a script drives them: a new dialog opens in the folder a tool chose last
// ($Tools::FileDialogs::LastFilePath) when that folder exists, else in the working folder; several
// chosen files fill "files" and "fileCount", cancelling reports "0", and the working folder is the
// same afterwards, also when the dialog may change it.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "fileDialogs";

%here = getWorkingDirectory();
%support = filePath(%here) @ "/support";
$Tools::FileDialogs::LastFilePath = %support;
%dialog = new OpenFileDialog();
check(%dialog.defaultPath $= %support, "the last folder gives the default path \"" @ %dialog.defaultPath @
      "\"");
%dialog.delete();
$Tools::FileDialogs::LastFilePath = %here @ "/missing";
%dialog = new OpenFileDialog();
check(%dialog.defaultPath $= %here, "a missing last folder gives the default path \"" @
      %dialog.defaultPath @ "\"");
%dialog.delete();
$Tools::FileDialogs::LastFilePath = "";

function Chooser::onFileDialogFinish(%this, %accepted)
{
   $finished = $finished @ %accepted;
}
new OpenFileDialog(Chooser) { MultipleFiles = true; changePath = true; defaultPath = "../support"; };
check(Chooser.defaultPath $= %support, "a relative default path is stored as \"" @ Chooser.defaultPath @
      "\"");
// The dialog prints where it opens; the root keeps the expected output free of this tree's place.
Chooser.defaultPath = "/";
pushFileDialogAnswer(%support @ "/check.cs", %here @ "/fileDialogs.cs");
check(Chooser.Execute(), "choosing two existing files is refused");
check((Chooser.fileCount $= "2") && (Chooser.files0 $= (%support @ "/check.cs")) &&
      (Chooser.files1 $= (%here @ "/fileDialogs.cs")),
      "two files give " @ Chooser.fileCount @ " [" @ Chooser.files0 @ "] [" @ Chooser.files1 @ "]");
check(!Chooser.Execute(), "a dialog nobody answers accepts");
check($finished $= "10", "the finish callback saw \"" @ $finished @ "\"");
check(getWorkingDirectory() $= %here, "the working folder became " @ getWorkingDirectory());
Chooser.delete();
quit();
