// A vector text written by a vector function is read back as its text reads, also where its numbers
// do not read back as the values that made them.
%v = VectorScale("1 1 1", 1.2345678);
echo(%v SPC "|" SPC VectorSub(VectorAdd(%v, "0 0 0"), "1.234570 1.23457 1.23457"));
%w = VectorScale("1 2 4", 0.5);
echo(%w SPC "|" SPC VectorSub(VectorAdd(%w, "0 0 0"), "0.5 1 2") SPC "|" SPC VectorScale(%w, 3));
%t = "0.1 0.2 0.3";
echo(VectorAdd(%t, "0 0 0") SPC "|" SPC VectorSub(VectorAdd(%t, %t), VectorScale(%t, 2)) SPC "|" SPC VectorLen(VectorSub(%t, "0.1 0.2 0.3")));
%big = VectorScale("1 1 1", 123456789);
echo(%big SPC "|" SPC VectorSub(%big, "1.23457e8 123457000 123457000"));
quit();
