// What scripts see of objects made and deleted by turns: messages take the message ids whatever
// class was made before them, and other objects the ordinary ones.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "objectLifeCycle";

/// Whether the object's id is one of the message ids.
function hasMessageId(%object)
{
   return %object.getId() >= 1027 && %object.getId() <= 1089;
}

// Runs of one class and classes by turns, with message objects among them.
%classes = "Message ScriptObject Message Message MessageForwarder ScriptObject ScriptObject Message" SPC
           "SimObject Message";
%made = "";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   %object = new (%class)();
   %made = %made SPC %object;
   check(hasMessageId(%object) == (%class $= "Message"), %class SPC "made " @ %i @ " has id " @ %object.getId());
}
for (%i = 1; %i < getWordCount(%made); %i++)
   getWord(%made, %i).delete();

quit();
