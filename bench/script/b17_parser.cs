// b17_parser.cs: a parser of "name = number, number;" lines: strpos, getSubStr, trim, strlen, strlwr
// and a scan of the characters one at a time.
function main()
{
   %start = getRealTime();
   %total = 0;
   for (%i = 0; %i < 40000; %i++)
   {
      %line = "  Item" @ %i @ " = " @ (%i * 37) % 1000 @ " , " @ (%i * 11) % 97 @ ";  ";
      %equals = strpos(%line, "=");
      %name = strlwr(trim(getSubStr(%line, 0, %equals)));
      %rest = getSubStr(%line, %equals + 1, strlen(%line));
      %comma = strpos(%rest, ",");
      %first = trim(getSubStr(%rest, 0, %comma));
      %second = trim(getSubStr(%rest, %comma + 1, strpos(%rest, ";") - %comma - 1));
      %digits = 0;
      %length = strlen(%line);
      for (%k = 0; %k < %length; %k++)
         if (strpos("0123456789", getSubStr(%line, %k, 1)) >= 0)
            %digits++;
      %total = (%total + %first + %second * 3 + strlen(%name) + %digits) % 1000003;
      if (getSubStr(%name, 0, 4) $= "item")
         %total = (%total + 1) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %total);
   echo("time_ms" SPC %time);
}
main();
quit();
