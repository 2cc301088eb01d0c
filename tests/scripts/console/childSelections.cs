// Children selected by internal name: `->` looks at a set's own members, `-->` at its members'
// members too; either gives 0 when no child has the name, and 0 with an error line when what it is
// used on is not a set (no line when it names no object at all).

function onGameWarmedUp() {}

%outer = new SimSet();
%group = new SimGroup();
%outer.add(%group);
%near = new ScriptObject(ChildSelectionsNear) { internalName = "near"; };
%outer.add(%near);
%deep = new ScriptObject() { internalName = "deep"; };
%group.add(%deep);

echo("own member:" SPC (%outer->near == %near) SPC "nested by ->:" SPC %outer->deep SPC "nested by -->:"
     SPC (%outer-->deep == %deep) SPC "none:" SPC %outer->nobody SPC %outer-->nobody);
echo("not a set:" SPC %near->deep);
%missing = "noSuchObjectForChildSelections";
echo("no object:" SPC %missing->deep);

%deep.delete();
%near.delete();
%group.delete();
%outer.delete();
quit();
