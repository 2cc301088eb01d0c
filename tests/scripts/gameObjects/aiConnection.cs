// AI connections and clients from scripts: aiConnect hands its arguments to "onConnect", the move
// methods clamp and wrap as a table, triggers and free look read text, aiAddPlayer names the
// client, switches its namespace and calls "onAdd", and move and stop call back once per change.
// aiConnection.out holds the refused call's line.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "aiConnection";

function near(%a, %b)
{
   return mAbs(%a - %b) < 0.00001;
}

// --- aiConnect -----------------------------------------------------------------------------------------
function AIConnection::onConnect(%this, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13,
   %a14, %a15, %a16, %a17, %a18, %a19)
{
   $connectArgs = %a1;
   for (%i = 2; %i <= 19; %i++)
      $connectArgs = $connectArgs SPC %a[%i];
   $connectArgs = trim($connectArgs);
   $connectedTo = %this;
}

%ai = aiConnect("alpha");
check(isObject(%ai) && $connectedTo == %ai, "aiConnect makes a connection and calls onConnect on it");
check($connectArgs $= "alpha", "one argument: " @ $connectArgs);
check(ClientGroup.isMember(%ai), "the connection joins ClientGroup");
check(%ai.isAIControlled(), "AI controlled");
check(%ai.getAddress() $= "ai:local", "the address");
%many = aiConnect(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19);
check($connectArgs $= "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19", "19 arguments: " @ $connectArgs);
$connectArgs = "untouched";
aiConnect();
check($connectArgs $= "untouched", "aiConnect needs an argument");

// --- the move as a table: field, value set, value read ---------------------------------------------------
%twoPi = 6.2831855;
%rows = "yaw -1 " @ (%twoPi - 1) @ "\t" @
        "yaw 7 " @ %twoPi @ "\t" @
        "yaw -7 0\t" @
        "PITCH 1.5 1.5\t" @
        "roll -0.5 " @ (%twoPi - 0.5) @ "\t" @
        "x 3 1\t" @
        "y -3 -1\t" @
        "z 0.25 0.25\t" @
        "x junk 0";
for (%i = 0; %i < getFieldCount(%rows); %i++)
{
   %row = getField(%rows, %i);
   %ai.setMove(getWord(%row, 0), getWord(%row, 1));
   check(near(%ai.getMove(getWord(%row, 0)), getWord(%row, 2)), "setMove " @ %row @ " read " @ %ai.getMove(getWord(%row, 0)));
}
check(near(%ai.getMove("pitch"), 1.5), "field names ignore case");
%ai.setMove("w", 5);
check(%ai.getMove("w") == 0, "an unknown field reads 0");
check(near(%ai.getMove("z"), 0.25), "an unknown field writes nothing");

// --- triggers and free look --------------------------------------------------------------------------------
check(!%ai.getTrigger(6) && !%ai.getTrigger(-1), "triggers outside 0..5 read false");
%ai.setTrigger(2, "TRUE");
check(%ai.getTrigger(2), "TRUE sets a trigger");
%ai.setTrigger(2, "0");
check(!%ai.getTrigger(2), "0 clears it");
%ai.setTrigger(5, "3");
check(%ai.getTrigger(5), "a number other than 0 sets it");
%ai.setTrigger(6, 1);
check(!%ai.getTrigger(6), "trigger 6 is not written");
%ai.setFreeLook("true");
check(%ai.getFreeLook(), "free look");
%ai.setFreeLook("yes");
check(!%ai.getFreeLook(), "other words clear free look");

// --- aiAddPlayer ------------------------------------------------------------------------------------------
function AIClient::onConnect(%this, %name)
{
   $botName = %name;
}
function AIClient::onAdd(%this)
{
   $added = $added @ "AIClient;";
}
function BotBrain::onAdd(%this)
{
   $added = $added @ "BotBrain;";
   Parent::onAdd(%this);
}
function AIClient::onMove(%this) { $calls = $calls @ "move;"; }
function AIClient::onStop(%this) { $calls = $calls @ "stop;"; }

$added = "";
%bot = aiAddPlayer("Robbie");
check(isObject(%bot) && $botName $= "Robbie", "onConnect with the name: " @ $botName);
check($added $= "AIClient;", "onAdd: " @ $added);
check(ClientGroup.isMember(%bot), "the client joins ClientGroup");
$added = "";
%brain = aiAddPlayer("Hal", "BotBrain");
check($added $= "BotBrain;AIClient;", "onAdd through the namespace given: " @ $added);
check(%brain.getAddress() $= "ai:local", "the namespace keeps the class's methods");

// --- the client's methods -----------------------------------------------------------------------------------
check(%bot.getLocation() $= "0.000000 0.000000 0.000000", "no location yet");
check(%bot.getTargetObject() == -1, "no target");
%bot.setMoveDestination("5 6 7");
check(%bot.getMoveDestination() $= "5.000000 6.000000 0.000000", "the destination: " @ %bot.getMoveDestination());
check(%bot.getAimLocation() $= "5.000000 6.000000 0.000000", "the aim follows the destination");
%bot.setAimLocation("1 2 3");
%bot.setMoveDestination("8 9");
check(%bot.getAimLocation() $= "1.000000 2.000000 3.000000", "after setAimLocation the aim stays");
%bot.moveForward();
check(%bot.getMoveDestination() $= "8.000000 9.000000 0.000000", "moveForward without a control object");

$calls = "";
%bot.move();
%bot.move();
%bot.stop();
%bot.stop();
%bot.move();
%bot.missionCycleCleanup();
check($calls $= "move;stop;move;stop;", "callbacks once per change: " @ $calls);

%ai.delete();
%many.delete();
%bot.delete();
%brain.delete();
if (!$failed)
   quit();
