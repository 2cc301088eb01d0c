// Fields read and stored through a field that holds what selects an object (`%a.link.x`): an id
// kept as a number or as a text, an id of a deleted object, names, and texts that select nothing
// (their components are read as the words of the holding field's text). The values stored are
// whole numbers from locals, fields and constants, other texts, empty texts and indexed fields.

function readThrough(%a)
{
   return "[" @ %a.link.x @ "|" @ %a.link.tag @ "]";
}

function storeThrough(%a, %value)
{
   %a.link.y = %value;
   %a.link.z[2] = %value;
   %a.link.internalName = %value;
   return "[" @ %a.link.y @ "|" @ %a.link.z2 @ "|" @ %a.link.internalName @ "|" @ (%a.link.y + 1) @ "]";
}

function copyThrough(%a, %b)
{
   %a.link.w = %b.link.y;
   %a.link.v = %b.link;
   return %a.link.w @ "," @ (%a.link.v $= %b.link);
}

new ScriptObject(NestedTarget) { x = 11; tag = "target"; };
%other = new ScriptObject() { x = 22; tag = "other"; };
%gone = new ScriptObject() { x = 33; tag = "gone"; };
%goneId = %gone.getId();
%gone.delete();
%a = new ScriptObject();

// What the link holds, with the name each line shows for it (ids differ from run to run).
%links = %other TAB ("" @ %other) TAB %goneId TAB "NestedTarget" TAB "nestedtarget" TAB "-5" TAB
         "0" TAB "007" TAB "" TAB "7 8 9" TAB "NestedNobody";
%shown = "<other>" TAB "<other text>" TAB "<gone>" TAB "NestedTarget" TAB "nestedtarget" TAB "-5" TAB
         "0" TAB "007" TAB "<empty>" TAB "7 8 9" TAB "NestedNobody";
for (%i = 0; %i < getFieldCount(%links); %i++)
{
   %a.link = getField(%links, %i);
   %read = readThrough(%a);
   if (%a.link $= %goneId)
      %read = strreplace(%read, %goneId, "<gone>");
   echo(getField(%shown, %i) @ ": " @ %read);
}

// Values stored into the other object through the link.
%a.link = %other;
%values = "5" TAB "-12" TAB "007" TAB "0" TAB "1e3" TAB "" TAB "word" TAB "999999999" TAB "1234567890";
for (%i = 0; %i < getFieldCount(%values); %i++)
{
   %v = getField(%values, %i);
   echo("store \"" @ %v @ "\": " @ storeThrough(%a, %v));
}
for (%n = -2; %n <= 2; %n += 2)
   echo("store " @ %n @ ": " @ storeThrough(%a, %n) @ " " @ %other.getFieldValue("y"));

// A field's value into another object's field, and an id copied through two links.
%b = new ScriptObject();
%b.link = NestedTarget;
NestedTarget.y = 41;
echo("copy: " @ copyThrough(%a, %b) @ " " @ (%other.w + 1) @ " " @ %other.v.tag);

%a.delete();
%b.delete();
%other.delete();
NestedTarget.delete();
quit();
