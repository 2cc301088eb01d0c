// The control's tree and lifecycle: creation arguments, registration, profiles, waking and
// sleeping, removal and the GUI-file writer.

#include "gui/core/guiControl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "console/simFieldDictionary.h"
#include "core/stream/stream.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/langTable.h"
#include "gui/utility/transition.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <cstring>

// Set by evaluateWithThisControl for the time its script runs and null again once it returns. The
// pointer owns nothing.
GuiControl* GuiControl::smThisControl = nullptr;

GuiControl::GuiControl()
{
   // Controls write only their declared fields; a named control links to its name's namespace even
   // before the namespace has a function.
   setFlag(saveDynamicFields, false);
   setForceLinkName(true);
   mTooltipRenderer = TooltipRenderer(this, &GuiControl::renderTooltip);
}

GuiControl::~GuiControl() = default;

// --- tree ------------------------------------------------------------------------------------------------

GuiControl* GuiControl::getParent() const
{
   // The group of a top control may be a plain SimGroup, such as the owning group onAdd puts it
   // in. The cast then gives null, which ends every walk up the parents.
   return dynamic_cast<GuiControl*>(getGroup());
}

GuiCanvas* GuiControl::getRoot() const
{
   const GuiControl* top = this;
   GuiControl* parent = getParent();
   // A control without a parent control has no root, and this holds for a canvas too: asked for
   // its own root, it answers null.
   if (!parent)
      return nullptr;
   while (parent)
   {
      top = parent;
      parent = parent->getParent();
   }
   // The topmost control need not be a canvas. A tree that is not attached to one also answers
   // null here.
   return dynamic_cast<GuiCanvas*>(const_cast<GuiControl*>(top));
}

GuiControl* GuiControl::childAt(U32 index) const
{
   // No type test is needed, because addObject lets nothing but controls into the list.
   return static_cast<GuiControl*>(at(index));
}

bool GuiControl::acceptsChild(SimObject* object)
{
   return dynamic_cast<GuiControl*>(object) != nullptr;
}

namespace
{
/// Levels of controls from 'control' down to its deepest descendant, itself counted; once the
/// count passes 'budget' the walk stops and answers budget + 1. Every tree is built by checked adds,
/// so the walk never recurses deeper than the limit.
U32 levelsDown(const GuiControl* control, U32 budget)
{
   // A control counts as one level by itself, so with no budget left the answer is already budget
   // + 1 and the children need no visit.
   if (budget == 0)
      return 1;
   U32 deepest = 0;
   for (U32 i = 0; i < control->size(); i++)
      if (const GuiControl* child = dynamic_cast<const GuiControl*>(control->at(i)))
      {
         deepest = std::max(deepest, levelsDown(child, budget - 1));
         // For a chain of three controls and a budget of 2, the last one answers 1 at budget 0,
         // the middle one 2 at budget 1, and the top one 3, which is budget + 1.
         if (deepest + 1 > budget)
            return budget + 1;
      }
   return deepest + 1;
}
} // namespace

void GuiControl::addObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   if (!child || object->getGroup() == this)
      return;
   // Waking, drawing, input and deletion walk the tree by recursion: a tree deeper than the limit
   // is refused before it could run the stack out.
   U32 levelsUp = 0;
   // Counts this control and its parents, stopping at MaxTreeDepth + 1 at the latest.
   for (const GuiControl* walk = this; walk && levelsUp <= MaxTreeDepth; walk = walk->getParent())
      levelsUp++;
   // The subtraction is unsigned and would wrap if levelsUp had reached 1001, hence the test
   // first. With levelsUp at 998 the budget is 2: a child tree of two levels makes 1000 and is
   // taken, while one of three makes 1001 and is refused.
   const U32 budget = levelsUp >= MaxTreeDepth ? 0 : MaxTreeDepth - levelsUp;
   const U32 levels = levelsUp + levelsDown(child, budget);
   if (levels > MaxTreeDepth)
   {
      Con::errorPrintf(
          "GuiControl::addObject - %s (%s) not added to %s: the tree would be more than %u controls "
          "deep",
          child->getName() ? child->getName() : child->getIdString(), child->getClassName(),
          getName() ? getName() : getIdString(), MaxTreeDepth);
      return;
   }
   // Adding and waking can run code that deletes the child or moves it elsewhere. The weak pointer
   // is therefore tested, and the group compared, after each of those steps before the child is
   // used again.
   SimObjectPtr<GuiControl> alive(child);
   Parent::addObject(object);
   if (!alive || child->getGroup() != this)
      return;
   // A child joining an awake tree has to wake at once, since this control's own awaken has
   // already run. onChildAdded follows, so it sees the child in its awake state.
   if (mAwake)
      child->awaken();
   if (alive && child->getGroup() == this)
      onChildAdded(child);
}

