// An assert that holds says nothing; one that fails prints its place and message on the console,
// then once as the unattended assert box, and ends the run with status 1.
assert(1 + 1 == 2, "arithmetic");
echo("after the assert that holds");
function check(%value)
{
   assert(%value > 3, "the value is too small");
}
check(7);
check(2);
echo("never printed");
quit();
