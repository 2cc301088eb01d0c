echo("never printed");
%x = 1 +;
echo("never printed either");
