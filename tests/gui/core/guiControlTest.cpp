// The control base without a canvas: registration and profiles by class name, creation arguments,
// the tree and waking, whether a resize reaches the children, profile replacement, transition start
// times, hit testing, the script face's registrations and the GUI-file writer's header forms.

#include "gui/core/guiControl.h"
#include "support/testPaths.h"

#include "console/consoleInternal.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simEvents.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiContainer.h"
#include "gui/core/guiScriptNotifyCtrl.h"
#include "gui/guiTestSupport.h"
#include "gui/utility/transition.h"
#include "platform/input/screenTouchEvent.h"

#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
// Adds two readers to the GUI fixture so that the tests compare text as the console holds it: a
// field's value by name, and an object's written script form.
class GuiControlTest : public GuiTest::GuiFixture
{
protected:
   // Interns the name before the lookup and copies the answer into a string, so a comparison in a
   // test compares text and not pointers. A name the object keeps no value for is expected to read
   // as empty text; the "modal" check on a plain control further down relies on that.
   std::string field(SimObject* object, const char* name)
   {
      return object->lookupFieldValue(ConsoleTest::intern(name), nullptr);
   }
   // Runs the object's own writer at indent 0 into a stream and returns the text, so an expected
   // form can begin directly with "new". An object that may not be saved gives empty text.
   std::string written(SimObject* object)
   {
      return SimTest::written([&](Stream& stream) { object->write(stream, 0); });
   }
};
} // namespace

// A control derives its profile's name from its class name. "GuiScriptNotifyCtrl" loses "Ctrl" and
// gains "Profile", giving "GuiScriptNotifyProfile"; "GuiContainer" would give a profile that does
// not exist here, so it falls back to the default. An explicit profile field wins over the derived
// name, but an unknown one ends at the default as well.
TEST_F(GuiControlTest, ControlsFindTheirProfileByClassName)
{
   // The profile has to exist before the control is made, because the rows read the profile right
   // after creation. No profile for GuiControl may exist yet, or the first row would not fall
   // back.
   eval("new GuiControlProfile(GuiScriptNotifyProfile) {};");
   struct Case
   {
      const char* statement;
      const char* profile;
   } cases[] = {
       // "GuiControl" has no "Ctrl": "Profile" is appended, and without that profile the default.
       {"new GuiControl(A);", "GuiDefaultProfile"},
       {"new GuiScriptNotifyCtrl(A);", "GuiScriptNotifyProfile"},
       {"new GuiContainer(A);", "GuiDefaultProfile"},
       {"new GuiControl(A) { profile = GuiTooltipProfile; };", "GuiTooltipProfile"},
       {"new GuiControl(A) { profile = NoSuchProfile; };", "GuiDefaultProfile"},
   };
   for (const Case& c : cases)
   {
      eval(c.statement);
      GuiControl* control = named("A");
      // The rest of the row dereferences the control, so a failed creation has to end the test
      // here.
      ASSERT_NE(control, nullptr) << c.statement;
      EXPECT_EQ(field(control, "profile"), c.profile) << c.statement;
      // The tooltip profile does not depend on the class name or on the profile field: the same
      // one is expected in each row.
      EXPECT_EQ(field(control, "tooltipProfile"), "GuiTooltipProfile") << c.statement;
      // The rows reuse the name A, so this control must be gone before the next statement creates
      // its own.
      control->deleteObject();
   }
   // The object carries the same name as its class, which is exactly what "GuiControl" plus
   // "Profile" yields. With it in place the control B no longer falls back to the default, as the
   // first row of the table did. It has to be made after the loop for that reason.
   eval("new GuiControlProfile(GuiControlProfile) {}; new GuiControl(B);");
   EXPECT_EQ(field(named("B"), "profile"), "GuiControlProfile");
   // Only GuiControl itself is a container by class.
   EXPECT_TRUE(named("B")->isContainer());
   // GuiScriptNotifyCtrl derives from GuiControl, yet does not take over its container setting.
   eval("new GuiScriptNotifyCtrl(C);");
   EXPECT_FALSE(named("C")->isContainer());
}

// The point is given in the parent's coordinates and compared with position and position plus
// extent. For FarRight that sum is 4294967294, which does not fit in 32 signed bits, so the
// comparison has to be made in a wider type. Computed in 32 bits, -10 - 2147483647 would wrap to
// 2147483639, which is below the extent and would count as a hit.
TEST_F(GuiControlTest, HitTestsAtTheIntegerLimitsDoNotWrap)
{
   eval("new GuiControlProfile(GuiDefaultProfile) {};"
        "new GuiControl(FarRight) { position = \"2147483647 0\"; extent = \"2147483647 10\"; };"
        "new GuiControl(FarLeft) { position = \"-2147483648 0\"; extent = \"2147483647 10\"; };");
   // -10 lies 2^31 + 9 left of the first control: not inside, though 32 bits would wrap it in.
   EXPECT_EQ(eval("return FarRight.pointInControl(-10, 5);"), "0");
   // The left edge belongs to the control: the offset here is 0, even though the position is
   // already the largest 32-bit value.
   EXPECT_EQ(eval("return FarRight.pointInControl(2147483647, 5);"), "1");
   // The same left-edge rule at the smallest 32-bit value.
   EXPECT_EQ(eval("return FarLeft.pointInControl(-2147483648, 5);"), "1");
   // FarLeft ends at -2147483648 + 2147483647 = -1, so the largest coordinate lies 2^32 - 1 from
   // its left edge and well outside.
   EXPECT_EQ(eval("return FarLeft.pointInControl(2147483647, 5);"), "0");
   eval("FarRight.delete(); FarLeft.delete();");
}

// The word after the object name is the internal name of a group below the GUI group. The first
// control to use it causes the group to be made, and later ones join it. Without that word the
// control goes straight into the GUI group.
TEST_F(GuiControlTest, ACreationArgumentFilesTheControlInAGroupOfThatInternalName)
{
   eval("new GuiControl(First, Menus); new GuiControl(Second, Menus); new GuiControl(Third);");
   // The group is found by its internal name, not by an object name. The cast gives null both when
   // nothing was found and when the object is no group, and the assertion below catches either.
   SimGroup* menus =
       dynamic_cast<SimGroup*>(Sim::getGuiGroup()->findByInternalName(ConsoleTest::intern("Menus")));
   ASSERT_NE(menus, nullptr);
   // Two members show that the second control joined the existing group and did not get one of its
   // own.
   EXPECT_EQ(menus->size(), 2u);
   EXPECT_EQ(named("First")->getGroup(), menus);
   // getGroup is the group the control sits in now, while getOwningGroup is the one it was filed
   // in at creation. The two agree until the control is moved to a parent, as the next test does.
   EXPECT_EQ(named("Second")->getOwningGroup(), menus);
   EXPECT_EQ(named("Third")->getGroup(), Sim::getGuiGroup());
}

TEST_F(GuiControlTest, AControlOutlivesTheOwningGroupItWasFiledIn)
{
   // Moved to a parent, the control is no longer a member of its owning group, which a script may
   // then delete: the control forgets the group and writes the plain form.
   eval("new GuiControl(Holder); new GuiControl(Filed, Drawer) { extent = \"10 20\"; };"
        "Holder.add(Filed);");
   // The group is still found after its member has moved to Holder, so losing the control does not
   // remove it.
   SimGroup* drawer =
       dynamic_cast<SimGroup*>(Sim::getGuiGroup()->findByInternalName(ConsoleTest::intern("Drawer")));
   ASSERT_NE(drawer, nullptr);
   // Being added to Holder changes the control's group but not its owning group, which the writer
   // still uses.
   EXPECT_EQ(named("Filed")->getOwningGroup(), drawer);
   // The control holds a link to this group without being its member, so the deletion has to clear
   // the link. If it stayed, the getter and the writer below would follow a pointer to a deleted
   // object.
   drawer->deleteObject();
   EXPECT_EQ(named("Filed")->getOwningGroup(), nullptr);
   // rfind with start position 0 can match only at the beginning of the text, so a result of 0
   // means "starts with". The header has one argument again because there is no owning group left
   // to name.
   EXPECT_EQ(written(named("Filed")).rfind("new GuiControl(Filed) {\r\n", 0), 0u);
}

