// b53_bignum.cs: whole numbers far too long for script numbers, kept as texts of decimal digits:
// added and multiplied by a small number digit by digit from the end (getSubStr, strlen, the
// result grown at its front), multiplied in full through a local array of column sums; factorials,
// Fibonacci numbers and squares are made, checked against each other and their digits summed.
function addDigits(%a, %b)
{
   %i = strlen(%a) - 1;
   %j = strlen(%b) - 1;
   %carry = 0;
   %sum = "";
   while (%i >= 0 || %j >= 0 || %carry > 0)
   {
      %d = %carry;
      if (%i >= 0)
         %d += getSubStr(%a, %i, 1);
      if (%j >= 0)
         %d += getSubStr(%b, %j, 1);
      %sum = %d % 10 @ %sum;
      %carry = %d >= 10 ? 1 : 0;
      %i--;
      %j--;
   }
   return %sum;
}

function timesSmall(%a, %k)
{
   if (%k == 0)
      return "0";
   %carry = 0;
   %product = "";
   for (%i = strlen(%a) - 1; %i >= 0; %i--)
   {
      %d = getSubStr(%a, %i, 1) * %k + %carry;
      %product = %d % 10 @ %product;
      %carry = (%d - %d % 10) / 10;
   }
   while (%carry > 0)
   {
      %product = %carry % 10 @ %product;
      %carry = (%carry - %carry % 10) / 10;
   }
   return %product;
}

function multiply(%a, %b)
{
   %la = strlen(%a);
   %lb = strlen(%b);
   for (%k = 0; %k < %la + %lb; %k++)
      %column[%k] = 0;
   for (%i = 0; %i < %la; %i++)
   {
      %da = getSubStr(%a, %la - 1 - %i, 1);
      if (%da == 0)
         continue;
      for (%j = 0; %j < %lb; %j++)
         %column[%i + %j] += %da * getSubStr(%b, %lb - 1 - %j, 1);
   }
   %product = "";
   %carry = 0;
   for (%k = 0; %k < %la + %lb; %k++)
   {
      %d = %column[%k] + %carry;
      %product = %d % 10 @ %product;
      %carry = (%d - %d % 10) / 10;
   }
   // Drop the zeros in front, keeping one digit.
   %first = 0;
   while (%first < strlen(%product) - 1 && getSubStr(%product, %first, 1) $= "0")
      %first++;
   return getSubStr(%product, %first, strlen(%product) - %first);
}

function digitSum(%a)
{
   %sum = 0;
   for (%i = 0; %i < strlen(%a); %i++)
      %sum += getSubStr(%a, %i, 1);
   return %sum;
}

function main()
{
   %start = getRealTime();
   %check = 0;
   %mismatches = 0;
   for (%round = 0; %round < 150; %round++)
   {
      %top = 60 + %round % 6 * 5;
      %factorial = "1";
      for (%k = 2; %k <= %top; %k++)
      {
         %factorial = timesSmall(%factorial, %k);
         %check = (%check * 3 + digitSum(%factorial)) % 65521;
      }
      %a = "0";
      %b = "1";
      for (%k = 0; %k < 200 + %round % 6 * 20; %k++)
      {
         %c = addDigits(%a, %b);
         %a = %b;
         %b = %c;
      }
      %check = (%check * 3 + strlen(%b) + digitSum(%b)) % 65521;
      // (a + b)^2 = a^2 + 2ab + b^2, the two sides made in different ways.
      %sum = addDigits(%factorial, %b);
      %left = multiply(%sum, %sum);
      %right = addDigits(addDigits(multiply(%factorial, %factorial), timesSmall(multiply(%factorial, %b), 2)),
                         multiply(%b, %b));
      if (%left !$= %right)
         %mismatches++;
      %check = (%check * 3 + digitSum(%left)) % 65521;
      %last = getSubStr(%left, 0, 12) SPC strlen(%left);
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %mismatches SPC %last SPC getSubStr(%factorial, 0, 20));
   echo("time_ms" SPC %time);
}
main();
quit();
