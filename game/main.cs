// Start-up script of the game folder.
echo("VL2 started.");