// Waking runs through the visible children before the control's own onWake is called, and a hidden
// child is passed over together with everything below it. The order is recorded by a script
// callback on the class, which appends the name of the control that woke.
TEST_F(GuiControlTest, ChildrenWakeFromTheLeavesUpAndHiddenOnesStayAsleep)
{
   eval("$order = \"\";"
        "function GuiControl::onWake(%this) { $order = $order SPC %this.getName(); }"
        "new GuiControl(Root);"
        "new GuiControl(Branch) { new GuiControl(Leaf1); new GuiControl(Hidden) { visible = false;"
        "   new GuiControl(Under); }; new GuiControl(Leaf2); };");
   GuiControl* root = named("Root");
   // Root wakes while it has no children, so its name comes first in the record. Waking it after
   // Branch was added would put it last.
   root->awaken();
   // Adding to a parent that is awake wakes the added subtree at once. Leaf1 and Leaf2 report
   // before Branch; Hidden is skipped, and so is Under, although Under itself is visible.
   root->addObject(named("Branch"));
   // Object names are interned, the first spelling seen in the process kept: they compare without
   // case.
   EXPECT_STRCASEEQ(Con::readVariable("$order"), " Root Leaf1 Leaf2 Branch");
   EXPECT_FALSE(named("Hidden")->isAwake());
   EXPECT_FALSE(named("Under")->isAwake());

   // Adding a hidden child to an awake parent wakes it; its hidden children stay asleep.
   eval("$order = \"\"; new GuiControl(Lone) { visible = false; new GuiControl(Deep) { visible = false; }; "
        "};");
   // The add wakes the added control directly and does not look at its visibility; the check for
   // hidden children applies to what lies below it. So Lone wakes while Deep, hidden inside it,
   // does not.
   root->addObject(named("Lone"));
   EXPECT_TRUE(named("Lone")->isAwake());
   EXPECT_FALSE(named("Deep")->isAwake());

   // Adding a child to the parent it has changes nothing.
   eval("$order = \"\";");
   // If the control were taken out and put back it would sleep and wake again, and onWake would
   // append its name to the emptied record.
   root->addObject(named("Lone"));
   EXPECT_EQ(std::string(Con::readVariable("$order")), "");
   // No canvas stands above these controls, so there is no root to report, even for a control that
   // is awake.
   EXPECT_EQ(root->getRoot(), nullptr);
}

// A control holds its profile and its tooltip profile as two separate uses, and while awake as two
// separate loads. When a profile is deleted, its holders move to the default profile and take both
// kinds of count with them, so that a later sleep releases exactly what the default profile was
// charged with.
TEST_F(GuiControlTest, DeletedProfilesAreReplacedWithTheirCountsMoved)
{
   // One profile fills both roles, which is why the counts below must rise by two and not by one.
   eval("new GuiControlProfile(Look) {}; new GuiControl(Panel) { profile = Look; tooltipProfile = Look; };");
   GuiControl* panel = named("Panel");
   GuiControlProfile* defaultProfile = named<GuiControlProfile>("GuiDefaultProfile");
   // The control has to be awake before the counts are read, since an expected rise in the load
   // count needs loads that can move.
   panel->awaken();
   // The baseline is taken before the deletion. Other controls may already use the default
   // profile, so the checks compare differences and not absolute numbers.
   const S32 uses = defaultProfile->useCount();
   const S32 loads = defaultProfile->loadCount();
   named<GuiControlProfile>("Look")->deleteObject();
   EXPECT_EQ(panel->getProfile(), defaultProfile);
   EXPECT_EQ(panel->getTooltipProfile(), defaultProfile);
   EXPECT_EQ(defaultProfile->useCount(), uses + 2);
   EXPECT_EQ(defaultProfile->loadCount(), loads + 2);

   // Deleting the default profile leaves the control without one: it sleeps and wakes unharmed.
   defaultProfile->deleteObject();
   // There is no further fallback once the default profile is gone, so both pointers are cleared
   // and do not keep the deleted object.
   EXPECT_EQ(panel->getProfile(), nullptr);
   EXPECT_EQ(panel->getTooltipProfile(), nullptr);
   // Sleeping and waking release and take profile loads, so both paths have to cope with having no
   // profile.
   panel->sleep();
   panel->awaken();
   // Hit testing normally asks the profile whether the control is modal. Without a profile the
   // control still answers for a point inside its default 64 by 64 extent.
   EXPECT_EQ(panel->findHitControl(Point2I(1, 1)), panel);
   // Without a profile there is no font to measure with, and the width is 0.
   EXPECT_EQ(panel->measureText("text"), 0u);
   // No expectation follows: the call has only to return, with neither a profile nor a canvas to
   // work with.
   panel->setFirstResponder();
}

// A child's transition starts at its parent's start plus the parent's childOffsetFrames, at 32
// milliseconds a frame, and the delays add up on the way down. Slow on Outer gives Middle 2 * 32 =
// 64; Slower on Middle adds 3 * 32 = 96, so Inner starts at 160.
TEST_F(GuiControlTest, NestedTransitionsDelayTheChildsStart)
{
   eval("new Transition(Slow) { dataString[3] = \"0 1\"; childOffsetFrames = 2; };"
        "new Transition(Slower) { dataString[3] = \"0 1\"; childOffsetFrames = 3; };"
        "new GuiControl(Outer) { normalTransition = Slow;"
        "   new GuiControl(Middle) { normalTransition = Slower;"
        "      new GuiControl(Inner) { normalTransition = Slow; }; }; };");
   // The start times below are compared exactly, so nothing in this test may advance the simulated
   // time after this reading.
   const S32 now = S32(Sim::currentTime());
   // Waking the outermost control sets the start times for the whole tree. Inner's own transition
   // has no part in its delay; its offset would apply to children of its own.
   named("Outer")->awaken();
   EXPECT_EQ(named("Inner")->getWakeTime(), now + 160);
   EXPECT_EQ(named("Middle")->getWakeTime(), now + 64);

   // A control that never transitions starts at once; poke delays only the direct children.
   named("Inner")->setNeverTransition(true);
   // The start time is worked out on waking, so the changed flag shows only after the control has
   // slept and woken again.
   named("Inner")->sleep();
   named("Inner")->awaken();
   EXPECT_EQ(named("Inner")->getWakeTime(), now);
   // poke restarts Middle at the present time, dropping the 64 milliseconds it had from Outer, and
   // gives its child the offset from there: 3 * 32 = 96. Inner gets that delay although it is
   // still marked as never transitioning, because the flag is looked at on waking and not here.
   named("Middle")->poke();
   EXPECT_EQ(named("Middle")->getWakeTime(), now);
   EXPECT_EQ(named("Inner")->getWakeTime(), now + 96);
   // Compared without case, because an interned name keeps the first spelling seen in the process,
   // which another test may have set.
   EXPECT_EQ(VL2Test::lowerCase(field(named("Outer"), "normalTransition")), "slow");
   // A name that is no transition leaves the field as it was.
   eval("Outer.normalTransition = NoSuchTransition;");
   EXPECT_EQ(VL2Test::lowerCase(field(named("Outer"), "normalTransition")), "slow");
}

// Each channel is a list of keys, one per space-separated word, dataStep frames of 32 milliseconds
// apart. Values between two keys are interpolated, times before the first or after the last key
// hold that key's value, and a channel without data returns the caller's fallback.
TEST_F(GuiControlTest, TransitionChannelsSampleTheirKeys)
{
   // Channel 3 has a step of 10, so its second key lies at 320 milliseconds. The other channels
   // leave the step at its default of one frame. The double space in channel 1 is deliberate: it
   // encloses an empty word.
   eval("new Transition(Fade) { dataString[3] = \"0 1\"; dataStep[3] = 10; dataString[6] = \"0 20\";"
        "   dataString[1] = \"1  2\"; dataString[0] = \"1\"; };");
   Transition* fade = named<Transition>("Fade");
   struct Case
   {
      // The time is in milliseconds from the start of the transition. Channel 3 at 160 is halfway
      // to the key at 320, hence 0.5; channel 6 at 16 is halfway through a single 32 millisecond
      // frame, hence 10.
      U32 channel;
      S32 time;
      F32 value;
   } cases[] = {
       {3, -5, 0.0f}, {3, 160, 0.5f}, {3, 320, 1.0f}, {3, 1000, 1.0f}, {6, 16, 10.0f},
       {1, 32, 0.0f}, {1, 64, 2.0f},  {0, 500, 1.0f}, {5, 100, 7.0f},
   };
   // The fallback 7 is no key value in any of the curves, so it can come back only where a channel
   // has no data, as for channel 5. Channel 0 has a single key and gives 1 at whatever time is
   // asked.
   for (const Case& c : cases)
      EXPECT_FLOAT_EQ(fade->sample(c.channel, c.time, 7.0f), c.value) << c.channel << " at " << c.time;
   // The empty word between the two spaces counts as a key of value 0. That is why channel 1 gives
   // 0 at 32 milliseconds and reaches 2 at 64, not at 32.
   EXPECT_EQ(fade->channel(1)->keys.size(), 3u);
}

