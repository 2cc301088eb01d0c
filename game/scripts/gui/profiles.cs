// The looks of the game's screens: flat colours a screenshot can be checked against.
//    backdrop  30 38 56     panels   48 58 80     progress  90 200 110   title and labels in white
//    buttons   the core button frame (core/art/gui/images/buttonFrame, its face 226 228 232) with
//              dark text; their fill colours show only where the frame's picture is missing

new GuiControlProfile(GameBackdropProfile)
{
   opaque = true;
   fillColor = "30 38 56 255";
   border = 0;
};

new GuiControlProfile(GamePanelProfile)
{
   opaque = true;
   fillColor = "48 58 80 255";
   border = 0;
};

new GuiControlProfile(GameTitleProfile : GuiTextProfile)
{
   fontSize = 48;
   fontColor = "255 255 255 255";
   justify = "center";
};

new GuiControlProfile(GameLabelProfile : GuiTextProfile)
{
   fontSize = 16;
   fontColor = "255 255 255 255";
};

new GuiControlProfile(GameButtonProfile : GuiButtonProfile)
{
   opaque = true;
   fillColor = "214 168 64 255";
   fillColorHL = "236 196 96 255";
   fillColorNA = "120 110 90 255";
   fontColor = "20 20 30 255";
   fontColorHL = "20 20 30 255";
   fontSize = 16;
   border = 0;
   justify = "center";
   canKeyFocus = false;
};

new GuiControlProfile(GameEditProfile : GuiTextProfile)
{
   opaque = true;
   fillColor = "240 240 240 255";
   fontColor = "0 0 0 255";
   fontSize = 16;
   canKeyFocus = true;
   border = 1;
};

new GuiControlProfile(GameProgressProfile)
{
   opaque = true;
   fillColor = "90 200 110 255";
   border = 0;
};

// Takes the mouse without drawing anything: it covers a screen for a moment after it opens.
new GuiControlProfile(GameShieldProfile)
{
   opaque = false;
   border = 0;
   modal = true;
};

// The labels that name a side, each in its team's colour (ColorA of the team definitions that
// data/display/teams.cs gives the match).
function GameProfiles::teamColour(%definition)
{
   %colour = %definition.ColorA;
   return mFloor(getWord(%colour, 0) * 255 + 0.5) SPC mFloor(getWord(%colour, 1) * 255 + 0.5) SPC
          mFloor(getWord(%colour, 2) * 255 + 0.5) SPC 255;
}

new GuiControlProfile(GameTeam1LabelProfile : GameLabelProfile)
{
   fontColor = GameProfiles::teamColour($Display::Team1Def);
};

new GuiControlProfile(GameTeam2LabelProfile : GameLabelProfile)
{
   fontColor = GameProfiles::teamColour($Display::Team2Def);
};

new GuiControlProfile(GameTeam1TitleProfile : GameTitleProfile)
{
   fontColor = GameProfiles::teamColour($Display::Team1Def);
};

new GuiControlProfile(GameTeam2TitleProfile : GameTitleProfile)
{
   fontColor = GameProfiles::teamColour($Display::Team2Def);
};
