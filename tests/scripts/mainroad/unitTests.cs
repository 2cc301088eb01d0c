// The engine's built-in unit tests, which the shipped main.cs runs, pass in vl2: among them the
// component samples, which register a hierarchy, cache an interface and resolve a dependency on it; the
// runner answers true when no test it ran failed.

echo("unit tests passed: " @ unitTest_runTests("", true));
echo("no tests named so: " @ unitTest_runTests("NoSuchTest"));
quit();
