// Designer datablocks declared by hand: a group outside a project and an event without a group
// are refused, and a server's project without a file name fails its preload.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "fmodDataBlocks";

datablock SFXFMODEventGroup(LoneGroup)
{
   fmodName = "lone";
};
check(!isObject(LoneGroup), "a group outside a project is refused");

datablock SFXDescription(LoneDescription) {};
datablock SFXFMODEvent(LoneEvent)
{
   description = LoneDescription;
   fmodName = "lone";
};
check(isObject(LoneDescription), "the description is made");
check(!isObject(LoneEvent), "an event without a group is refused");

datablock SFXFMODProject(NamelessProject) {};
check(!isObject(NamelessProject), "a project without a file name is refused");
quit();
