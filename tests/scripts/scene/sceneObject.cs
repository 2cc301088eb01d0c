// Scene objects and the container from a script: fields, mounting methods, type-mask switches,
// Sprite's place in the class tree and the container functions' answers with nothing to find.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "sceneObject";

%a = new SceneObject(SceneA) { position = "1 2 3"; scale = "2 2 2"; };
%b = new SceneObject() { position = "5 0 0"; };
check(isObject(%a) && isObject(%b), "scene objects are created");
check(%a.getPosition() $= "1 2 3", "position field places the object: " @ %a.getPosition());
check(%a.getScale() $= "2 2 2", "scale field: " @ %a.getScale());
check(%a.getForwardVector() $= "0 1 0", "forward vector: " @ %a.getForwardVector());
check(%a.getUpVector() $= "0 0 1", "up vector: " @ %a.getUpVector());

%a.setTransform("4 5 6");
check(%a.getPosition() $= "4 5 6", "setTransform without a rotation keeps the rotation: " @ %a.getPosition());

// Mounting.
check(%a.getMountedObjectCount() == 0, "no children yet");
check(%a.getMountedObjectNode(99) == -1, "node of a missing slot is -1");
check(%a.getMountedObject(99) == 0, "object of a missing slot is 0");
check(%a.mountObject(%b, 2), "mountObject");
check(%a.getMountedObjectCount() == 1, "one child");
check(%a.getMountedObject(0) == %b, "the child in slot 0");
check(%a.getMountedObjectNode(0) == 2, "its node");
check(%a.getMountNodeObject(2) == %b, "the object on node 2");
check(%b.isMounted() && %b.getObjectMount() == %a, "the child knows its parent");
check(!%a.mountObject(0, 1), "mounting a missing object fails");
check(!%b.mountObject(%a, 1), "mounting a parent on its child is refused");
check(%a.getMountedObjectCount() == 1 && !%a.isMounted(), "a refused mount changes nothing");
check(!%a.unmountObject(0), "unmounting a missing object fails");
check(%a.unmountObject(%b), "unmountObject");
check(!%b.isMounted() && %a.getMountedObjectCount() == 0, "unmounted");

// Type-mask switches.
check(%a.getType() == 0, "a plain scene object has no type bits");
%a.mapSelectable = true;
check(%a.getType() == 134217728 && %a.mapSelectable, "mapSelectable sets its bit: " @ %a.getType());
%a.setDontRenderNormal();
check(%a.getType() == 0, "setDontRenderNormal clears the mask");
%a.resetObjectType();
check(%a.getType() == 134217728, "resetObjectType restores the default mask");
%a.minimapRenderable = "true";
check(%a.getType() == 134217728 + 268435456, "minimapRenderable adds its bit: " @ %a.getType());
%a.mapSelectable = 0;
check(%a.getType() == 268435456 && !%a.mapSelectable, "clearing mapSelectable");
// A switch set while the mask is cleared makes that (zero-based) mask the new default.
%a.mapSelectable = true;
%a.setDontRenderNormal();
%a.minimapRenderable = true;
check(%a.getType() == 268435456, "the switch sets its bit on the cleared mask: " @ %a.getType());
%a.resetObjectType();
check(%a.getType() == 268435456, "the cleared mask with the switch is the default: " @ %a.getType());
%a.minimapRenderable = false;

// Flags and render types.
check(%a.isRenderEnabled && %a.isSelectionEnabled, "flags start set");
%a.isRenderEnabled = false;
check(!%a.isRenderEnabled && %a.isSelectionEnabled, "render flag alone cleared");
check(%a.renderType $= "", "no custom render bin");
%a.renderType = "NoSuchBin";
check(%a.renderType $= "", "an unknown bin stays the default");

// Sprites are scene objects.
%s = new Sprite();
check(isObject(%s) && %s.isMemberOfClass("SceneObject"), "a sprite is a scene object");
check(%s.getObjectBox() !$= "", "sprite methods come from SceneObject");

// The container with nothing to find.
check(containerRayCast("0 0 -1000", "0 0 -2000", -1) $= "0", "ray cast without a hit");
initContainerTypeSearch(0);
check(containerSearchNext() $= "", "an empty search");
check(containerSearchNext() $= "", "past the end stays empty");
check(containerBoxEmpty(-1, "0 0 -5000", 1), "an empty box");

// Render and selection switches exist for scene classes and their descendants only.
check($SceneObject::isRenderable $= "1" && $SceneObject::isSelectable $= "1", "scene object switches");
check($TSStatic::isRenderable $= "1" && $TSStatic::isSelectable $= "1", "a descendant's switches");
check(!isDefined("$SimSet::isRenderable") && !isDefined("$SimSet::isSelectable"),
      "no switches for a class outside the scene");
check(!isDefined("$GuiControl::isRenderable"), "no switches for controls");

%a.delete();
%b.delete();
%s.delete();
if (!$failed)
   quit();
