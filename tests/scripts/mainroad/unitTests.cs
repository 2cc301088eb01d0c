// The engine's built-in unit tests, which the shipped main.cs runs, pass in vl2: among them the
// component samples, which register a hierarchy, cache an interface and resolve a dependency on it; the
// runner answers true when no test it ran failed. A prefix picks tests by the start of their
// name in any case, and the skip flag reads "TRUE" as true.

echo("unit tests passed: " @ unitTest_runTests("", true));
echo("no tests named so: " @ unitTest_runTests("NoSuchTest"));
echo("by prefix: " @ unitTest_runTests("components/", "TRUE"));
echo("by a shorter prefix: " @ unitTest_runTests("comp", 1));
quit();
