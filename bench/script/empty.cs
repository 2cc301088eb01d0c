// empty.cs: start-up cost of the runner.
quit();