void GuiControl::dropObject(SimObject* object)
{
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   // The child sleeps while it is still in the tree: onSleep needs getRoot to reach the canvas and
   // release the mouse, and that path is gone once the parent has dropped it.
   if (child && child->getGroup() == this && mAwake && child->mAwake)
      child->sleep();
   // The group is compared again because the sleep callbacks may have moved the child in the
   // meantime.
   if (child && child->getGroup() == this)
      onChildRemoved(child);
   Parent::dropObject(object);
}

bool GuiControl::controlIsChild(GuiControl* child)
{
   // Searches all depths, and the control itself does not count as its own child.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* control = dynamic_cast<GuiControl*>(at(i));
      if (control == child || (control && control->controlIsChild(child)))
         return true;
   }
   return false;
}

namespace
{
/// A point moved by the positions of a control and its parents, summed in 64 bits (positions at
/// the integer limits must not wrap a point to the far side) and held to the integer range.
Point2I movedByPositions(const GuiControl* control, const Point2I& point, S64 sign)
{
   S64 x = point.x, y = point.y;
   // The walk starts with the control itself, so the local point (0, 0) maps to its own top left
   // corner. With positions 100 and 50 on the way up, local x 10 becomes global 160, and a sign of
   // -1 turns 160 back into 10.
   for (const GuiControl* walk = control; walk; walk = walk->getParent())
   {
      x += sign * walk->getPosition().x;
      y += sign * walk->getPosition().y;
   }
   // Holding the value to the range just once, after the last step, keeps the result exact when a
   // large position is cancelled by one further up.
   return Point2I(S32(std::clamp<S64>(x, S32_MIN, S32_MAX)), S32(std::clamp<S64>(y, S32_MIN, S32_MAX)));
}
} // namespace

Point2I GuiControl::toGlobalPoint(const Point2I& point) const
{
   return movedByPositions(this, point, 1);
}

Point2I GuiControl::toLocalPoint(const Point2I& point) const
{
   return movedByPositions(this, point, -1);
}

void GuiControl::notifySiblings(S32 message)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   for (U32 i = 0; i < parent->size(); i++)
      if (GuiControl* sibling = dynamic_cast<GuiControl*>(parent->at(i)); sibling && sibling != this)
         sibling->onSiblingMessage(this, message);
}

LangTable* GuiControl::getLangTable()
{
   // The nearest control that has a table or can find one by name wins. A name that finds no table
   // does not end the search; the walk goes on to the parent.
   for (GuiControl* walk = this; walk; walk = walk->getParent())
   {
      if (walk->mLangTable)
         return walk->mLangTable;
      if (walk->mLangTableName && *walk->mLangTableName)
      {
         // The table is cached on the control that carries the name, not on the one that asked, so
         // all controls below it share the lookup. onWake empties the cache.
         walk->mLangTable.assign(LangTable::langTableForMod(walk->mLangTableName));
         if (walk->mLangTable)
            return walk->mLangTable;
      }
   }
   return nullptr;
}

const char* GuiControl::getLocalizedString(S32 index)
{
   LangTable* table = getLangTable();
   return table ? table->getString(U32(index)) : nullptr;
}

// --- variables and commands ----------------------------------------------------------------------------

