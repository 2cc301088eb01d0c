// b24_switch.cs: commands read from lines and dispatched by switches on what built-in functions
// answer: the first word, a word count, a length, a lowered text.
function main()
{
   %start = getRealTime();
   %lines[0] = "MOVE north 3";
   %lines[1] = "attack Goblin";
   %lines[2] = "wait";
   %lines[3] = "Move east 12";
   %lines[4] = "pick up shiny stone";
   %lines[5] = "say hello there friend";
   %lines[6] = "ATTACK troll";
   %lines[7] = "move south 7";
   %lines[8] = "look";
   %lines[9] = "drop stone";
   %x = 0;
   %y = 0;
   %score = 0;
   %said = 0;
   for (%i = 0; %i < 400000; %i++)
   {
      %line = %lines[%i % 10];
      switch$ (strlwr(firstWord(%line)))
      {
      case "move":
         %steps = getWord(%line, 2);
         switch$ (getWord(%line, 1))
         {
         case "north":
            %y += %steps;
         case "south":
            %y -= %steps;
         case "east" or "west":
            %x += strlen(getWord(%line, 1)) == 4 ? %steps : -%steps;
         }
      case "attack":
         switch (strlen(getWord(%line, 1)) % 3)
         {
         case 0:
            %score += 5;
         case 1:
            %score += 3;
         default:
            %score += 1;
         }
      case "say":
         %said += getWordCount(%line) - 1;
      case "wait" or "look":
         %score += getWordCount(%line);
      default:
         switch (getWordCount(%line))
         {
         case 2:
            %score += strlen(restWords(%line));
         case 4:
            %score -= 2;
         default:
            %score += 7;
         }
      }
      %x = %x % 1000;
      %y = %y % 1000;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %x SPC %y SPC %score SPC %said);
   echo("time_ms" SPC %time);
}
main();
quit();
