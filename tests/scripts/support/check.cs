// The check of every script test: the test scripts of tests/scripts/ and the scripts the unit and
// peer tests run from tests/fixtures/. A test execs this file and names itself:
//
//    exec(getWorkingDirectory() @ "/../support/check.cs");
//    $Check::name = "decals";
//
// check(%condition, %what) does nothing while the condition holds. The first check that fails marks
// the run failed ($failed) and quits it with status -1 and the error line "<name>: <what>"
// (quitWithErrorMessage); each later failing check adds its own error line. Nothing is printed
// while every check holds, so a test's expected output holds only its own lines.

function check(%condition, %what)
{
   if (%condition)
      return;
   %line = $Check::name @ ": " @ %what;
   if ($failed)
   {
      error(%line);
      return;
   }
   $failed = true;
   quitWithErrorMessage(%line);
}