const char* GuiControl::getVariable()
{
   // Null means that no variable is bound, which a caller can tell apart from a variable holding
   // an empty text. The numeric readers answer 0 in that case.
   return mConsoleVariable && *mConsoleVariable ? Con::readVariable(mConsoleVariable) : nullptr;
}

S32 GuiControl::getIntVariable()
{
   return mConsoleVariable && *mConsoleVariable ? Con::readIntVariable(mConsoleVariable, 0) : 0;
}

F32 GuiControl::getFloatVariable()
{
   return mConsoleVariable && *mConsoleVariable ? Con::readFloatVariable(mConsoleVariable, 0.0f) : 0.0f;
}

void GuiControl::setVariable(const char* value)
{
   if (mConsoleVariable && *mConsoleVariable)
      Con::writeVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
   if (mConsoleVariable && *mConsoleVariable)
      Con::writeIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
   if (mConsoleVariable && *mConsoleVariable)
      Con::writeFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::evaluateWithThisControl(const char* script)
{
   smThisControl = this;
   const char* result = Con::evaluateScript(script);
   smThisControl = nullptr;
   return result;
}

const char* GuiControl::runCommand()
{
   // A copy: the command may replace the control's command while it runs.
   return mConsoleCommand.hasNoChars() ? "" : evaluateWithThisControl(String(mConsoleCommand).chars());
}

const char* GuiControl::runAltCommand()
{
   return mAltConsoleCommand.hasNoChars() ? "" : evaluateWithThisControl(String(mAltConsoleCommand).chars());
}

// --- registration ----------------------------------------------------------------------------------------

bool GuiControl::processArguments(S32 argc, const char** argv)
{
   // The single argument is the internal name of the owning group, the second name in the header
   // that write produces. With any other count the group stays unset and onAdd picks the GUI
   // group.
   if (argc != 1)
      return true;
   StringTableEntry name = gInternTable->intern(argv[0]);
   SimGroup* guiGroup = Sim::getGuiGroup();
   SimGroup* group = dynamic_cast<SimGroup*>(guiGroup->findByInternalName(name, false));
   if (!group)
   {
      group = new SimGroup();
      // The new group must be registered before it is named and added. If registration fails it is
      // still owned here, so it is deleted.
      if (!group->registerWithSim())
      {
         delete group;
         return false;
      }
      group->assignInternalName(name);
      guiGroup->addObject(group);
   }
   mOwningGroup = group;
   return true;
}

bool GuiControl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The test is for the exact class name, so derived classes do not become containers here.
   if (std::strcmp(getClassName(), "GuiControl") == 0)
      mIsContainer = true;
   if (!mOwningGroup)
      mOwningGroup = Sim::getGuiGroup();
   // This gives the control its first home. Adding it to a parent control later moves it out of
   // the group, but mOwningGroup keeps pointing there, and write uses it.
   mOwningGroup->addObject(this);

   if (!mProfile)
   {
      // The first "Ctrl" of the class name becomes "Profile", or "Profile" is appended.
      String profileName = getClassName();
      const S32 ctrl = profileName.findText("Ctrl");
      if (!profileName.hasNoChars())
      {
         // "GuiButtonCtrl" gives "GuiButtonProfile". "GuiControl" does not contain "Ctrl", so it
         // gives "GuiControlProfile".
         if (ctrl >= 0)
            profileName.replaceRange(U32(ctrl), 4, "Profile");
         else
            profileName += "Profile";
      }
      GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>(profileName.chars());
      if (!profile)
         profile = Sim::lookupObjectOf<GuiControlProfile>("GuiDefaultProfile");
      AssertISV(profile,
                "GuiControl::onAdd() unable to find specified profile and GuiDefaultProfile does not "
                "exist!");
      // The setter is used instead of a plain assignment because it also takes the use count and
      // the deletion watch, which releaseProfileSlot later gives back.
      setProfile(profile);
   }
   if (!mTooltipProfile)
   {
      GuiControlProfile* tooltip = Sim::lookupObjectOf<GuiControlProfile>("GuiTooltipProfile");
      AssertISV(tooltip, "GuiControl::onAdd() unable to find specified tooltip profile and GuiTooltipProfile "
                         "does not exist!");
      setTooltipProfile(tooltip);
   }

   // Without a graphics device the state block reference stays empty and the control is still
   // registered.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(false, false);
      mStateBlock = device->stateBlockFor(desc);
   }
   // Raised last, so that the script finds the group and both profiles in place.
   raiseOnAdd();
   return true;
}

