// b20_tokenizer.cs: a tokenizer and an evaluator of a small assignment language. The scanner keeps
// its state in global scalars; the program's variables live in $env[name].
function isDigit(%c)
{
   return strpos("0123456789", %c) >= 0;
}

function isLetter(%c)
{
   return strpos("abcdefghijklmnopqrstuvwxyz_", %c) >= 0;
}

// Reads the next token of $source from $pos into $tokKind ("num", "name", "op", "end") and $tokText.
function nextToken()
{
   while ($pos < $length && getSubStr($source, $pos, 1) $= " ")
      $pos++;
   if ($pos >= $length)
   {
      $tokKind = "end";
      $tokText = "";
      return;
   }
   %c = getSubStr($source, $pos, 1);
   %begin = $pos;
   if (isDigit(%c))
   {
      while ($pos < $length && isDigit(getSubStr($source, $pos, 1)))
         $pos++;
      $tokKind = "num";
   }
   else if (isLetter(%c))
   {
      while ($pos < $length && (isLetter(getSubStr($source, $pos, 1)) || isDigit(getSubStr($source, $pos, 1))))
         $pos++;
      $tokKind = "name";
   }
   else
   {
      $pos++;
      $tokKind = "op";
   }
   $tokText = getSubStr($source, %begin, $pos - %begin);
}

function parseFactor()
{
   if ($tokKind $= "num")
   {
      %value = $tokText;
      nextToken();
      return %value;
   }
   if ($tokKind $= "name")
   {
      %name = $tokText;
      nextToken();
      return $env[%name];
   }
   if ($tokText $= "(")
   {
      nextToken();
      %value = parseSum();
      nextToken();
      return %value;
   }
   if ($tokText $= "-")
   {
      nextToken();
      return (10007 - parseFactor()) % 10007;
   }
   $errors++;
   nextToken();
   return 0;
}

function parseProduct()
{
   %value = parseFactor();
   while ($tokText $= "*" || $tokText $= "%")
   {
      %op = $tokText;
      nextToken();
      %right = parseFactor();
      if (%op $= "*")
         %value = (%value * %right) % 10007;
      else if (%right != 0)
         %value = %value % %right;
   }
   return %value;
}

function parseSum()
{
   %value = parseProduct();
   while ($tokText $= "+" || $tokText $= "-")
   {
      %op = $tokText;
      nextToken();
      %right = parseProduct();
      if (%op $= "+")
         %value = (%value + %right) % 10007;
      else
         %value = (%value - %right + 10007) % 10007;
   }
   return %value;
}

// Runs "name = expression; ..." statements.
function runProgram(%text)
{
   $source = %text;
   $length = strlen(%text);
   $pos = 0;
   nextToken();
   while ($tokKind !$= "end")
   {
      %target = $tokText;
      nextToken();
      nextToken();
      $env[%target] = parseSum();
      if ($tokText $= ";")
         nextToken();
   }
}

function main()
{
   %start = getRealTime();
   $errors = 0;
   $env["x"] = 1;
   $env["y"] = 2;
   $env["total"] = 0;
   %program = "x = (x * 31 + y) % 10007; y = y + x * 3 - 7; z1 = (x + y) * (x - y) + 12; " @
              "total = total + z1 % 97 + -x; count = count + 1; w = x * x * x % 1009 + y * 2";
   for (%round = 0; %round < 3000; %round++)
      runProgram(%program);
   %time = getRealTime() - %start;
   echo("result" SPC $env["x"] SPC $env["y"] SPC $env["z1"] SPC $env["total"] SPC $env["count"] SPC $env["w"] SPC $errors);
   echo("time_ms" SPC %time);
}
main();
quit();
