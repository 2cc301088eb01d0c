// Runs vl2 without arguments, so that it starts the shipped main.cs of its own folder (what
// `make run` does); shipped.args is empty and this file itself is never run.
quit(1);