void GuiControl::onRemove()
{
   SimObjectHold hold(this);
   // Sleeping comes before the profiles are released: onSleep gives back the load counts through
   // the slots, and with mAwake cleared releaseProfileSlot then gives back the use counts alone.
   if (mAwake)
      sleep();
   raiseOnRemove();
   releaseProfileSlot(mProfile);
   releaseProfileSlot(mTooltipProfile);
   clearFirstResponder();
   Parent::onRemove();
}

void GuiControl::onGroupRemove()
{
   // Focus is let go before the control leaves its group, while getRoot can still reach the
   // canvas.
   GuiControl* focus = mFirstResponder;
   if (!focus)
      if (GuiCanvas* root = getRoot())
      {
         GuiControl* rootFocus = root->getFirstResponder();
         // The canvas may hold its focus in this subtree without this control having recorded it.
         // Focus elsewhere in the canvas is left alone.
         if (rootFocus && (rootFocus == this || controlIsChild(rootFocus)))
            focus = rootFocus;
      }
   if (focus)
      focus->clearFirstResponder();
   if (mAwake)
      sleep();
   Parent::onGroupRemove();
}

void GuiControl::inspectPostApply()
{
   if (!mAwake || dynamic_cast<GuiCanvas*>(this))
      return;
   // onSleep and onWake are called directly, so this control alone restarts with the edited fields
   // and its children stay awake. Both are virtual and an override may change the container flag,
   // so the edited value is put back afterwards.
   const bool container = mIsContainer;
   onSleep();
   onWake();
   mIsContainer = container;
}

// --- waking and sleeping ---------------------------------------------------------------------------------

void GuiControl::awaken()
{
   if (mAwake)
      return;
   SimObjectHold hold(this);
   // Children by index, counted afresh: a child's onWake may change the list.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      // Children wake before their parent, and hidden ones are left asleep.
      if (child && child->mVisible && !child->mAwake)
         child->awaken();
      if (isDeleted())
         return;
   }
   // The base onWake always answers true, so a failure can come only from an override.
   if (!onWake())
   {
      Con::errorPrintf("GuiControl::awaken: failed onWake for obj: %i:%s (%s)", S32(getId()), getClassName(),
                       getName() ? getName() : "");
      mAwake = false;
   }
}

void GuiControl::sleep()
{
   if (!mAwake)
      return;
   SimObjectHold hold(this);
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      // Children sleep first, while this control is still awake.
      if (child && child->mAwake)
         child->sleep();
   }
   // Tested again because a child's sleep callbacks may already have put this control to sleep,
   // and its counts must not be given back twice.
   if (mAwake)
      onSleep();
}

bool GuiControl::onWake()
{
   if (mAwake)
      return true;
   mLangTable.assign(nullptr);
   // Set before the callbacks, so that a nested call to wake this control returns at once and does
   // not count the profiles twice.
   mAwake = true;
   GuiControl* parent = getParent();
   // The layer is inherited from a parent control but not from the canvas, so a control placed
   // directly on the canvas keeps its own.
   if (parent && parent != static_cast<GuiControl*>(getRoot()))
      mLayer = parent->mLayer;
   // A first responder that is already set is kept; otherwise the first tab stop is chosen.
   if (!mFirstResponder)
      mFirstResponder = firstTabStop();
   // Each slot takes its own load count, even when both hold the same profile. onSleep and
   // releaseProfileSlot give them back slot by slot.
   if (mProfile)
      mProfile->incLoadCount();
   if (mTooltipProfile)
      mTooltipProfile->incLoadCount();

   mWakeTime = S32(Sim::currentTime());
   // A control with a transition of its own starts later for each parent that has one. Parents
   // with offsets of 2 and 3 frames add 64 and 96, so the start lies 160 after the current time. A
   // parent that never transitions adds nothing, but the walk continues above it.
   if (!mNeverTransition && currentTransition())
      for (GuiControl* walk = parent; walk; walk = walk->getParent())
         if (!walk->mNeverTransition)
            if (Transition* transition = walk->currentTransition())
               mWakeTime += transition->childOffsetFrames() * 32;
   raiseOnWake();
   return true;
}

