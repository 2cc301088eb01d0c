// The engine's built-in unit tests, which the shipped main.cs runs, pass in vl2: among them the
// component samples, which register a hierarchy, cache an interface and resolve a dependency on it.

unitTest_runTests("", true);
quit();
