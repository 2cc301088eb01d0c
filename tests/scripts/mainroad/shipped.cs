// Runs vl2 with the shipped main.cs of its own folder, as `make run` does on a machine without a
// display (where it passes -headless): the game plays its headless match, here cut to two turns by
// shipped.args. This file itself is never run.
quit(1);
