// b57_rules.cs: a rule engine run forward until nothing new follows: facts are texts of words
// ("parent p3 p17") filed by their first word in global arrays and known by their whole text;
// rules are texts of patterns with variables ("ancestor ?a ?b & parent ?b ?c => ancestor ?a ?c"),
// cut apart with strstr, matched against the facts word by word, the variables' values held in a
// text of name and value pairs; afterwards the facts naming a few people are counted with strstr.
function rand(%n)
{
   $seed = ($seed * 75 + 74) % 65537;
   return $seed % %n;
}

function addRule(%text)
{
   %arrow = strstr(%text, " => ");
   %left = getSubStr(%text, 0, %arrow);
   %rule = $ruleCount;
   $conclusion[%rule] = getSubStr(%text, %arrow + 4, strlen(%text) - %arrow - 4);
   %count = 0;
   for (%and = strstr(%left, " & "); %and >= 0; %and = strstr(%left, " & "))
   {
      $premise[%rule, %count] = getSubStr(%left, 0, %and);
      %count++;
      %left = getSubStr(%left, %and + 3, strlen(%left) - %and - 3);
   }
   $premise[%rule, %count] = %left;
   $premiseCount[%rule] = %count + 1;
   $ruleCount++;
}

function addFact(%fact)
{
   if ($known[%fact])
      return false;
   $known[%fact] = true;
   %relation = firstWord(%fact);
   %count = $factCount[%relation];
   $factOf[%relation, %count] = %fact;
   $factCount[%relation] = %count + 1;
   $factTotal++;
   return true;
}

function lookup(%bindings, %name)
{
   %count = getWordCount(%bindings);
   for (%i = 0; %i < %count; %i += 2)
      if (getWord(%bindings, %i) $= %name)
         return getWord(%bindings, %i + 1);
   return "";
}

function matchFact(%pattern, %fact, %bindings)
{
   %count = getWordCount(%pattern);
   if (getWordCount(%fact) != %count)
      return "fail";
   for (%i = 1; %i < %count; %i++)
   {
      %want = getWord(%pattern, %i);
      %have = getWord(%fact, %i);
      if (getSubStr(%want, 0, 1) $= "?")
      {
         %bound = lookup(%bindings, %want);
         if (%bound $= "")
            %bindings = %bindings $= "" ? %want SPC %have : %bindings SPC %want SPC %have;
         else if (%bound !$= %have)
            return "fail";
      }
      else if (%want !$= %have)
         return "fail";
   }
   return %bindings;
}

function substitute(%pattern, %bindings)
{
   %out = firstWord(%pattern);
   %count = getWordCount(%pattern);
   for (%i = 1; %i < %count; %i++)
   {
      %word = getWord(%pattern, %i);
      if (getSubStr(%word, 0, 1) $= "?")
         %word = lookup(%bindings, %word);
      %out = %out SPC %word;
   }
   return %out;
}

function prove(%rule, %step, %bindings)
{
   if (%step == $premiseCount[%rule])
   {
      if (addFact(substitute($conclusion[%rule], %bindings)))
         $derived++;
      return;
   }
   %pattern = $premise[%rule, %step];
   %relation = firstWord(%pattern);
   if (%relation $= "differ")
   {
      if (lookup(%bindings, getWord(%pattern, 1)) !$= lookup(%bindings, getWord(%pattern, 2)))
         prove(%rule, %step + 1, %bindings);
      return;
   }
   for (%i = 0; %i < $factCount[%relation]; %i++)
   {
      %next = matchFact(%pattern, $factOf[%relation, %i], %bindings);
      if (%next !$= "fail")
         prove(%rule, %step + 1, %next);
   }
}

function makeWorld(%people)
{
   %relations = "parent ancestor sibling nephew grand trait carrier";
   for (%r = 0; %r < getWordCount(%relations); %r++)
   {
      %relation = getWord(%relations, %r);
      for (%i = 0; %i < $factCount[%relation]; %i++)
         $known[$factOf[%relation, %i]] = false;
      $factCount[%relation] = 0;
   }
   $factTotal = 0;
   for (%p = 1; %p < %people; %p++)
      addFact("parent p" @ rand(%p) SPC "p" @ %p);
   for (%p = 0; %p < %people; %p += 1 + rand(4))
      addFact("trait p" @ %p SPC "t" @ rand(6));
   addFact("carrier t" @ rand(3));
   addFact("carrier t" @ 3 + rand(3));
}

function main()
{
   %start = getRealTime();
   $seed = 17;
   $ruleCount = 0;
   addRule("parent ?a ?b => ancestor ?a ?b");
   addRule("ancestor ?a ?b & parent ?b ?c => ancestor ?a ?c");
   addRule("parent ?p ?a & parent ?p ?b & differ ?a ?b => sibling ?a ?b");
   addRule("sibling ?a ?b & parent ?a ?c => nephew ?c ?b");
   addRule("parent ?a ?b & parent ?b ?c => grand ?a ?c");
   addRule("trait ?a ?t & carrier ?t & parent ?a ?b => trait ?b ?t");
   $derived = 0;
   %passes = 0;
   %check = 0;
   %named = 0;
   for (%world = 0; %world < 10; %world++)
   {
      makeWorld(50 + %world * 4);
      for (%before = -1; %before != $factTotal; %passes++)
      {
         %before = $factTotal;
         for (%rule = 0; %rule < $ruleCount; %rule++)
            prove(%rule, 0, "");
      }
      for (%q = 0; %q < 8; %q++)
      {
         %who = " p" @ rand(50) @ " ";
         for (%i = 0; %i < $factCount["ancestor"]; %i++)
            if (strstr(" " @ $factOf["ancestor", %i] @ " ", %who) >= 0)
               %named++;
      }
      %check = (%check * 7 + $factCount["ancestor"] * 3 + $factCount["nephew"]) % 65521;
   }
   %time = getRealTime() - %start;
   echo("result" SPC $derived SPC %passes SPC %named SPC %check SPC $factTotal SPC $factCount["sibling"]
        SPC $factCount["trait"] SPC $factOf["nephew", $factCount["nephew"] - 1]);
   echo("time_ms" SPC %time);
}
main();
quit();
