// b63_dialogue.cs: a branching dialogue written as text records (a node's speaker and line, an
// option's target, condition, effects and label, fields split by tabs), read into global arrays
// with getRecord and getField, then walked by travellers through a state machine on switch$: the
// lines are said with the traveller's name put in, the options whose conditions hold ("gold>4",
// "!heard", "pass", read with strchr and getSubStr) are offered, one is picked and its effects
// ("add gold -5 set bribed 1", read word by word) change the conversation's variables.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function dialogueText()
{
   return
      "# the town gate" NL
      "node\tgate\tGuard\tHalt, <name>. State your business." NL
      "opt\tgate\tmarket\tpass\tadd rep 1\tShow the pass" NL
      "opt\tgate\tbribe\tgold>4\tadd gold -5\tOffer some coin" NL
      "opt\tgate\tfight\t-\tadd rep -2\tDraw your sword" NL
      "opt\tgate\tend\t-\t-\tWalk away" NL
      "node\tbribe\tGuard\tCoin speaks, <name>. In you go, quietly." NL
      "opt\tbribe\tmarket\t-\tset bribed 1\tThank him" NL
      "node\tfight\tGuard\tGuards! Seize <name>!" NL
      "opt\tfight\tcell\trep<1\tset jailed 1\tSurrender" NL
      "opt\tfight\tgate\trep>0\tadd rep -1\tApologise" NL
      "opt\tfight\tend\t-\tadd gold -1\tRun" NL
      "node\tcell\tJailer\tYou will wait here until morning, <name>." NL
      "opt\tcell\tgate\t-\tset jailed 0 add rep 1\tWait" NL
      "opt\tcell\tmarket\tgold>1\tadd gold -2 set jailed 0\tBribe the jailer" NL
      "" NL
      "# the market" NL
      "node\tmarket\tTrader\tFine wares for a fine traveller like <name>!" NL
      "opt\tmarket\tbuy\tgold>2\tadd gold -3 add wares 1\tBuy a lamp" NL
      "opt\tmarket\tsell\twares>0\tadd wares -1 add gold 2\tSell a lamp" NL
      "opt\tmarket\trumour\t!heard\tset heard 1\tAsk for news" NL
      "opt\tmarket\tend\t-\t-\tLeave" NL
      "node\tbuy\tTrader\tA fine choice. Anything else, <name>?" NL
      "opt\tbuy\tmarket\t-\tadd rep 1\tLook again" NL
      "opt\tbuy\tend\t-\t-\tLeave" NL
      "node\tsell\tTrader\tI can give you two coins for it." NL
      "opt\tsell\tmarket\t-\t-\tAgree" NL
      "node\trumour\tTrader\tThey say the old mill hides a key, <name>." NL
      "opt\trumour\tmill\t-\t-\tGo to the mill" NL
      "opt\trumour\tmarket\t-\t-\tIgnore it" NL
      "node\tmill\tMiller\tNobody comes up here. What do you want?" NL
      "opt\tmill\tmarket\tkey\tadd gold 4 set key 0\tSell him the key" NL
      "opt\tmill\tmill\t!key\tset key 1\tSearch the loft" NL
      "opt\tmill\tgate\t-\t-\tGo back to town" NL
      "node\tend\tNarrator\t<name> goes on along the road.";
}

function loadDialogue(%text)
{
   %count = getRecordCount(%text);
   for (%r = 0; %r < %count; %r++)
   {
      %record = getRecord(%text, %r);
      %id = getField(%record, 1);
      switch$ (getField(%record, 0))
      {
         case "node":
            $nodeSpeaker[%id] = getField(%record, 2);
            $nodeLine[%id] = getField(%record, 3);
            $optCount[%id] = 0;
         case "opt":
            %k = $optCount[%id];
            $optTarget[%id, %k] = getField(%record, 2);
            $optCondition[%id, %k] = getField(%record, 3);
            $optEffects[%id, %k] = getField(%record, 4);
            $optLabel[%id, %k] = getField(%record, 5);
            $optCount[%id] = %k + 1;
      }
   }
}

