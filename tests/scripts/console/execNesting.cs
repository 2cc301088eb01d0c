// A script file that executes itself without end is stopped at the script nesting limit with one
// error line (the .out file), and the engine goes on; so is a text that evaluates itself.

if ($execNestingStarted $= "")
{
   $execNestingStarted = true;
   $execNestingDepth = 0;
   exec($Con::File);
   %execDepth = $execNestingDepth;

   $evalNestingDepth = 0;
   $evalNestingText = "$evalNestingDepth++; eval($evalNestingText);";
   eval($evalNestingText);

   if (%execDepth < 1000 || %execDepth > 1024 || $evalNestingDepth < 1000 || $evalNestingDepth > 1024)
      quitWithErrorMessage("execNesting: depths " @ %execDepth @ " and " @ $evalNestingDepth);
   else
      quit();
}
else
{
   $execNestingDepth++;
   exec($Con::File);
}
