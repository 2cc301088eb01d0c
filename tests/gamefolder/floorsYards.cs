// floors.cs in a level whose buildings have a yard cut out of their back corner (floors.sh).
$City::Yards = true;
$Floors::shotName = "yards";
exec(filePath($Game::Exec) @ "/floors.cs");
