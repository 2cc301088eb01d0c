// Interpreter edge cases: numbers, variables, components, foreach, calls.
function show(%label, %value) { echo(%label @ ": " @ %value); }
show("mod", 7 % 0 SPC -7 % 2 SPC 7 % -1);
show("div", 5 / 0 SPC -5 / 0);
show("shift", (1 << 65) SPC (-8 >> 1));
%big = 1e30;
show("huge to int", %big | 0);
%neg = "-1";
show("text to int", (%neg | 0) SPC (%neg & 0xFF));
%f = 1234567 + 0.8;
show("float var", %f SPC (1234567 + 0.8));
%i = -1;
%g = %i;
show("int var", %i SPC %g);
%x = 2.9;
show("float to int", %x | 0);
%v = "1 2 3";
%v.z = 9;
show("component", %v.y SPC %v SPC "[" @ %v.q @ "]");
%c = "0.5 0.25 1 0";
show("color", %c.r SPC %c.g SPC %c.b SPC %c.a);
foreach$ (%w in "a  b")
   %words = %words @ "[" @ %w @ "]";
show("words", %words);
foreach$ (%w in "")
   echo("never");
%set = new SimSet();
for (%k = 0; %k < 4; %k++)
   %set.add(new ScriptObject());
foreach (%o in %set)
{
   %seen++;
   if (%seen == 1)
      %set.remove(%set.getObject(%set.getCount() - 1));
}
show("set loop", %seen SPC %set.getCount());
foreach (%o in NoSuchSet)
   echo("never");
function bodiless(%a) {}
show("bodiless", "[" @ bodiless(1) @ "]");
function many(%a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16, %a17, %a18, %a19, %a20)
{
   return %a19 @ "|" @ %a20;
}
show("args", many(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25));
function inner() { foreach$ (%w in "x y z") { if (%w $= "y") return "found" SPC %w; } return "none"; }
show("return in loop", inner() SPC "after");
%grp = new SimGroup() { new ScriptObject() { internalName = "kid"; }; };
show("child", (%grp->kid > 0) SPC (%grp->nobody));
show("non-set", %big->kid);
%o2 = new ScriptObject() { count = 3; };
%o2.count += 2;
%o2.list[1] = "one";
show("fields", %o2.count SPC %o2.list[1] SPC %o2.list1);
function deep(%n) { return deep(%n + 1); }
show("overflow", "[" @ deep(0) @ "]");
show("switch", isObject(%set) && !isObject(0));
