// b31_ledger.cs: bank commands made as text lines ("deposit ann 40", "transfer ann bo 15"), read back
// word by word and run against account objects with methods; a report line of every balance is
// built now and then, and the accounts are deleted after each round.
function Account::deposit(%this, %amount)
{
   %this.balance += %amount;
   %this.moves++;
}

function Account::withdraw(%this, %amount)
{
   if (%amount > %this.balance)
   {
      %this.refused++;
      return false;
   }
   %this.balance -= %amount;
   %this.moves++;
   return true;
}

function account(%name)
{
   %account = $account[%name];
   if (%account $= "")
   {
      %account = new ScriptObject()
      {
         class = "Account";
         owner = %name;
         balance = 0;
         moves = 0;
         refused = 0;
      };
      $account[%name] = %account;
      $names[$nameCount] = %name;
      $nameCount++;
   }
   return %account;
}

function makeLine(%seed)
{
   %who = getWord($people, %seed % 7);
   %amount = (%seed >> 3) % 90 + 10;
   switch ((%seed >> 9) % 4)
   {
   case 0 or 1:
      return "deposit" SPC %who SPC %amount;
   case 2:
      return "withdraw" SPC %who SPC %amount;
   default:
      return "transfer" SPC %who SPC getWord($people, (%seed >> 5) % 7) SPC %amount;
   }
}

function runLine(%line)
{
   %verb = firstWord(%line);
   %rest = restWords(%line);
   switch$ (%verb)
   {
   case "deposit":
      account(getWord(%rest, 0)).deposit(getWord(%rest, 1));
   case "withdraw":
      account(getWord(%rest, 0)).withdraw(getWord(%rest, 1));
   case "transfer":
      %from = account(getWord(%rest, 0));
      if (%from.withdraw(getWord(%rest, 2)))
         account(getWord(%rest, 1)).deposit(getWord(%rest, 2));
   }
}

function report()
{
   %text = "";
   for (%i = 0; %i < $nameCount; %i++)
   {
      %account = $account[$names[%i]];
      %text = %text @ %account.owner @ "=" @ %account.balance @ "/" @ %account.moves @ ";";
   }
   return %text;
}

function main()
{
   %start = getRealTime();
   $people = "ann bo cy di ed flo gus";
   %check = 0;
   %refused = 0;
   %seed = 1;
   for (%round = 0; %round < 12; %round++)
   {
      $nameCount = 0;
      for (%i = 0; %i < 6000; %i++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         runLine(makeLine(%seed));
         if (%i % 500 == 499)
         {
            %text = report();
            %check = (%check * 31 + strlen(%text)) % 1000003;
         }
      }
      for (%i = 0; %i < $nameCount; %i++)
      {
         %account = $account[$names[%i]];
         %check = (%check * 7 + %account.balance) % 1000003;
         %refused += %account.refused;
         %account.delete();
      }
      deleteVariables("$account*");
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %refused SPC %text);
   echo("time_ms" SPC %time);
}
main();
quit();