// The base render hides a control whose faded transition has ended; the end is the elapsed
// milliseconds held against the alpha curve's key count minus one, not the curve's span in time.
TEST_F(GuiControlTest, AFadedTransitionHidesTheControlByKeyCountInMilliseconds)
{
   // Hiding needs three things together: hideWhenFinished set, the transition counted as ended,
   // and an alpha of 0 at that moment. Away and Kept differ in the flag, Faint ends at a visible
   // alpha, and Dip falls to 0 in the middle and rises again.
   eval("new Transition(Away) { dataString[3] = \"0 0 0 0\"; dataStep[3] = 4; hideWhenFinished = true; };"
        "new Transition(Kept) { dataString[3] = \"0 0 0 0\"; hideWhenFinished = false; };"
        "new Transition(Faint) { dataString[3] = \"0.5 0.5 0.5 0.5\"; hideWhenFinished = true; };"
        "new Transition(Dip) { dataString[3] = \"1 0 1\"; dataStep[3] = 10; hideWhenFinished = true; };");
   // Away has four keys, so it ends at 3: visible at 2, hidden at 3, and hidden at -1 too, where
   // the start still lies ahead. Dip has keys at 0, 320 and 640 milliseconds but ends at 2, so at
   // 320 it is hidden by the alpha of 0 in mid-curve, while at 640 the alpha is back at 1 and it
   // stays.
   struct Case
   {
      const char* transition;
      S32 elapsed;
      bool visible;
   } cases[] = {
       {"Away", 2, true},    {"Away", 3, false}, {"Away", -1, false}, {"Kept", 500, true},
       {"Faint", 500, true}, {"Dip", 1, true},   {"Dip", 320, false}, {"Dip", 640, true},
   };
   for (const Case& c : cases)
   {
      // A new control is made for each row, because rendering changes its visibility and a hidden
      // one would spoil the next row.
      eval((std::string("new GuiControl(Fading) { extent = \"20 20\"; normalTransition = ") + c.transition +
            "; };")
               .c_str());
      GuiControl* fading = named("Fading");
      // Moving the start back by the wanted amount sets the elapsed time without letting simulated
      // time run.
      fading->setWakeTime(S32(Sim::currentTime()) - c.elapsed);
      // Called directly, without waking the control or having a canvas, since the hiding happens
      // inside the base render itself.
      fading->onRender(Point2I(0, 0), RectI(0, 0, 20, 20));
      EXPECT_EQ(fading->isVisible(), c.visible) << c.transition << " at " << c.elapsed;
      eval("Fading.delete();");
   }
}

