// "-silent" in front of the script's name takes the module path's place in the argument list.
echo("argc=" @ $Game::argc);
echo("argv0=[" @ $Game::argv0 @ "]");
echo("argv1=[" @ $Game::argv1 @ "]");
quit();
