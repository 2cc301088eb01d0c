// Global elements of three indices read and stored by functions that run whole: rows of whole
// first and middle indices named again and again, rows whose kept places collide, the same row by
// a text index ("03") and by its number, two bases through one statement's indices, and rows
// named again after the element's variables are deleted; and rows of two indices whose kept
// places collide.

function putCell(%x, %y, %k, %v)
{
   $tiCell[%x, %y, %k] = %v;
   $tiOther[%x, %y, %k] = %v * 2;
}

function cellSum(%x, %y, %n)
{
   %sum = 0;
   for (%k = 0; %k < %n; %k++)
      %sum += $tiCell[%x, %y, %k] + $tiOther[%x, %y, %k];
   return %sum;
}

function cellText(%x, %y, %k)
{
   %t = $tiCell[%x, %y, %k];
   return %t @ "|";
}

// Rows whose numbers fall in one kept place, (0, 0) with (0, 1024) and (1, 0) with (0, 567), each
// a row of its own.
foreach$ (%p in "0_0 0_1024 1_0 0_567 3_4")
{
   %x = getWord(strreplace(%p, "_", " "), 0);
   %y = getWord(strreplace(%p, "_", " "), 1);
   for (%k = 0; %k < 3; %k++)
      putCell(%x, %y, %k, %x * 100 + %y * 10 + %k);
}
echo(cellSum(0, 0, 3) SPC cellSum(0, 1024, 3) SPC cellSum(1, 0, 3) SPC cellSum(0, 567, 3) SPC
     cellSum(0, 0, 3) SPC cellSum(1, 0, 3));
echo($tiCell0_1024_2 SPC $tiCell1_0_1 SPC $tiOther0_567_0 SPC $tiCell3_4_2);
// A text index names its own row: "03" is not 3.
putCell("03", 4, 0, 7);
echo(cellText(3, 4, 0) SPC cellText("03", 4, 0) SPC cellText(3, "4", 0) SPC $tiCell03_4_0);
// Rows named again once their variables are gone read as missing, then as stored anew.
deleteVariables("$tiCell*");
echo(cellText(0, 1024, 2) SPC cellSum(0, 1024, 3));
putCell(0, 1024, 2, 5);
echo(cellText(0, 1024, 2) SPC cellSum(0, 1024, 3) SPC $tiCell0_1024_2);

function rowPut(%r, %c, %v)
{
   $tiRow[%r, %c] = %v;
}
function rowGet(%r, %c)
{
   return $tiRow[%r, %c] + 0;
}
foreach$ (%r in "0 64 128 1 65")
   for (%c = 0; %c < 2; %c++)
      rowPut(%r, %c, %r * 10 + %c);
echo(rowGet(0, 1) SPC rowGet(64, 1) SPC rowGet(128, 0) SPC rowGet(1, 1) SPC rowGet(65, 0) SPC rowGet(0, 0));
quit();
