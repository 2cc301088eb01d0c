// b30_queens.cs: the ways to place N queens on an N x N board, by backtracking over global arrays of
// the columns and diagonals in use, counted for a range of board sizes.
function place(%row, %n)
{
   if (%row == %n)
      return 1;
   %ways = 0;
   for (%c = 0; %c < %n; %c++)
   {
      if ($colUsed[%c] || $upUsed[%row + %c] || $downUsed[%row - %c + %n])
         continue;
      $colUsed[%c] = true;
      $upUsed[%row + %c] = true;
      $downUsed[%row - %c + %n] = true;
      %ways += place(%row + 1, %n);
      $colUsed[%c] = false;
      $upUsed[%row + %c] = false;
      $downUsed[%row - %c + %n] = false;
   }
   return %ways;
}

function main()
{
   %start = getRealTime();
   %check = 0;
   %counts = "";
   for (%n = 4; %n <= 11; %n++)
   {
      %ways = place(0, %n);
      %counts = %counts SPC %ways;
      %check = (%check * 31 + %ways) % 1000003;
   }
   %time = getRealTime() - %start;
   echo("result" SPC %check @ %counts);
   echo("time_ms" SPC %time);
}
main();
quit();