void GuiControl::onSleep()
{
   if (!mAwake)
      return;
   SimObjectHold hold(this);
   // Focus and the mouse lock are given up before the script callback and before mAwake is
   // cleared.
   clearFirstResponder();
   if (GuiCanvas* root = getRoot())
      root->unlockMouse(this);
   raiseOnSleep();
   if (mProfile)
      mProfile->decLoadCount();
   if (mTooltipProfile)
      mTooltipProfile->decLoadCount();
   mAwake = false;
}

// --- profiles --------------------------------------------------------------------------------------------

void GuiControl::releaseProfileSlot(GuiControlProfile*& slot)
{
   GuiControlProfile* old = slot;
   if (!old)
      return;
   // The slot is emptied before the test below, which must see only what the other slot holds. If
   // both held this profile, the first release keeps the watch and the second removes it.
   slot = nullptr;
   old->decUseCount();
   if (mAwake)
      old->decLoadCount();
   // The other slot may hold the same profile and its watch.
   if (mProfile != old && mTooltipProfile != old)
      removeDeletionWatch(this, old);
}

bool GuiControl::assignProfileSlot(GuiControlProfile*& slot, GuiControlProfile* profile)
{
   // False tells replaceProfile that nothing changed, so setting the same profile again does not
   // restart the control.
   if (slot == profile)
      return false;
   releaseProfileSlot(slot);
   slot = profile;
   if (!profile)
      return true;
   profile->incUseCount();
   if (mAwake)
      profile->incLoadCount();
   // If the other slot already holds this profile, its watch is in place and a second one would
   // not be matched by the single removal.
   if (!(mProfile == profile && mTooltipProfile == profile))
      addDeletionWatch(this, profile);
   return true;
}

void GuiControl::replaceProfile(GuiControlProfile*& slot, GuiControlProfile* profile)
{
   // Read before the slot changes. A control that is awake without a profile has nothing to
   // restart and simply takes the new one.
   const bool hadProfile = slot != nullptr;
   if (!assignProfileSlot(slot, profile))
      return;
   // An awake control that had a profile sleeps and wakes again with the new one.
   if (mAwake && hadProfile)
   {
      SimObjectHold hold(this);
      // The load count has already moved to the new profile, so it goes from 1 to 0 in sleep and
      // back to 1 in awaken, and the books stay even.
      sleep();
      // The sleep callbacks may have deleted the control, and during shutdown it stays asleep.
      if (!Sim::isShuttingDown() && !isDeleted())
         awaken();
   }
}

void GuiControl::setProfile(GuiControlProfile* profile)
{
   replaceProfile(mProfile, profile);
}

void GuiControl::setTooltipProfile(GuiControlProfile* profile)
{
   replaceProfile(mTooltipProfile, profile);
}

void GuiControl::onWatchedObjectDeleted(SimObject* object)
{
   GuiControlProfile* defaultProfile = Sim::lookupObjectOf<GuiControlProfile>("GuiDefaultProfile");
   // The default profile cannot stand in for itself: when it is the one being deleted, the slots
   // become null.
   GuiControlProfile* replacement = object == defaultProfile ? nullptr : defaultProfile;
   if (object == mProfile)
      setProfile(replacement);
   if (object == mTooltipProfile)
      setTooltipProfile(replacement);
   Parent::onWatchedObjectDeleted(object);
}

// --- transitions -----------------------------------------------------------------------------------------

void GuiControl::setTransition(Transition* transition)
{
   mTransition.assign(transition);
}

