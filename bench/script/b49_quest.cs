// b49_quest.cs: quests as state machines driven by events: each event runs the handler named after
// the quest's state and the event ("Quest_active_kill"), found with isFunction and run with call(),
// falling back to the state's "other" handler; the handlers change the state kept in global arrays
// and answer with a line of dialogue, and the lines are kept in a journal read back by records.
function Quest_idle_talk(%q, %arg)
{
   $questState[%q] = "offered";
   return $giver[%q] SPC "offers the task of" SPC $task[%q];
}

function Quest_idle_other(%q, %arg)
{
   return $giver[%q] SPC "ignores the" SPC %arg;
}

function Quest_offered_talk(%q, %arg)
{
   $questState[%q] = "active";
   $questNeeded[%q] = 2 + %q % 4;
   $questProgress[%q] = 0;
   $questPatience[%q] = 3 + %arg % 5;
   return $giver[%q] SPC "asks for" SPC $questNeeded[%q] SPC $task[%q];
}

function Quest_offered_wait(%q, %arg)
{
   $questState[%q] = "idle";
   return $giver[%q] SPC "gives up waiting";
}

function Quest_offered_other(%q, %arg)
{
   return $giver[%q] SPC "still waits for an answer";
}

function Quest_active_kill(%q, %arg)
{
   $questProgress[%q]++;
   if ($questProgress[%q] >= $questNeeded[%q])
   {
      $questState[%q] = "ready";
      return "the" SPC $task[%q] SPC "are done for" SPC $giver[%q];
   }
   return $questProgress[%q] @ "/" @ $questNeeded[%q] SPC $task[%q];
}

function Quest_active_talk(%q, %arg)
{
   return $giver[%q] SPC "wants" SPC $questNeeded[%q] - $questProgress[%q] SPC "more" SPC $task[%q];
}

function Quest_active_wait(%q, %arg)
{
   $questPatience[%q]--;
   if ($questPatience[%q] > 0)
      return $giver[%q] SPC "grows impatient";
   $questState[%q] = "failed";
   return $giver[%q] SPC "calls off the task";
}

function Quest_active_other(%q, %arg)
{
   return "nothing changes for" SPC $task[%q];
}

function Quest_ready_talk(%q, %arg)
{
   $questState[%q] = "done";
   $questThanks[%q] = 0;
   $gold += 10 * $questNeeded[%q];
   $reputation++;
   return $giver[%q] SPC "pays" SPC 10 * $questNeeded[%q] SPC "gold";
}

function Quest_ready_give(%q, %arg)
{
   $questState[%q] = "done";
   $questThanks[%q] = 0;
   $gold += 12 * $questNeeded[%q] + %arg % 7;
   $reputation += 2;
   return $giver[%q] SPC "takes the gift and pays well";
}

function Quest_ready_other(%q, %arg)
{
   return $giver[%q] SPC "waits to be told";
}

function Quest_done_talk(%q, %arg)
{
   $questThanks[%q]++;
   if ($questThanks[%q] >= 3)
   {
      $questState[%q] = "idle";
      return $giver[%q] SPC "has new work";
   }
   return $giver[%q] SPC "thanks you again";
}

function Quest_done_other(%q, %arg)
{
   return "";
}

function Quest_failed_talk(%q, %arg)
{
   $questState[%q] = "idle";
   $reputation--;
   return $giver[%q] SPC "will not forget this";
}

function Quest_failed_other(%q, %arg)
{
   return $giver[%q] SPC "turns away";
}

function handleEvent(%q, %event, %arg)
{
   %handler = "Quest_" @ $questState[%q] @ "_" @ %event;
   if (isFunction(%handler))
      return call(%handler, %q, %arg);
   return call("Quest_" @ $questState[%q] @ "_other", %q, %event);
}

function main()
{
   %start = getRealTime();
   %givers = "Mira Tob Ulla Varn Wes Yara";
   %tasks = "wolves bandits crates letters herbs rats";
   %events = "talk kill kill wait give talk kill";
   %quests = 12;
   for (%q = 0; %q < %quests; %q++)
   {
      $questState[%q] = "idle";
      $giver[%q] = getWord(%givers, %q % 6);
      $task[%q] = getWord(%tasks, (%q * 5) % 6);
   }
   $gold = 0;
   $reputation = 0;
   %seed = 17;
   %check = 0;
   %lines = 0;
   %words = 0;
   for (%round = 0; %round < 6000; %round++)
   {
      %journal = "";
      for (%e = 0; %e < 60; %e++)
      {
         %seed = (%seed * 75 + 74) % 65537;
         %q = %seed % %quests;
         %event = getWord(%events, (%seed >> 4) % 7);
         %line = handleEvent(%q, %event, %seed % 100);
         if (%line !$= "")
            %journal = %journal $= "" ? %line : %journal NL %line;
      }
      %count = getRecordCount(%journal);
      for (%r = 0; %r < %count; %r++)
      {
         %record = getRecord(%journal, %r);
         %words = (%words + getWordCount(%record)) % 1000000;
         %check = (%check * 31 + strlen(%record)) % 1000003;
      }
      %lines += %count;
   }
   %states = "";
   for (%q = 0; %q < %quests; %q++)
      %states = %states @ getSubStr($questState[%q], 0, 1);
   %time = getRealTime() - %start;
   echo("result" SPC %check SPC %lines SPC %words SPC $gold SPC $reputation SPC %states SPC
        getRecord(%journal, 0));
   echo("time_ms" SPC %time);
}
main();
quit();
