// The map screen: the whole block from above ("MapScreenGui" with its view "MapScreenTSCtrl"),
// opened with M from planning and closed with M or "Back".

function MapScreen::build()
{
   %w = getWord(Canvas.getExtent(), 0);
   %h = getWord(Canvas.getExtent(), 1);
   %screen = new GuiControl(MapScreenGui)
   {
      profile = GameBackdropProfile;
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   };
   %screen.add(new MapTSCtrl(MapScreenTSCtrl)
   {
      position = "0 0";
      extent = %w SPC %h;
      horizSizing = "width";
      vertSizing = "height";
   });
   %screen.add(Screens::button(MapScreenBack, "Back (M)", 10, 10, 120, "MapScreen::close();"));
}
MapScreen::build();

new ActionMap(MapScreenKeys);
MapScreenKeys.bind(keyboard, "m", "MapScreen::key");

function MapScreenGui::onWake(%this)
{
   MapScreenKeys.push();
}

function MapScreenGui::onSleep(%this)
{
   MapScreenKeys.pop();
}

function MapScreen::open()
{
   if ($Screens::current $= "PlanningGui")
      Screens::show(MapScreenGui);
}

function MapScreen::close()
{
   if ($Screens::current $= "MapScreenGui")
      Screens::show(PlanningGui);
}

function MapScreen::key(%down)
{
   if (%down)
      MapScreen::close();
}
