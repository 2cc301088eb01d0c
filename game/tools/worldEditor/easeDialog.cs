// The ease curve dialog: the inspectors' button beside an ease field ("E", a fade's fadeInEase, the
// level's ambientLightBlendCurve) opens it on the field's curve, drawn by a GuiEaseViewCtrl. Its
// buttons step through the directions and the curve types, OK gives the curve to the field (which
// the inspector records as one undo step), Cancel leaves it.

$EaseDialog::directionCount = 3;
$EaseDialog::directionName[0] = "In";
$EaseDialog::directionName[1] = "Out";
$EaseDialog::directionName[2] = "InOut";
$EaseDialog::typeCount = 11;
$EaseDialog::typeName[0] = "Linear";
$EaseDialog::typeName[1] = "Quadratic";
$EaseDialog::typeName[2] = "Cubic";
$EaseDialog::typeName[3] = "Quartic";
$EaseDialog::typeName[4] = "Quintic";
$EaseDialog::typeName[5] = "Sinusoidal";
$EaseDialog::typeName[6] = "Exponential";
$EaseDialog::typeName[7] = "Circular";
$EaseDialog::typeName[8] = "Elastic";
$EaseDialog::typeName[9] = "Back";
$EaseDialog::typeName[10] = "Bounce";

/// The value of the ease constant named %name ($Ease::In ...).
function EaseDialog::constant(%name)
{
   return getVariable("$Ease::" @ %name);
}

function EaseDialog::build()
{
   %cw = getWord(Canvas.getExtent(), 0);
   %ch = getWord(Canvas.getExtent(), 1);
   %dialog = new GuiControl(EaseDialog)
   {
      profile = EditorDropProfile;
      position = "0 0";
      extent = %cw SPC %ch;
      horizSizing = "width";
      vertSizing = "height";
   };
   %panel = new GuiControl(EaseDialogPanel)
   {
      profile = EditorPaletteProfile;
      position = mFloor((%cw - 260) / 2) SPC mFloor((%ch - 250) / 2);
      extent = "260 250";
   };
   %dialog.add(%panel);
   %panel.add(EditorGui::label(EaseDialogTitle, "Ease curve", 4, 260));
   %panel.add(new GuiEaseViewCtrl(EaseDialogView)
   {
      profile = EditorViewProfile;
      position = "30 28";
      extent = "200 140";
      easeColor = "1 0.5 0 1";
      easeWidth = 2;
      axisColor = "0.3 0.3 0.3 1";
   });
   %panel.add(new GuiButtonCtrl(EaseDialogDirection)
   {
      profile = EditorPaletteButtonProfile;
      position = "20 178";
      extent = "105 22";
      command = "EaseDialog::nextDirection();";
   });
   %panel.add(new GuiButtonCtrl(EaseDialogType)
   {
      profile = EditorPaletteButtonProfile;
      position = "135 178";
      extent = "105 22";
      command = "EaseDialog::nextType();";
   });
   %panel.add(new GuiButtonCtrl(EaseDialogOk)
   {
      profile = EditorPaletteButtonProfile;
      position = "60 214";
      extent = "64 22";
      text = "OK";
      command = "EaseDialog::close(true);";
   });
   %panel.add(new GuiButtonCtrl(EaseDialogCancel)
   {
      profile = EditorPaletteButtonProfile;
      position = "136 214";
      extent = "64 22";
      text = "Cancel";
      command = "EaseDialog::close(false);";
   });
}

/// The inspectors' call: %current the field's text, %callback the method that takes the new one.
function GetEaseF(%current, %callback, %root)
{
   if (!isObject(EaseDialog))
      EaseDialog::build();
   $EaseDialog::callback = %callback;
   $EaseDialog::ease = %current $= "" ? EaseDialog::constant("InOut") SPC EaseDialog::constant("Linear") SPC "-1 -1" : %current;
   EaseDialog::show();
   Canvas.pushDialog(EaseDialog);
}

function EaseDialog::show()
{
   EaseDialogView.ease = $EaseDialog::ease;
   EaseDialogDirection.setText(EaseDialog::nameOf("direction", getWord($EaseDialog::ease, 0)));
   EaseDialogType.setText(EaseDialog::nameOf("type", getWord($EaseDialog::ease, 1)));
}

/// The name of the direction or type %value ("?" for one the dialog does not know).
function EaseDialog::nameOf(%kind, %value)
{
   %count = %kind $= "direction" ? $EaseDialog::directionCount : $EaseDialog::typeCount;
   for (%i = 0; %i < %count; %i++)
   {
      %name = %kind $= "direction" ? $EaseDialog::directionName[%i] : $EaseDialog::typeName[%i];
      if (EaseDialog::constant(%name) == %value)
         return %name;
   }
   return "?";
}

/// The next of the %kind names after the value %value, as a value.
function EaseDialog::nextValue(%kind, %value)
{
   %count = %kind $= "direction" ? $EaseDialog::directionCount : $EaseDialog::typeCount;
   %at = -1;
   for (%i = 0; %i < %count; %i++)
   {
      %name = %kind $= "direction" ? $EaseDialog::directionName[%i] : $EaseDialog::typeName[%i];
      if (EaseDialog::constant(%name) == %value)
         %at = %i;
   }
   %i = (%at + 1) % %count;
   return EaseDialog::constant(%kind $= "direction" ? $EaseDialog::directionName[%i] : $EaseDialog::typeName[%i]);
}

function EaseDialog::nextDirection()
{
   $EaseDialog::ease = setWord($EaseDialog::ease, 0, EaseDialog::nextValue("direction", getWord($EaseDialog::ease, 0)));
   EaseDialog::show();
}

function EaseDialog::nextType()
{
   $EaseDialog::ease = setWord($EaseDialog::ease, 1, EaseDialog::nextValue("type", getWord($EaseDialog::ease, 1)));
   EaseDialog::show();
}

function EaseDialog::close(%apply)
{
   Canvas.popDialog(EaseDialog);
   if (%apply && $EaseDialog::callback !$= "")
      eval($EaseDialog::callback @ "(\"" @ expandEscape($EaseDialog::ease) @ "\");");
   $EaseDialog::callback = "";
}
