// A function whose last argument is a global element's text, called over and over so that the
// call runs whole: each text reaches the parameter as the interpreter binds it (short texts held
// in the element itself, long ones, texts that read as numbers or may, the empty text), and a
// parameter changed in the callee leaves the element as it was.

function describe(%i, %text)
{
   %line = %i SPC "[" @ %text @ "]" SPC (%text + 0) SPC strlen(%text);
   %text = "changed";
   return %line;
}

function bindAll(%count)
{
   %out = "";
   for (%i = 0; %i < %count; %i++)
      %out = describe(%i, $held[%i]);
   return %out;
}

$held[0] = "kalomi";
$held[1] = "ni";
$held[2] = "inventory";
$held[3] = "12";
$held[4] = "-3.5 words";
$held[5] = "a text longer than the room an entry keeps in itself";
$held[6] = "";
$held[7] = "07";
$held[8] = "nan";
$held[9] = "x";
for (%round = 0; %round < 3; %round++)
   for (%k = 0; %k < 10; %k++)
      %last = bindAll(%k + 1);
for (%k = 0; %k < 10; %k++)
   echo(describe(%k, $held[%k]));
echo("after" SPC $held[0] SPC $held[5]);
echo(%last);
quit();
