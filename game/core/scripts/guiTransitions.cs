// How the standard controls animate. A control takes these when it is made, so they come before
// any dialog: a text button its "testButtonTrans" (in) and "testNormalButtonTrans" (while shown),
// a check box or radio button "testCheckboxTrans" (in), a window "testWindowTrans" (in),
// "testWindowTransOut" (out) and "testWindowQuickTrans" (while shown), a text label "testTextTrans"
// (in), a slider "testSliderTrans" (in). A channel's keys are dataStep x 32 ms apart and timed from the control's wake (or from the
// start of its out transition): 0 and 1 scale its rectangle, 2 shows its children above 0.5, 3 is
// its opacity, 6 the characters of text shown, 9 shows a check box's box above 0 (and is a slider
// thumb's opacity).

// Buttons: a quick fade in whenever they wake, which also turns on the hover cross-fade of skinned
// buttons; brought in by a dialog they fade in a little slower.
new Transition(testNormalButtonTrans)
{
   dataString[3] = "0 1";
   dataStep[3] = 3;
};

new Transition(testButtonTrans)
{
   dataString[3] = "0 1";
   dataStep[3] = 6;
};

// Check boxes and radio buttons: the label fades in and the box follows.
new Transition(testCheckboxTrans)
{
   dataString[3] = "0 1";
   dataStep[3] = 4;
   dataString[9] = "0 0 1";
   dataStep[9] = 4;
};

// Windows: brought in they grow from nine tenths while fading in, their children and title showing
// once the frame is there; sent out they fade and hide; while shown they start with a quick fade.
new Transition(testWindowTrans)
{
   dataString[0] = "0.9 1";
   dataStep[0] = 6;
   dataString[1] = "0.9 1";
   dataStep[1] = 6;
   dataString[2] = "0 1";
   dataStep[2] = 6;
   dataString[3] = "0 1";
   dataStep[3] = 6;
   dataString[6] = "0 0 64";
   dataStep[6] = 6;
   childOffsetFrames = 3;
};

new Transition(testWindowTransOut)
{
   dataString[2] = "1 0";
   dataStep[2] = 4;
   dataString[3] = "1 0";
   dataStep[3] = 6;
   hideWhenFinished = true;
};

new Transition(testWindowQuickTrans)
{
   dataString[3] = "0 1";
   dataStep[3] = 3;
};

// Text labels brought in type their text out, 64 characters in a third of a second.
new Transition(testTextTrans)
{
   dataString[3] = "0 1";
   dataStep[3] = 4;
   dataString[6] = "0 64";
   dataStep[6] = 10;
};

// Sliders fade in; the thumb follows a little later (channel 9, the thumb's own opacity).
new Transition(testSliderTrans)
{
   dataString[3] = "0 1";
   dataStep[3] = 4;
   dataString[9] = "0 0 1";
   dataStep[9] = 4;
};