// The search by point goes through the children from the last added to the first and takes the
// first one that accepts the hit. The four children cover the same 50 by 50 area, and the upper
// three each decline for a different reason: Plain has a non-modal profile, Through lets the mouse
// pass, and Faint is nearly transparent.
TEST_F(GuiControlTest, HitTestingFindsTheTopModalControlUnderThePoint)
{
   eval("new GuiControlProfile(Passive) { modal = false; };"
        "new Transition(Dim) { dataString[3] = \"0.05\"; };"
        "new GuiControl(Root) { extent = \"100 100\";"
        "   new GuiControl(Bottom) { extent = \"50 50\"; };"
        "   new GuiControl(Faint) { extent = \"50 50\"; normalTransition = Dim; };"
        "   new GuiControl(Through) { extent = \"50 50\"; mouseThrough = true; };"
        "   new GuiControl(Plain) { extent = \"50 50\"; profile = Passive; }; };");
   GuiControl* root = named("Root");
   // The control's alpha is set by rendering; a faint one is passed over with its subtree.
   named("Faint")->onRender(Point2I(0, 0), RectI(0, 0, 100, 100));
   // The alpha comes from the single key of channel 3. It is above zero, so a control need not be
   // fully transparent to be passed over.
   EXPECT_FLOAT_EQ(named("Faint")->getAlpha(), 0.05f);
   // At x = 50 the point is just past the children, whose last column is 49, and the search falls
   // back to Root itself.
   struct Case
   {
      Point2I point;
      const char* expected;
   } cases[] = {
       {Point2I(10, 10), "Bottom"},
       {Point2I(50, 10), "Root"},
       {Point2I(49, 49), "Bottom"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(VL2Test::lowerCase(root->findHitControl(c.point)->getName()), VL2Test::lowerCase(c.expected))
          << c.point.x << "," << c.point.y;

   // The edge point (x = position + extent) is outside.
   EXPECT_TRUE(named("Bottom")->pointInControl(Point2I(49, 0)));
   EXPECT_FALSE(named("Bottom")->pointInControl(Point2I(50, 0)));

   // findHitControls: only the control itself answers "".
   EXPECT_EQ(SimTest::callMethod(named("Bottom"), {"findHitControls", "0", "0", "5", "5"}), "");
   // The search by rectangle does not apply the filters of the search by point: Plain, Through and
   // Faint are listed too. The order is topmost first, and Root is left out although the rectangle
   // lies inside it.
   std::string hits = SimTest::callMethod(root, {"findHitControls", "0", "0", "10", "10"});
   EXPECT_EQ(hits, std::string(named("Plain")->getIdString()) + " " + named("Through")->getIdString() + " " +
                       named("Faint")->getIdString() + " " + named("Bottom")->getIdString());
   Vector<GuiControl*> list;
   // With this flag a parent is added once one of its children was hit, and after those children,
   // so Root stands last in the list.
   EXPECT_TRUE(root->findHitControls(RectI(0, 0, 10, 10), list, GuiControl::HitParentsOfHits));
   EXPECT_EQ(list.last(), root);
}

// The console method takes either one text with both numbers or two separate numbers. One text
// holding a single number is refused with an error and the extent is kept. Fractions are cut off,
// not rounded: "100.9 40.2" gives 100 by 40.
TEST_F(GuiControlTest, SetExtentTakesOneTextOrTwoNumbers)
{
   eval("new GuiControl(Box);");
   GuiControl* box = named("Box");
   // The rows build on one another: the refused "100" expects 30 by 20, the extent left by the row
   // before it.
   struct Case
   {
      std::vector<const char*> args;
      Point2I extent;
      bool complains;
   } cases[] = {
       {{"setExtent", "100 40"}, Point2I(100, 40), false},
       {{"setExtent", "30", "20"}, Point2I(30, 20), false},
       {{"setExtent", "100"}, Point2I(30, 20), true},
       {{"setExtent", "100.9 40.2"}, Point2I(100, 40), false},
   };
   for (const Case& c : cases)
   {
      // Cleared for each row, so that the error from the refused call is not counted against the
      // row after it.
      mCapture.clear();
      std::vector<const char*> argv = c.args;
      // A console call carries the method name first and the object's id second, with the real
      // arguments after them. The table leaves the id out because it is known only at run time.
      argv.insert(argv.begin() + 1, box->getIdString());
      Con::execute(box, S32(argv.size()), argv.data());
      EXPECT_EQ(box->getExtent(), c.extent) << c.args[1];
      // Checked in both directions: the refused call must log the error, and the accepted ones
      // must not.
      EXPECT_EQ(mCapture.has(ConsoleLogLevelError, "GuiControl::setExtent, not enough parameters!"),
                c.complains);
   }
   // modal is a field of the profile and not of the control, and setFirstResponder is a method.
   // Assigning to them as fields must leave nothing to read back.
   eval("Box.modal = true; Box.setFirstResponder = true;");
   EXPECT_EQ(field(box, "modal"), "");
   // The last row left the box at 100 by 40, and 100 / 40 is 2.5.
   EXPECT_EQ(SimTest::callMethod(box, {"getAspect"}), "2.5");
   // A height of 0 would mean a division by zero; the answer is 0 instead.
   box->setExtent(Point2I(10, 0));
   EXPECT_EQ(SimTest::callMethod(box, {"getAspect"}), "0");
}

// Scripts and GUI files depend on the class names, default values, argument counts and export
// signatures checked here. A change to a registration therefore needs the same change in these
// tables.
TEST_F(GuiControlTest, RegistrationsMatchTheirTables)
{
   // The parent is the direct one, not just some ancestor: GuiRadioCtrl has to name
   // GuiCheckBoxCtrl, not GuiButtonBaseCtrl two steps up.
   struct ClassCase
   {
      const char* name;
      const char* parent;
   } classes[] = {
       {"GuiControl", "SimGroup"},
       {"GuiControlProfile", "SimObject"},
       {"GuiCursor", "SimObject"},
       {"GuiCanvas", "GuiControl"},
       {"GuiOffscreenCanvas", "GuiCanvas"},
       {"GuiArrayCtrl", "GuiControl"},
       {"GuiScriptNotifyCtrl", "GuiControl"},
       {"GuiContainer", "GuiControl"},
       {"GuiButtonBaseCtrl", "GuiControl"},
       {"GuiButtonCtrl", "GuiButtonBaseCtrl"},
       {"GuiToggleButtonCtrl", "GuiButtonCtrl"},
       {"GuiCheckBoxCtrl", "GuiButtonBaseCtrl"},
       {"GuiRadioCtrl", "GuiCheckBoxCtrl"},
       {"GuiBorderButtonCtrl", "GuiButtonBaseCtrl"},
       {"GuiSwatchButtonCtrl", "GuiButtonBaseCtrl"},
       {"GuiBitmapButtonCtrl", "GuiButtonCtrl"},
       {"GuiBitmapButtonTextCtrl", "GuiBitmapButtonCtrl"},
       {"GuiScrollCtrl", "GuiContainer"},
       {"GuiStackControl", "GuiControl"},
       {"GuiTextCtrl", "GuiContainer"},
       {"GuiBitmapCtrl", "GuiControl"},
       {"GuiTabBookCtrl", "GuiContainer"},
       {"GuiTabPageCtrl", "GuiTextCtrl"},
       {"GuiWindowCtrl", "GuiContainer"},
       {"GuiWindowCollapseCtrl", "GuiWindowCtrl"},
       {"GuiIconButtonCtrl", "GuiButtonCtrl"},
       {"GuiToolboxButtonCtrl", "GuiButtonCtrl"},
       {"GuiDiamondButtonCtrl", "GuiButtonCtrl"},
   };
   for (const ClassCase& c : classes)
   {
      AbstractClassRep* rep = AbstractClassRep::findByName(c.name);
      ASSERT_NE(rep, nullptr) << c.name;
      ASSERT_NE(rep->getParentClass(), nullptr) << c.name;
      EXPECT_STREQ(rep->getParentClass()->getClassName(), c.parent) << c.name;
      // Both exports are expected for each class in the table, under "fn", the class name and the
      // binding's own name.
      for (const char* binding : {"create", "staticGetType"})
         EXPECT_NE(ConsoleTest::findExport((std::string("fn") + c.name + "_" + binding).c_str()), nullptr)
             << c.name << " " << binding;
   }
   // The array control adds callbacks, no fields of its own.
   EXPECT_EQ(AbstractClassRep::findByName("GuiArrayCtrl")->fieldList().size(),
             AbstractClassRep::findByName("GuiControl")->fieldList().size());

   // A profile made while "GuiDefaultProfile" exists copies it, so the defaults are read from one made
   // while that name is free.
   SimObject* defaults = Sim::lookupObject("GuiDefaultProfile");
   // Taking the name away, not deleting the object, frees it for a moment and leaves the controls
   // that already hold the profile untouched.
   defaults->assignName("");
   eval("new GuiControlProfile(FreshGuiControlProfile);");
   // The name has to be back before the controls below are made, as the table expects a new
   // GuiControl to find "GuiDefaultProfile".
   defaults->assignName("GuiDefaultProfile");
   // GuiControlProfile is left out because its Fresh object was already made above, while the
   // default profile's name was free.
   const char* classNames[] = {"GuiControl",          "GuiCursor",
                               "GuiCanvas",           "GuiArrayCtrl",
                               "GuiOffscreenCanvas",  "GuiScriptNotifyCtrl",
                               "GuiContainer",        "GuiButtonBaseCtrl",
                               "GuiButtonCtrl",       "GuiToggleButtonCtrl",
                               "GuiCheckBoxCtrl",     "GuiRadioCtrl",
                               "GuiBorderButtonCtrl", "GuiSwatchButtonCtrl",
                               "GuiBitmapButtonCtrl", "GuiBitmapButtonTextCtrl",
                               "GuiScrollCtrl",       "GuiStackControl",
                               "GuiTextCtrl",         "GuiBitmapCtrl",
                               "GuiTabBookCtrl",      "GuiTabPageCtrl",
                               "GuiWindowCtrl",       "GuiWindowCollapseCtrl",
                               "GuiIconButtonCtrl",   "GuiToolboxButtonCtrl",
                               "GuiDiamondButtonCtrl"};
   for (const char* className : classNames)
      eval((std::string("new ") + className + "(Fresh" + className + ");").c_str());

   // Values are compared as the text a script would read, so a flag is "0" or "1" and a point is
   // two numbers with a space between. Where a field is listed for a class and its parent, the
   // derived class sets its own default: hovertime is 300 on GuiControl and 100 on
   // GuiToolboxButtonCtrl.
   struct FieldCase
   {
      const char* className;
      const char* name;
      const char* value;
   } fields[] = {
       {"GuiControl", "position", "0 0"},
       {"GuiControl", "extent", "64 64"},
       {"GuiControl", "minExtent", "0 0"},
       {"GuiControl", "horizSizing", "right"},
       {"GuiControl", "vertSizing", "bottom"},
       {"GuiControl", "visible", "1"},
       {"GuiControl", "active", "1"},
       {"GuiControl", "hovertime", "300"},
       {"GuiControl", "isContainer", "1"},
       {"GuiControl", "mouseThrough", "0"},
       {"GuiControl", "profile", "GuiDefaultProfile"},
       {"GuiControl", "command", ""},
       {"GuiControl", "tooltip", ""},
       {"GuiControl", "nextTabbable", ""},
       {"GuiArrayCtrl", "extent", "64 64"},
       {"GuiArrayCtrl", "horizSizing", "right"},
       {"GuiControlProfile", "tab", "0"},
       {"GuiControlProfile", "canKeyFocus", "0"},
       {"GuiControlProfile", "mouseOverSelected", "0"},
       {"GuiControlProfile", "modal", "0"},
       {"GuiControlProfile", "opaque", "0"},
       {"GuiControlProfile", "fillColor", "255 0 255 255"},
       {"GuiControlProfile", "fillColorSEL", "255 0 255 255"},
       {"GuiControlProfile", "fillColorHL", "255 0 255 255"},
       {"GuiControlProfile", "fillColorNA", "255 0 255 255"},
       {"GuiControlProfile", "borderColor", "255 0 255 255"},
       {"GuiControlProfile", "borderColorHL", "255 0 255 255"},
       {"GuiControlProfile", "borderColorNA", "255 0 255 255"},
       {"GuiControlProfile", "bevelColorHL", "255 0 255 255"},
       {"GuiControlProfile", "fontColor", "255 0 255 255"},
       {"GuiControlProfile", "fontColorHL", "255 0 255 255"},
       {"GuiControlProfile", "fontColorNA", "255 0 255 255"},
       {"GuiControlProfile", "fontColorSEL", "255 0 255 255"},
       {"GuiControlProfile", "fontColorLink", "255 0 255 255"},
       {"GuiControlProfile", "autoSizeWidth", "0"},
       {"GuiControlProfile", "autoSizeHeight", "0"},
       {"GuiControlProfile", "numbersOnly", "0"},
       {"GuiControlProfile", "ninePart1Image", ""},
       {"GuiControlProfile", "ninePart4Image", ""},
       {"GuiControlProfile", "ninePart1Offset", "0 0"},
       {"GuiControlProfile", "windowOverlayImage", ""},
       {"GuiControlProfile", "soundButtonDown", ""},
       {"GuiControlProfile", "soundButtonOver", ""},
       {"GuiControlProfile", "border", "1"},
       {"GuiControlProfile", "borderThickness", "1"},
       {"GuiControlProfile", "bevelColorLL", "255 0 255 255"},
       {"GuiControlProfile", "fontType", "Arial"},
       {"GuiControlProfile", "fontSize", "10"},
       {"GuiControlProfile", "fontCharset", "ANSI"},
       {"GuiControlProfile", "fontColorLinkHL", "255 0 255 255"},
       {"GuiControlProfile", "justify", "Left"},
       {"GuiControlProfile", "textOffset", "0 0"},
       {"GuiControlProfile", "returnTab", "0"},
       {"GuiControlProfile", "cursorColor", "255 0 255 255"},
       {"GuiControlProfile", "bitmap", ""},
       {"GuiControlProfile", "hasBitmapArray", "0"},
       {"GuiControlProfile", "ninePart4Offset", "0 0"},
       {"GuiControlProfile", "stretchBG", "1"},
       {"GuiControlProfile", "profileForChildren", ""},
       {"GuiControlProfile", "category", ""},
       {"GuiCursor", "hotSpot", "0 0"},
       {"GuiCursor", "renderOffset", "0 0"},
       {"GuiCursor", "bitmapName", ""},
       {"GuiCanvas", "alwaysHandleMouseButtons", "0"},
       {"GuiCanvas", "numFences", "0"},
       {"GuiCanvas", "showWhenCreated", "0"},
       {"GuiOffscreenCanvas", "targetSize", "256 256"},
       {"GuiOffscreenCanvas", "targetFormat", "GFXFormatR8G8B8A8"},
       {"GuiOffscreenCanvas", "targetName", "offscreenCanvas"},
       {"GuiOffscreenCanvas", "dynamicTarget", "0"},
       {"GuiOffscreenCanvas", "useDepth", "0"},
       {"GuiScriptNotifyCtrl", "onChildAdded", "0"},
       {"GuiScriptNotifyCtrl", "onResize", "0"},
       {"GuiScriptNotifyCtrl", "onGainFirstResponder", "0"},
       {"GuiContainer", "docking", ""},
       {"GuiContainer", "margin", "0 0 0 0"},
       {"GuiContainer", "padding", "0 0 0 0"},
       {"GuiContainer", "anchorTop", "1"},
       {"GuiContainer", "anchorBottom", "0"},
       {"GuiContainer", "anchorLeft", "1"},
       {"GuiContainer", "anchorRight", "0"},
       {"GuiContainer", "isContainer", "1"},
       {"GuiContainer", "extent", "64 64"},
       {"GuiButtonBaseCtrl", "text", "Button"},
       {"GuiButtonBaseCtrl", "textID", ""},
       {"GuiButtonBaseCtrl", "groupNum", "-1"},
       {"GuiButtonBaseCtrl", "buttonType", "PushButton"},
       {"GuiButtonBaseCtrl", "useMouseEvents", "0"},
       {"GuiButtonBaseCtrl", "forceHighlightOnMouseDown", "0"},
       {"GuiButtonBaseCtrl", "active", "1"},
       {"GuiButtonCtrl", "text", ""},
       {"GuiButtonCtrl", "extent", "140 30"},
       {"GuiToggleButtonCtrl", "buttonType", "ToggleButton"},
       {"GuiToggleButtonCtrl", "extent", "140 30"},
       {"GuiCheckBoxCtrl", "text", "Button"},
       {"GuiCheckBoxCtrl", "buttonType", "ToggleButton"},
       {"GuiCheckBoxCtrl", "extent", "140 30"},
       {"GuiRadioCtrl", "buttonType", "RadioButton"},
       {"GuiBorderButtonCtrl", "text", "Button"},
       {"GuiSwatchButtonCtrl", "color", "1 1 1 1"},
       {"GuiSwatchButtonCtrl", "text", ""},
       {"GuiSwatchButtonCtrl", "extent", "140 30"},
       {"GuiBitmapButtonCtrl", "bitmap", ""},
       {"GuiBitmapButtonCtrl", "bitmapMode", "Stretched"},
       {"GuiBitmapButtonCtrl", "autoFitExtents", "0"},
       {"GuiBitmapButtonCtrl", "useModifiers", "0"},
       {"GuiBitmapButtonCtrl", "useStates", "1"},
       {"GuiBitmapButtonCtrl", "extent", "140 30"},
       {"GuiBitmapButtonTextCtrl", "useStates", "1"},
       {"GuiScrollCtrl", "willFirstRespond", "1"},
       {"GuiScrollCtrl", "hScrollBar", "alwaysOn"},
       {"GuiScrollCtrl", "vScrollBar", "alwaysOn"},
       {"GuiScrollCtrl", "lockHorizScroll", "0"},
       {"GuiScrollCtrl", "constantThumbHeight", "0"},
       {"GuiScrollCtrl", "childMargin", "0 0"},
       {"GuiScrollCtrl", "mouseWheelScrollSpeed", "-1"},
       {"GuiScrollCtrl", "neverResizeChildren", "0"},
       {"GuiScrollCtrl", "extent", "200 200"},
       {"GuiScrollCtrl", "isContainer", "1"},
       {"GuiStackControl", "stackingType", "Vertical"},
       {"GuiStackControl", "horizStacking", "Left to Right"},
       {"GuiStackControl", "vertStacking", "Top to Bottom"},
       {"GuiStackControl", "padding", "0"},
       {"GuiStackControl", "dynamicSize", "1"},
       {"GuiStackControl", "dynamicPos", "0"},
       {"GuiStackControl", "changeChildSizeToFit", "1"},
       {"GuiStackControl", "minExtent", "16 16"},
       {"GuiTextCtrl", "text", ""},
       {"GuiTextCtrl", "textID", ""},
       {"GuiTextCtrl", "maxLength", "1024"},
       {"GuiTextCtrl", "isContainer", "1"},
       {"GuiBitmapCtrl", "bitmap", ""},
       {"GuiBitmapCtrl", "wrap", "0"},
       {"GuiBitmapCtrl", "centered", "0"},
       {"GuiBitmapCtrl", "mStretchKeepAssRatioCut", "0"},
       {"GuiBitmapCtrl", "mStretchKeepAssRatioNoCut", "0"},
       {"GuiTabBookCtrl", "tabPosition", "Top"},
       {"GuiTabBookCtrl", "tabMargin", "7"},
       {"GuiTabBookCtrl", "minTabWidth", "64"},
       {"GuiTabBookCtrl", "tabHeight", "24"},
       {"GuiTabBookCtrl", "allowReorder", "0"},
       {"GuiTabBookCtrl", "defaultPage", "-1"},
       {"GuiTabBookCtrl", "selectedPage", "-1"},
       {"GuiTabBookCtrl", "frontTabPadding", "0"},
       {"GuiTabBookCtrl", "extent", "400 300"},
       {"GuiTabPageCtrl", "fitBook", "0"},
       {"GuiTabPageCtrl", "text", "TabPage"},
       {"GuiTabPageCtrl", "extent", "100 200"},
       {"GuiWindowCtrl", "text", ""},
       {"GuiWindowCtrl", "resizeWidth", "1"},
       {"GuiWindowCtrl", "resizeHeight", "1"},
       {"GuiWindowCtrl", "canMove", "1"},
       {"GuiWindowCtrl", "canClose", "1"},
       {"GuiWindowCtrl", "canMinimize", "1"},
       {"GuiWindowCtrl", "canMaximize", "1"},
       {"GuiWindowCtrl", "canCollapse", "0"},
       {"GuiWindowCtrl", "closeCommand", ""},
       {"GuiWindowCtrl", "edgeSnap", "1"},
       {"GuiWindowCtrl", "mouseOverWindow", "0"},
       {"GuiWindowCtrl", "smallExtent", "100 100"},
       {"GuiWindowCtrl", "bigExtent", "100 500"},
       {"GuiWindowCtrl", "smallPos", "100 500"},
       {"GuiWindowCtrl", "bigPos", "100 500"},
       {"GuiWindowCtrl", "noTitleBar", "0"},
       {"GuiWindowCtrl", "titleTextXOff", "0"},
       {"GuiWindowCtrl", "extent", "100 200"},
       {"GuiWindowCtrl", "isContainer", "1"},
       {"GuiWindowCollapseCtrl", "canCollapse", "1"},
       {"GuiIconButtonCtrl", "buttonMargin", "4 4"},
       {"GuiIconButtonCtrl", "iconBitmap", ""},
       {"GuiIconButtonCtrl", "iconLocation", "Left"},
       {"GuiIconButtonCtrl", "sizeIconToButton", "0"},
       {"GuiIconButtonCtrl", "makeIconSquare", "0"},
       {"GuiIconButtonCtrl", "textLocation", "Left"},
       {"GuiIconButtonCtrl", "textMargin", "4"},
       {"GuiIconButtonCtrl", "autoSize", "0"},
       {"GuiIconButtonCtrl", "extent", "140 30"},
       {"GuiIconButtonCtrl", "text", ""},
       {"GuiToolboxButtonCtrl", "normalBitmap", ""},
       {"GuiToolboxButtonCtrl", "loweredBitmap", "sceneeditor/client/images/buttondown"},
       {"GuiToolboxButtonCtrl", "hoverBitmap", "sceneeditor/client/images/buttonup"},
       {"GuiToolboxButtonCtrl", "minExtent", "16 16"},
       {"GuiToolboxButtonCtrl", "extent", "48 48"},
       {"GuiToolboxButtonCtrl", "buttonType", "RadioButton"},
       {"GuiToolboxButtonCtrl", "hovertime", "100"},
       {"GuiDiamondButtonCtrl", "bitmap", ""},
       {"GuiDiamondButtonCtrl", "extent", "140 30"},
   };
   for (const FieldCase& f : fields)
   {
      SimObject* fresh = Sim::lookupObject((std::string("Fresh") + f.className).c_str());
      // A class that failed to create its object stops the test here with the class name, before
      // the null is used.
      ASSERT_NE(fresh, nullptr) << f.className;
      EXPECT_EQ(field(fresh, f.name), f.value) << f.className << "." << f.name;
   }

   // The argument counts include the method name and the object, so 3 to 3 means one argument and
   // 2 to 3 an optional one. They are compared as registered and are not worked out from the
   // prototype.
   struct MethodCase
   {
      const char* className;
      const char* name;
      S32 minArgs, maxArgs;
      // Null stands for a method that has a console registration but no engine export, and the
      // loop below then requires that no export of that name exists.
      const char* prototype;
   } methods[] = {
       {"GuiControl", "addGuiControl", 3, 3, "virtual void addGuiControl( GuiControl* control )"},
       {"GuiControl", "clearFirstResponder", 2, 3, "virtual void clearFirstResponder( bool ignored )"},
       {"GuiControl", "findHitControl", 4, 4, "virtual GuiControl* findHitControl( S32 x, S32 y )"},
       {"GuiControl", "findHitControls", 6, 6,
        "virtual const char* findHitControls( S32 x, S32 y, S32 width, S32 height )"},
       {"GuiControl", "getAspect", 0, 0, "virtual F32 getAspect()"},
       {"GuiControl", "getRoot", 0, 0, "virtual GuiCanvas* getRoot()"},
       {"GuiControl", "setExtent", 3, 4, nullptr},
       {"GuiControl", "setNeverFuckingTransition", 2, 2, nullptr},
       {"GuiControl", "setVisible", 2, 3, "virtual void setVisible( bool state )"},
       {"GuiControlProfile", "getStringWidth", 3, 3, nullptr},
       {"GuiCanvas", "setContent", 3, 3, "virtual void setContent(GuiControl* ctrl)"},
       {"GuiCanvas", "pushDialog", 3, 5, nullptr},
       {"GuiCanvas", "setVideoMode", 5, 8, nullptr},
       {"GuiCanvas", "getModifiedTouches", 3, 3, nullptr},
       {"GuiCanvas", "repaint", 2, 3, "virtual void repaint( S32 elapsedMS )"},
       {"GuiCanvas", "getMode", 3, 3, "virtual const char* getMode(S32 modeId)"},
       {"GuiCanvas", "attachControlToCursor", 3, 3, nullptr},
       {"GuiCanvas", "clientToScreen", 3, 3, "virtual Point2I clientToScreen( Point2I coordinate )"},
       {"GuiCanvas", "cursorOff", 0, 0, "virtual void cursorOff()"},
       {"GuiCanvas", "getContent", 0, 0, "virtual S32 getContent()"},
       {"GuiCanvas", "getModifiedTouchCount", 2, 2, nullptr},
       {"GuiCanvas", "popDialog", 2, 3, nullptr},
       {"GuiCanvas", "popLayer", 2, 3, nullptr},
       {"GuiCanvas", "renderFront", 3, 3, "virtual void renderFront( bool enable )"},
       {"GuiCanvas", "setCursor", 3, 3, "virtual void setCursor(GuiCursor* cursor)"},
       {"GuiCanvas", "setCursorPos", 3, 4, nullptr},
       {"GuiCanvas", "setMenuBar", 3, 3, "virtual void setMenuBar( GuiControl* menu )"},
       {"GuiCanvas", "setWindowTitle", 3, 3, "virtual void setWindowTitle( const char* newTitle)"},
       {"GuiCanvas", "toggleFullscreen", 0, 0, "virtual void toggleFullscreen()"},
       {"GuiOffscreenCanvas", "markDirty", 0, 0, "virtual void markDirty()"},
       {"GuiOffscreenCanvas", "resetTarget", 0, 0, "virtual void resetTarget()"},
       {"GuiButtonBaseCtrl", "getText", 0, 0, "virtual const char* getText()"},
       {"GuiButtonBaseCtrl", "performClick", 0, 0, "virtual void performClick()"},
       {"GuiButtonBaseCtrl", "resetState", 0, 0, "virtual void resetState()"},
       {"GuiButtonBaseCtrl", "setStateOn", 2, 3, "virtual void setStateOn( bool isOn )"},
       {"GuiButtonBaseCtrl", "setText", 3, 3, "virtual void setText( const char* text )"},
       {"GuiButtonBaseCtrl", "setTextID", 3, 3, "virtual void setTextID( const char* id )"},
       {"GuiButtonCtrl", "setForceHighlight", 3, 3, nullptr},
       {"GuiCheckBoxCtrl", "isStateOn", 0, 0, "virtual bool isStateOn()"},
       {"GuiCheckBoxCtrl", "setStateOn", 3, 3, "virtual void setStateOn( bool newState )"},
       {"GuiSwatchButtonCtrl", "setColor", 3, 3, "virtual void setColor( const char* newColor )"},
       {"GuiBitmapButtonCtrl", "setBitmap", 3, 3, "virtual void setBitmap( const char* path )"},
       {"GuiScrollCtrl", "computeSizes", 0, 0, "virtual void computeSizes()"},
       {"GuiScrollCtrl", "getScrollPosition", 0, 0, "virtual Point2I getScrollPosition()"},
       {"GuiScrollCtrl", "getScrollPositionX", 0, 0, "virtual S32 getScrollPositionX()"},
       {"GuiScrollCtrl", "getScrollPositionY", 0, 0, "virtual S32 getScrollPositionY()"},
       {"GuiScrollCtrl", "scrollToBottom", 0, 0, "virtual void scrollToBottom()"},
       {"GuiScrollCtrl", "scrollToObject", 0, 0, "virtual void scrollToObject( GuiControl* control )"},
       {"GuiScrollCtrl", "scrollToTop", 0, 0, "virtual void scrollToTop()"},
       {"GuiScrollCtrl", "setScrollPosition", 0, 0, "virtual void setScrollPosition( S32 x, S32 y )"},
       {"GuiStackControl", "freeze", 0, 0, "virtual void freeze( bool freeze )"},
       {"GuiStackControl", "isFrozen", 0, 0, "virtual bool isFrozen()"},
       {"GuiStackControl", "updateStack", 0, 0, "virtual void updateStack()"},
       {"GuiTextCtrl", "setText", 3, 3, "virtual void setText(const char* text)"},
       {"GuiTextCtrl", "setTextID", 3, 3, "virtual void setTextID(const char* textID)"},
       {"GuiBitmapCtrl", "setBitmap", 3, 4, nullptr},
       {"GuiBitmapCtrl", "setValue", 4, 4, "virtual void setValue( S32 x, S32 y )"},
       {"GuiBitmapCtrl", "assignTicker", 4, 4, nullptr},
       {"GuiBitmapCtrl", "removeTicker", 2, 2, nullptr},
       {"GuiBitmapCtrl", "setOverrideAlpha", 3, 3, nullptr},
       {"GuiBitmapCtrl", "setSpecialBitmapMode", 3, 3, nullptr},
       {"GuiBitmapCtrl", "defineSpecialColour", 3, 3, nullptr},
       {"GuiBitmapCtrl", "cancelSpecialColour", 2, 2, nullptr},
       {"GuiBitmapCtrl", "setOverrideImageSize", 3, 4, nullptr},
       {"GuiTabBookCtrl", "addPage", 2, 3, "virtual void addPage( const char* title )"},
       {"GuiTabBookCtrl", "getSelectedPage", 0, 0, "virtual S32 getSelectedPage()"},
       {"GuiTabBookCtrl", "selectPage", 3, 3, "virtual void selectPage( S32 index )"},
       {"GuiTabPageCtrl", "select", 0, 0, "virtual void select()"},
       {"GuiWindowCtrl", "selectWindow", 0, 0, "virtual void selectWindow()"},
       {"GuiWindowCtrl", "setText", 3, 3, nullptr},
       {"GuiWindowCtrl", "defineSpecialColour", 3, 3, nullptr},
       {"GuiWindowCtrl", "forceLarge", 2, 2, nullptr},
       {"GuiWindowCtrl", "attachTo", 3, 3, "virtual void attachTo( GuiWindowCtrl* window )"},
       {"GuiWindowCtrl", "setCollapseGroup", 3, 3, "virtual void setCollapseGroup( bool state )"},
       {"GuiWindowCtrl", "toggleCollapseGroup", 0, 0, "virtual void toggleCollapseGroup()"},
       {"GuiWindowCtrl", "attach", 3, 4,
        "void attach( GuiWindowCtrl* bottomWindow, GuiWindowCtrl* topWindow )"},
       {"GuiIconButtonCtrl", "setBitmap", 3, 3, "virtual void setBitmap(const char* buttonFilename)"},
       {"GuiToolboxButtonCtrl", "setNormalBitmap", 3, 3, nullptr},
       {"GuiToolboxButtonCtrl", "setLoweredBitmap", 3, 3, nullptr},
       {"GuiToolboxButtonCtrl", "setHoverBitmap", 3, 3, nullptr},
       {"GuiDiamondButtonCtrl", "setBitmap", 3, 3, nullptr},
   };
   for (const MethodCase& m : methods)
   {
      Namespace* ns = Namespace::findExisting(ConsoleTest::intern(m.className));
      ASSERT_NE(ns, nullptr) << m.className;
      // The entry is looked up in the namespace of the class that registers the method, and both
      // the class and the method name have to be interned first.
      NamespaceEntry* entry = ns->entryNamed(ConsoleTest::intern(m.name));
      ASSERT_NE(entry, nullptr) << m.name;
      EXPECT_EQ(entry->mMinArgs, m.minArgs) << m.name;
      EXPECT_EQ(entry->mMaxArgs, m.maxArgs) << m.name;
      const std::string binding = std::string("fn") + m.className + "_" + m.name;
      // Both outcomes are checked. A method that gains or loses its export fails here even when
      // its console registration is unchanged.
      if (m.prototype)
         EXPECT_STREQ(ConsoleTest::exportPrototype(binding.c_str()), m.prototype) << binding;
      else
         EXPECT_EQ(ConsoleTest::findExport(binding.c_str()), nullptr) << binding;
   }
   // A free function has no class part in its export name: "fn" is followed directly by the
   // function name.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnexcludeOtherInstance"),
                "bool excludeOtherInstance(const char* appIdentifer)");

   // The container's registration writes the docking values as globals; the docking field reads
   // its names back whatever their case.
   const struct
   {
      // The values are separate bits from 1 to 32. Even "none" is a bit of its own and not 0.
      const char* variable;
      S32 value;
   } docking[] = {{"$DOCKING_NONE", 1},   {"$DOCKING_CLIENT", 2}, {"$DOCKING_TOP", 4},
                  {"$DOCKING_BOTTOM", 8}, {"$DOCKING_LEFT", 16},  {"$DOCKING_RIGHT", 32}};
   // The default of -1 is no value in the table, so a variable that was not written fails and
   // cannot pass by chance.
   for (const auto& d : docking)
      EXPECT_EQ(Con::readIntVariable(d.variable, -1), d.value) << d.variable;
   const struct
   {
      const char* written;
      const char* read;
   } names[] = {{"none", "None"},     {"CLIENT", "Client"}, {"top", "Top"},
                {"Bottom", "Bottom"}, {"left", "Left"},     {"RIGHT", "Right"}};
   // One container serves all the rows: each assignment replaces the docking set by the row
   // before. The names read back in one fixed spelling, so "CLIENT" returns as "Client".
   SimObject* container = Sim::lookupObject("FreshGuiContainer");
   for (const auto& n : names)
   {
      eval((std::string("FreshGuiContainer.docking = \"") + n.written + "\";").c_str());
      EXPECT_EQ(field(container, "docking"), n.read) << n.written;
   }
}

// An engine export called before the engine is marked as started logs an error and does nothing;
// the same call goes through once it is. The second half opens the built shared library and checks
// that the names other programs would look up are there.
TEST_F(GuiControlTest, ExportsNeedAStartedEngineAndTheLibraryListsThemWithTheSlots)
{
   eval("new GuiControl(Shown);");
   GuiControl* shown = named("Shown");
   // The export takes its arguments as one record passed by value, the object first. The address
   // is cast to this type without a check, so the type has to follow the export's real signature.
   typedef void (*SetVisible)(EngineArgRecord<GuiControl*, bool>);
   SetVisible setVisible = SetVisible(ConsoleTest::findExport("fnGuiControl_setVisible")->address());
   ConsoleTest::LevelCapture capture;
   // Refused before it reaches the control, so the control is still visible afterwards.
   setVisible({shown, false});
   EXPECT_TRUE(shown->isVisible());
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "EngineAPI: Engine not initialized when calling GuiControl::setVisible"));
   {
      // The engine counts as started while this object lives, so the state ends with the block and
      // does not reach the checks after it.
      ConsoleTest::EngineInitializedScope started;
      setVisible({shown, false});
      EXPECT_FALSE(shown->isVisible());
   }

   // What "nm -D" lists of the library: the exports, the callback slots and their setters.
   void* library = dlopen(VL2Test::runPath("/lib/libVL2_64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
   // RTLD_NOW resolves the library's symbols while it is loaded, so an unresolved one shows here,
   // with dlerror giving the reason, and not at a later call. RTLD_LOCAL keeps its symbols out of
   // the lookups of other libraries.
   ASSERT_NE(library, nullptr) << dlerror();
   // A selection and not the full list: "fn" marks an export, "cb" a callback slot that holds a
   // function pointer, and "set_cb" the function that fills such a slot.
   const char* symbols[] = {
       "fnGuiControl_create",
       "fnGuiControl_staticGetType",
       "fnGuiControl_findHitControls",
       "fnGuiControlProfile_create",
       "fnGuiCursor_create",
       "fnGuiCanvas_create",
       "fnGuiCanvas_toggleFullscreen",
       "fnGuiOffscreenCanvas_resetTarget",
       "fnGuiScriptNotifyCtrl_create",
       "fnGuiContainer_create",
       "fnexcludeOtherInstance",
       "cbGuiControl_onWake",
       "set_cbGuiControl_onWake",
       "cbGuiControl_onControlDropped",
       "cbGuiScriptNotifyCtrl_onResize",
       "set_cbGuiScriptNotifyCtrl_onGainFirstResponder",
       "fnGuiArrayCtrl_create",
       "cbGuiArrayCtrl_onCellHighlighted",
       "set_cbGuiArrayCtrl_onCellSelected",
       "fnstartVideoCapture",
       "fnTransition_create",
       "fnGuiButtonBaseCtrl_setText",
       "cbGuiButtonBaseCtrl_onClick",
       "set_cbGuiButtonBaseCtrl_onDoubleClick",
       "fnGuiRadioCtrl_staticGetType",
       "fnGuiCheckBoxCtrl_isStateOn",
       "fnGuiSwatchButtonCtrl_setColor",
       "fnGuiBitmapButtonCtrl_setBitmap",
       "fnGuiBitmapButtonTextCtrl_create",
       "set_cbGuiBitmapButtonCtrl_onCtrlClick",
       "fnGuiScrollCtrl_scrollToTop",
       "cbGuiScrollCtrl_onScroll",
       "set_cbGuiScrollCtrl_onScroll",
       "fnGuiTextCtrl_setTextID",
       "fnGuiBitmapCtrl_setValue",
       "fnGuiTabBookCtrl_selectPage",
       "cbGuiTabBookCtrl_onTabSelected",
       "set_cbGuiTabBookCtrl_onTabRightClick",
       "fnGuiTabPageCtrl_select",
       "fnGuiWindowCtrl_selectWindow",
       "cbGuiWindowCtrl_onClose",
       "set_cbGuiWindowCtrl_onRestore",
       "fnGuiWindowCollapseCtrl_create",
   };
   // dlsym finds a name only if the library exports it, so a symbol that is compiled in but hidden
   // fails as a missing one does.
   for (const char* symbol : symbols)
      EXPECT_NE(dlsym(library, symbol), nullptr) << symbol;
}

// A control filed in a group with an internal name is written with that name as a second argument,
// so that reading the file back files it in the same group. A control without such a group gets
// the plain form with its own name alone.
TEST_F(GuiControlTest, NamedControlsInNamedGroupsWriteTheThreeArgumentForm)
{
   eval("new GuiControl(Dialog, Menus) { extent = \"10 20\"; new GuiControl(Inner); };"
        "new GuiControl(Loose);");
   const std::string dialog = written(named("Dialog"));
   // The lines end in a carriage return and a line feed whatever the platform, and there is no
   // space after the comma.
   EXPECT_EQ(dialog.rfind("new GuiControl(Dialog,Menus) {\r\n", 0), 0u) << dialog;
   EXPECT_NE(dialog.find("   extent = \"10 20\";\r\n"), std::string::npos);
   // A child is written inside its parent, indented by three spaces, and with the plain form
   // because it was not filed in a group itself. The text is lowered first, since the interned
   // name may carry another spelling.
   EXPECT_NE(VL2Test::lowerCase(dialog).find("\r\n   new guicontrol(inner) {\r\n"), std::string::npos);
   EXPECT_EQ(written(named("Loose")).rfind("new GuiControl(Loose) {\r\n", 0), 0u);

   // An internal name that is no identifier would become script code: the plain form is written.
   SimGroup* menus =
       dynamic_cast<SimGroup*>(Sim::getGuiGroup()->findByInternalName(ConsoleTest::intern("Menus")));
   // The name goes into the header as a bare word without quotes, so text with brackets and
   // semicolons would end the creation statement and begin another.
   menus->assignInternalName("x); quit(); (");
   EXPECT_EQ(written(named("Dialog")).rfind("new GuiControl(Dialog) {\r\n", 0), 0u);
   // "null" is spelled like an ordinary identifier and still gets the plain form.
   menus->assignInternalName("null");
   EXPECT_EQ(written(named("Dialog")).rfind("new GuiControl(Dialog) {\r\n", 0), 0u);
   // A control below an unsavable one is not written.
   named("Dialog")->setFlag(SimObject::notSavable, true);
   // The flag is set on the parent and not on Inner, so the writer has to look up the chain of
   // parents before it writes anything.
   EXPECT_EQ(written(named("Inner")), "");
}

namespace
{
/// Notes the key, drag, release and wheel events it receives.
class InputLogCtrl : public GuiControl
{
public:
   // One text per event in order of arrival, so a single comparison checks which handlers ran, how
   // often and with what values.
   std::vector<std::string> log;
   // Returning true tells the caller that the event was used, and the test checks that this answer
   // comes back through the child.
   bool onKeyDown(const GuiInputEvent& event) override
   {
      log.push_back("keyDown " + std::to_string(event.keyCode));
      return true;
   }
   bool onKeyUp(const GuiInputEvent& event) override
   {
      log.push_back("keyUp " + std::to_string(event.keyCode));
      return true;
   }
   bool onMouseWheelUp(const GuiInputEvent&) override
   {
      log.push_back("wheelUp");
      return true;
   }
   void onMouseDragged(const GuiInputEvent& event) override { log.push_back("dragged " + describe(event)); }
   void onMouseUp(const GuiInputEvent& event) override { log.push_back("up " + describe(event)); }
   // Gives the point, the previous point and the click count, so a drag to 5,6 from 1,2 with three
   // taps reads "5,6 from 1,2 x3".
   static std::string describe(const GuiInputEvent& event)
   {
      return std::to_string(event.mousePoint.x) + "," + std::to_string(event.mousePoint.y) + " from " +
             std::to_string(event.prevMousePoint.x) + "," + std::to_string(event.prevMousePoint.y) + " x" +
             std::to_string(event.mouseClickCount);
   }
};
} // namespace

// Input a control has no handler for is turned into a simpler event or passed to the parent: a key
// repeat and a pad button press become a key press, a pad button release a key release, and a
// touch a drag or a mouse release.
TEST_F(GuiControlTest, RepeatsAndPadButtonsGoToTheKeyHandlersAndTouchesArriveAsMouseEvents)
{
   InputLogCtrl* parent = new InputLogCtrl();
   // Controls made with new have to be registered before they are added to a parent or woken.
   ASSERT_TRUE(parent->registerWithSim());
   GuiControl* child = new GuiControl();
   ASSERT_TRUE(child->registerWithSim());
   parent->addObject(child);
   // The parent's waking takes the visible child with it; the assertion below makes sure of that
   // before any input is sent.
   parent->awaken();
   ASSERT_TRUE(child->isAwake());

   // The child has no handlers of its own: repeats and pad buttons reach the parent's key handlers.
   GuiInputEvent key;
   // The code must arrive unchanged at the parent, whichever of the three events carried it.
   key.keyCode = 42;
   EXPECT_TRUE(child->onKeyRepeat(key));
   EXPECT_TRUE(child->onPadButtonDown(key));
   EXPECT_TRUE(child->onPadButtonUp(key));
   EXPECT_EQ(parent->log, (std::vector<std::string>{"keyDown 42", "keyDown 42", "keyUp 42"}));

   // The wheel goes to the parent, unless the control is hidden: then it is consumed there.
   parent->log.clear();
   EXPECT_TRUE(child->onMouseWheelUp(GuiInputEvent()));
   // A hidden control still reports the wheel event as used, but the parent does not hear of it:
   // the log holds one entry after two calls.
   child->setVisible(false);
   EXPECT_TRUE(child->onMouseWheelUp(GuiInputEvent()));
   EXPECT_EQ(parent->log, (std::vector<std::string>{"wheelUp"}));

   // Touches: the touch's point and taps, and for a move the second stored point.
   parent->log.clear();
   // The event object is left empty, because the points and the tap count go in as separate
   // arguments.
   ScreenTouchEvent touch;
   parent->touchMoveAsMouse(touch, Point2I(5, 6), Point2I(1, 2), 3);
   // A release ignores the second point: 1,2 is passed in, but the previous point in the mouse
   // event stays at 0,0. A release outside the control reaches the same onMouseUp handler as one
   // inside.
   parent->touchUpAsMouse(touch, Point2I(7, 8), Point2I(1, 2), 1);
   parent->touchUpOutsideAsMouse(touch, Point2I(9, 10), Point2I(1, 2), 2);
   EXPECT_EQ(parent->log, (std::vector<std::string>{"dragged 5,6 from 1,2 x3", "up 7,8 from 0,0 x1",
                                                    "up 9,10 from 0,0 x2"}));
   // The parent is a group that holds the child, so deleting it removes both.
   parent->deleteObject();
}

// Changing the sizing rules does no layout by itself; they are applied when the parent's extent
// next changes, using the difference between its old and new size.
TEST_F(GuiControlTest, SizingRulesSetInCodeApplyAtTheParentsNextResize)
{
   eval("new GuiControl(Outer) { extent = \"100 100\"; new GuiControl(Inner) { position = \"10 10\"; "
        "extent = \"20 10\"; }; };");
   GuiControl* inner = named("Inner");
   ASSERT_NE(inner, nullptr);
   // The horizontal rule lets the width grow with the parent; the vertical one keeps the distance
   // to the parent's bottom edge.
   inner->setSizing(horizResizeWidth, vertResizeTop);
   EXPECT_EQ(inner->getPosition(), Point2I(10, 10)) << "no layout follows the change itself";
   EXPECT_EQ(inner->getExtent(), Point2I(20, 10)) << "no layout follows the change itself";
   // The parent grows by 50 across and 30 down. The width goes from 20 to 70 while x stays at 10,
   // and y goes from 10 to 40 while the height stays at 10.
   named("Outer")->setExtent(Point2I(150, 130));
   EXPECT_EQ(inner->getPosition(), Point2I(10, 40));
   EXPECT_EQ(inner->getExtent(), Point2I(70, 10));
   named("Outer")->deleteObject();
}

namespace
{
/// A plain control whose resizes-children switch the test sets.
class ChildSizingTestControl : public GuiControl
{
public:
   // The switch is a member that derived classes can reach, so the test needs a class of its own
   // to set it. It is set in the constructor, before the control can have children.
   explicit ChildSizingTestControl(bool resizesChildren) { mResizesChildren = resizesChildren; }
};
} // namespace

// With the switch off, the parent takes its new size but the children's sizing rules are not
// applied. Both runs use the same children, so the switch is the one thing that differs.
TEST_F(GuiControlTest, AParentThatDoesNotResizeChildrenLeavesThemWhereTheyAre)
{
   // The parent grows by 50 across. With the switch on, Grows widens from 20 to 70 and Moves
   // shifts from x = 10 to 60; with it off, both keep their values.
   struct Case
   {
      bool resizesChildren;
      Point2I grownExtent, movedPosition;
   } cases[] = {
       {true, Point2I(70, 10), Point2I(60, 20)},
       {false, Point2I(20, 10), Point2I(10, 20)},
   };
   for (const Case& c : cases)
   {
      ChildSizingTestControl* parent = new ChildSizingTestControl(c.resizesChildren);
      ASSERT_TRUE(parent->registerWithSim());
      // The starting size is set before the children are added, so that this resize does not move
      // them.
      parent->setExtent(Point2I(100, 100));
      eval("new GuiControl(Grows) { horizSizing = \"width\"; position = \"10 0\"; extent = \"20 10\"; };"
           "new GuiControl(Moves) { horizSizing = \"left\"; position = \"10 20\"; extent = \"20 10\"; };");
      parent->addObject(named("Grows"));
      parent->addObject(named("Moves"));
      // The call reports a change because the parent's own extent changed, whether or not the
      // children followed.
      EXPECT_TRUE(parent->setExtent(Point2I(150, 100))) << c.resizesChildren;
      EXPECT_EQ(parent->getExtent(), Point2I(150, 100)) << c.resizesChildren;
      EXPECT_EQ(named("Grows")->getExtent(), c.grownExtent) << c.resizesChildren;
      EXPECT_EQ(named("Grows")->getPosition(), Point2I(10, 0)) << c.resizesChildren;
      EXPECT_EQ(named("Moves")->getPosition(), c.movedPosition) << c.resizesChildren;
      EXPECT_EQ(named("Moves")->getExtent(), Point2I(20, 10)) << c.resizesChildren;
      // The names Grows and Moves are used again in the next row, so the children must be gone
      // along with their parent.
      parent->deleteObject();
   }
}

// The vertical rules follow the parent's height as the horizontal ones follow its width.
TEST_F(GuiControlTest, VerticalSizingFollowsTheParentsHeight)
{
   // The parent starts at a height of 100. Centring rounds down and not toward zero: (41 - 20) / 2
   // gives 10 and (41 - 50) / 2 gives -5. "relative" scales position and height alike, by 150 /
   // 100. In the last row the height would shrink from 60 to 10, below the minimum of 40, and the
   // control keeps its 60 instead of being cut to 40.
   struct Case
   {
      const char* sizing;
      S32 y, h, minHeight, newParentHeight;
      S32 wantY, wantH;
   } cases[] = {
       {"height", 10, 20, 0, 150, 10, 70}, {"top", 10, 20, 0, 150, 60, 20},
       {"center", 10, 20, 0, 150, 65, 20}, {"center", 0, 20, 0, 41, 10, 20},
       {"center", 0, 50, 0, 41, -5, 50},   {"relative", 10, 30, 0, 150, 15, 45},
       {"bottom", 10, 20, 0, 150, 10, 20}, {"windowRelative", 10, 20, 0, 150, 10, 20},
       {"height", 10, 60, 40, 50, 10, 60},
   };
   for (const Case& c : cases)
   {
      // The starting position, extent and minimum are put into the creation statement, so they are
      // in place before the parent is resized.
      eval(("new GuiControl(Outer) { extent = \"100 100\"; new GuiControl(Inner) { vertSizing = \"" +
            std::string(c.sizing) + "\"; position = \"0 " + std::to_string(c.y) + "\"; extent = \"20 " +
            std::to_string(c.h) + "\"; minExtent = \"0 " + std::to_string(c.minHeight) + "\"; }; };")
               .c_str());
      // The width stays at 100, so a change in x or in the child's width would come from a
      // vertical rule acting on the wrong axis.
      named("Outer")->setExtent(Point2I(100, c.newParentHeight));
      EXPECT_EQ(named("Inner")->getPosition(), Point2I(0, c.wantY)) << c.sizing << " " << c.newParentHeight;
      EXPECT_EQ(named("Inner")->getExtent(), Point2I(20, c.wantH)) << c.sizing << " " << c.newParentHeight;
      // Each row creates Outer and Inner under the same names again.
      named("Outer")->deleteObject();
   }
}
