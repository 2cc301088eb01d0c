// More field names than one invocation keeps finds for, read and stored in turn on two objects:
// each read sees the last store to that object's field, whichever names share a place among the
// finds, and a field emptied mid-run reads empty before it is stored again. The function also
// makes an object, so it runs in the interpreter as well as on the compiled form.

function manyNames(%a, %b, %rounds)
{
   %made = new ScriptObject();
   %made.delete();
   for (%i = 0; %i < %rounds; %i++)
   {
      %a.f0 = %a.f0 + 0;
      %b.f0 = %b.f0 + 0;
      %a.f1 = %a.f1 + 1;
      %b.f1 = %b.f1 + 2;
      %a.f2 = %a.f2 + 2;
      %b.f2 = %b.f2 + 4;
      %a.f3 = %a.f3 + 3;
      %b.f3 = %b.f3 + 6;
      %a.f4 = %a.f4 + 4;
      %b.f4 = %b.f4 + 8;
      %a.f5 = %a.f5 + 5;
      %b.f5 = %b.f5 + 10;
      %a.f6 = %a.f6 + 6;
      %b.f6 = %b.f6 + 12;
      %a.f7 = %a.f7 + 7;
      %b.f7 = %b.f7 + 14;
      %a.f8 = %a.f8 + 8;
      %b.f8 = %b.f8 + 16;
      %a.f9 = %a.f9 + 9;
      %b.f9 = %b.f9 + 18;
      %a.f10 = %a.f10 + 10;
      %b.f10 = %b.f10 + 20;
      %a.f11 = %a.f11 + 11;
      %b.f11 = %b.f11 + 22;
      %a.f12 = %a.f12 + 12;
      %b.f12 = %b.f12 + 24;
      %a.f13 = %a.f13 + 13;
      %b.f13 = %b.f13 + 26;
      %a.f14 = %a.f14 + 14;
      %b.f14 = %b.f14 + 28;
      %a.f15 = %a.f15 + 15;
      %b.f15 = %b.f15 + 30;
      %a.f16 = %a.f16 + 16;
      %b.f16 = %b.f16 + 32;
      %a.f17 = %a.f17 + 17;
      %b.f17 = %b.f17 + 34;
      %a.f18 = %a.f18 + 18;
      %b.f18 = %b.f18 + 36;
      %a.f19 = %a.f19 + 19;
      %b.f19 = %b.f19 + 38;
   }
   %sumA = 0;
   %sumB = 0;
   %sumA += %a.f0;
   %sumB += %b.f0;
   %sumA += %a.f1;
   %sumB += %b.f1;
   %sumA += %a.f2;
   %sumB += %b.f2;
   %sumA += %a.f3;
   %sumB += %b.f3;
   %sumA += %a.f4;
   %sumB += %b.f4;
   %sumA += %a.f5;
   %sumB += %b.f5;
   %sumA += %a.f6;
   %sumB += %b.f6;
   %sumA += %a.f7;
   %sumB += %b.f7;
   %sumA += %a.f8;
   %sumB += %b.f8;
   %sumA += %a.f9;
   %sumB += %b.f9;
   %sumA += %a.f10;
   %sumB += %b.f10;
   %sumA += %a.f11;
   %sumB += %b.f11;
   %sumA += %a.f12;
   %sumB += %b.f12;
   %sumA += %a.f13;
   %sumB += %b.f13;
   %sumA += %a.f14;
   %sumB += %b.f14;
   %sumA += %a.f15;
   %sumB += %b.f15;
   %sumA += %a.f16;
   %sumB += %b.f16;
   %sumA += %a.f17;
   %sumB += %b.f17;
   %sumA += %a.f18;
   %sumB += %b.f18;
   %sumA += %a.f19;
   %sumB += %b.f19;
   %a.f7 = "";
   %emptied = "[" @ %a.f7 @ "]";
   %a.f7 = %a.f7 + 1;
   %b.f19 = %b.f19 * 2;
   return %sumA SPC %sumB SPC %emptied SPC %a.f7 SPC %a.f19 SPC %b.f19 SPC %b.f0 SPC %a.f1;
}

%a = new ScriptObject();
%b = new ScriptObject();
echo("many names: " @ manyNames(%a, %b, 5));
echo("again: " @ manyNames(%a, %b, 1));
echo("fields: " @ %a.f2 SPC %b.f2 SPC %a.f7 SPC %b.f19);
%a.delete();
%b.delete();
quit();