void GuiControl::setOutTransition(Transition* transition)
{
   mOutTransition.assign(transition);
}

void GuiControl::setNormalTransition(Transition* transition)
{
   mNormalTransition.assign(transition);
}

Transition* GuiControl::currentTransition() const
{
   // The never flag wins over the state. In any state other than out or normal the in transition
   // answers.
   if (mNeverTransition)
      return nullptr;
   if (mTransitionState == TransitionOut)
      return mOutTransition;
   if (mTransitionState == TransitionNormal)
      return mNormalTransition;
   return mTransition;
}

namespace
{
template<class F> void forSubtree(GuiControl* control, F&& visit)
{
   // The control comes before its children, and hidden or sleeping controls are visited as well.
   visit(control);
   for (U32 i = 0; i < control->size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(control->at(i)))
         forSubtree(child, visit);
}
} // namespace

void GuiControl::setTransIn()
{
   forSubtree(this, [](GuiControl* control) { control->mTransitionState = TransitionIn; });
}

void GuiControl::setTransNormal()
{
   forSubtree(this, [](GuiControl* control) { control->mTransitionState = TransitionNormal; });
}

void GuiControl::setTransOut()
{
   // The time is read once, so the whole subtree starts its out transition at the same moment.
   // Setting the in or normal state leaves the wake times alone.
   const S32 now = S32(Sim::currentTime());
   forSubtree(this,
              [now](GuiControl* control)
              {
                 control->mTransitionState = TransitionOut;
                 control->mWakeTime = now;
              });
}

// Restarts the clock of this control and its direct children; deeper controls keep theirs. A child
// offset of 4 frames starts the children 128 later than this control.
void GuiControl::poke()
{
   const S32 now = S32(Sim::currentTime());
   mWakeTime = now;
   S32 offset = 0;
   if (!mNeverTransition)
      if (Transition* transition = currentTransition())
         offset = transition->childOffsetFrames() * 32;
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->mWakeTime = now + offset;
}

// --- GUI files -------------------------------------------------------------------------------------------

bool GuiControl::shouldWrite(U32 flags) const
{
   // The order matters: IgnoreCanSave overrides everything, the high bit limits the test to this
   // control's own flag, and without either a notSavable parent also keeps the control out.
   if (flags & IgnoreCanSave)
      return true;
   if (flags & 0x80000000u)
      return !isFlagSet(notSavable);
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      if (walk->isFlagSet(notSavable))
         return false;
   return true;
}

void GuiControl::write(Stream& stream, U32 indent, U32 flags)
{
   if (!shouldWrite(flags))
      return;
   StringTableEntry groupName = mOwningGroup ? mOwningGroup->getInternalName() : nullptr;
   // The owning group's internal name is written as it is, so only an identifier may go there.
   const bool withGroup = groupName && *groupName && groupName != gInternTable->intern("null") && getName() &&
                          Sim::isValidObjectName(groupName);
   if (!withGroup)
   {
      Parent::write(stream, indent, flags);
      return;
   }
   if ((flags & SelectedOnly) && !isSelected())
   {
      // An unselected control leaves no block of its own, so its children are written at the same
      // indent, and selected ones further down are still reached.
      for (U32 i = 0; i < size(); i++)
         at(i)->write(stream, indent, flags);
      return;
   }
   // A control OkButton in the group Dialogs starts with "new GuiButtonCtrl(OkButton,Dialogs) {".
   // When the file is run, processArguments finds or makes the group from that argument.
   const String header = String::formatted("new %s(%s,%s) {\r\n", getClassName(),
                                           declaredNameText(getName()).chars(), groupName);
   writeIndented(stream, indent, header.chars());
   writeFieldLines(stream, indent + 1);
   if (!empty())
   {
      writeIndented(stream, 0, "\r\n");
      // Each child goes through its own write, which tests the flags again and may leave it out.
      for (U32 i = 0; i < size(); i++)
         at(i)->write(stream, indent + 1, flags);
   }
   writeIndented(stream, indent, "};\r\n");
}
