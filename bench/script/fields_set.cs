// fields_set.cs: setFieldValue of 200,000 dynamic fields on one object.
%object = new ScriptObject();
%start = getRealTime();
for (%i = 0; %i < 200000; %i++)
   %object.setFieldValue("field" @ %i, %i);
%time = getRealTime() - %start;
echo("result" SPC %object.getFieldValue("field199999"));
echo("time_ms" SPC %time);
%object.delete();
quit();
