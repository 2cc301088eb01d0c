// After start-up the sim's root group and named sets exist with their fixed ids, and the global
// action map is on the action-map stack.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "rootSets";

check(isObject(RootGroup), "RootGroup exists");
// The RootGroup's id has every bit set: 4294967295, which getId reports as a signed -1.
%rootId = "4294967295";
check(isObject(%rootId) && %rootId.getName() $= "RootGroup", "RootGroup is object 4294967295");
check(RootGroup.getId() == -1, "RootGroup id " @ RootGroup.getId());
check(nameToID("ActiveActionMapSet") == 1091, "ActiveActionMapSet id " @ nameToID("ActiveActionMapSet"));
check(nameToID("DataBlockGroup") == 1116, "DataBlockGroup id " @ nameToID("DataBlockGroup"));
check(isObject(GlobalActionMap), "GlobalActionMap exists");
check(GlobalActionMap.getClassName() $= "ActionMap", "GlobalActionMap is an ActionMap");
check(ActiveActionMapSet.getCount() == 1, "one map on the stack");
check(ActiveActionMapSet.getObject(0) == GlobalActionMap.getId(), "the global map is the bottom map");
check(GlobalActionMap.getGroup() == ActionMapGroup.getId(), "GlobalActionMap is in ActionMapGroup");
// A later quit(0) would replace the failure's exit code.
if (!$failed)
   quit();