function holds(%condition)
{
   if (%condition $= "-")
      return true;
   if (getSubStr(%condition, 0, 1) $= "!")
      return !$var[getSubStr(%condition, 1, 100)];
   %rest = strchr(%condition, ">");
   if (%rest !$= "")
      return $var[getSubStr(%condition, 0, strlen(%condition) - strlen(%rest))] > getSubStr(%rest, 1, 100);
   %rest = strchr(%condition, "<");
   if (%rest !$= "")
      return $var[getSubStr(%condition, 0, strlen(%condition) - strlen(%rest))] < getSubStr(%rest, 1, 100);
   return $var[%condition] != 0;
}

function applyEffects(%effects)
{
   if (%effects $= "-")
      return;
   %count = getWordCount(%effects);
   for (%w = 0; %w < %count; %w += 3)
   {
      %name = getWord(%effects, %w + 1);
      %value = getWord(%effects, %w + 2);
      switch$ (getWord(%effects, %w))
      {
         case "add":
            $var[%name] += %value;
         case "set":
            $var[%name] = %value;
      }
   }
}

// One traveller's conversation from the gate; returns its checksum.
function converse(%name)
{
   %check = 0;
   %node = "gate";
   %steps = 0;
   %state = "enter";
   while (%state !$= "done")
   {
      switch$ (%state)
      {
         case "enter":
            %steps++;
            if (%node $= "end" || %steps > 30)
               %state = "leave";
            else
               %state = "speak";
         case "speak":
            %line = strreplace($nodeLine[%node], "<name>", %name);
            $said[$nodeSpeaker[%node]]++;
            $letters += strlen(%line);
            $words += getWordCount(%line);
            %state = "choose";
         case "choose":
            %open = 0;
            for (%k = 0; %k < $optCount[%node]; %k++)
            {
               if (holds($optCondition[%node, %k]))
               {
                  %offer[%open] = %k;
                  %open++;
               }
            }
            if (%open == 0)
               %state = "leave";
            else
            {
               %pick = %offer[rand(%open)];
               %state = "apply";
            }
         case "apply":
            applyEffects($optEffects[%node, %pick]);
            %check = (%check * 31 + strlen($optLabel[%node, %pick]) + %steps) % 65521;
            %node = $optTarget[%node, %pick];
            %state = "enter";
         case "leave":
            if (%node $= "end")
            {
               %line = strreplace($nodeLine[%node], "<name>", %name);
               $letters += strlen(%line);
               $endings++;
            }
            %state = "done";
      }
   }
   return (%check * 7 + %steps) % 65521;
}

function main()
{
   %start = getRealTime();
   $seed = 5;
   $letters = 0;
   $words = 0;
   $endings = 0;
   %check = 0;
   %names = "Ann Bo Cyrus Dagny Evert Fen Gilda Hal";
   %vars = "gold rep pass bribed jailed wares heard key";
   %varCount = getWordCount(%vars);
   for (%round = 0; %round < 40; %round++)
   {
      loadDialogue(dialogueText());
      for (%t = 0; %t < 1500; %t++)
      {
         for (%v = 0; %v < %varCount; %v++)
            $var[getWord(%vars, %v)] = 0;
         $var["gold"] = rand(10);
         $var["pass"] = rand(3) == 0;
         %check = (%check * 3 + converse(getWord(%names, rand(8)))) % 65521;
         %check = (%check + $var["gold"] + 1000 + $var["rep"] * 2 + 1000 + $var["wares"]) % 65521;
      }
   }
   %time = getRealTime() - %start;
   echo("result" SPC mFloor($letters / 1000) SPC mFloor($words / 1000) SPC $endings SPC $said["Guard"] SPC $said["Trader"] SPC
        $said["Jailer"] SPC $said["Miller"] SPC %check);
   echo("time_ms" SPC %time);
}
main();
quit();
