// The change set: edits recorded as script commands and compacted as they arrive, so that the set
// holds what is needed to redo the edits on a freshly loaded shape rather than a log of every step.
// Each new command scans the earlier ones from the newest; its rule either appends it or absorbs
// it into an earlier command.

#include "ts/tsShapeConstructor.h"

#include "console/simFieldDictionary.h"
#include "core/stream/stream.h"
#include "ts/tsShape.h"

#include <cstdlib>

namespace
{
// The table is indexed by CommandType, so its order must match the enum entry for entry: typeOf
// turns a position here straight into a type, and Invalid, which follows the last command, ends
// its loop.
const char* const kCommandNames[] = {
    "addNode",
    "removeNode",
    "renameNode",
    "setNodeTransform",
    "setNodeParent",
    "addMesh",
    "addPrimitive",
    "removeMesh",
    "setMeshSize",
    "setMeshType",
    "setMeshMaterial",
    "removeObject",
    "renameObject",
    "setObjectNode",
    "setBounds",
    "renameDetailLevel",
    "removeDetailLevel",
    "setDetailLevelSize",
    "addImposter",
    "removeImposter",
    "addCollisionDetail",
    "addSequence",
    "removeSequence",
    "renameSequence",
    "setSequenceCyclic",
    "setSequenceBlend",
    "setSequencePriority",
    "setSequenceGroundSpeed",
    "addTrigger",
    "removeTrigger",
};

// Names match without regard to case, so a chain of renames such as Foo to Bar to foo folds to no
// rename at all.
bool same(const String& a, const String& b)
{
   return a.equalsWithMode(b, String::IgnoreCase);
}

/// The base name of a mesh name ("Body64" gives "Body").
String meshBase(const String& name)
{
   S32 number = -1;
   return String::splitTrailingNumber(name.chars(), number);
}

/// The trailing number of a mesh name; -1 without one, as a mesh name without a number means.
S32 meshNumber(const String& name)
{
   S32 number = -1;
   String::splitTrailingNumber(name.chars(), number);
   return number;
}

// atof gives 0 for text that is no number, so "false" counts as off, while "1" and "true" count as
// the same value when two commands are compared.
bool flagOf(const String& text)
{
   return same(text, "true") || std::atof(text.chars()) != 0.0;
}

// These commands name their sequence in argv[0], so the sequence rules can match or rename them
// alike. RemoveSequence tests the trigger commands separately.
bool isProperty(ChangeSet::CommandType type)
{
   return type == ChangeSet::SetSequenceCyclic || type == ChangeSet::SetSequenceBlend ||
          type == ChangeSet::SetSequencePriority || type == ChangeSet::SetSequenceGroundSpeed;
}
} // namespace

// The command keeps only the interned pointer to its name. A name that is not in the table makes
// the type Invalid, and add drops such a command without a message.
ChangeSet::Command::Command(const char* commandName)
    : type(typeOf(commandName)), name(TSShape::internName(commandName))
{
}

void ChangeSet::Command::addArgs(const char* text)
{
   // addCollisionDetail has ten arguments and fills the array exactly, so a command with more
   // would need a larger MaxArgs to be replayed whole.
   if (argc < MaxArgs)
      argv[argc++] = text;
}

ChangeSet::CommandType ChangeSet::typeOf(const char* name)
{
   // A null name ends the loop before the first comparison and answers Invalid, so add drops a
   // default-constructed Command too.
   for (U32 i = 0; name && i < Invalid; i++)
      if (same(String(name), kCommandNames[i]))
         return CommandType(i);
   return Invalid;
}

// The command is taken by value because some rules rewrite it before it is stored. Inside a rule,
// a return means that it was absorbed or cancelled, while leaving the switch appends it; a break
// within a scan only ends the scan. Scans run from the newest entry down, so erasing entry i
// leaves the indexes still to be visited unchanged.
void ChangeSet::add(Command n)
{
   n.type = typeOf(n.name);
   if (n.type == Invalid)
      return;
   // An edit whose first argument has this prefix is not recorded. addSequence holds its new name
   // in argv[1], so that one is tested as well.
   if (n.argv[0].startsWithNoCase("__proxy__"))
      return;
   if (n.type == AddSequence && n.argv[1].startsWithNoCase("__proxy__"))
      return;

   Vector<Command>& set = mCommands;
   auto erase = [&set](S32 i) { set.erase(U32(i)); };
   // This is a reference into n, so assigning n.argv[0] changes it too. The rules that follow
   // renames backwards walk with a copy and store it at the end.
   const String& first = n.argv[0];

   switch (n.type)
   {
   case AddNode:
   case AddMesh:
   case AddPrimitive:
   case AddCollisionDetail:
      break;

   case RemoveNode:
   {
      // The walk carries the name the node had at that point of the history. With renameNode A to
      // B, then setNodeTransform B, removing B erases both and leaves a single removeNode A.
      String w = first;
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == RenameNode && same(e.argv[1], w))
         {
            w = e.argv[0];
            erase(i);
         }
         else if ((e.type == SetNodeTransform || e.type == SetNodeParent) && same(e.argv[0], w))
            erase(i);
         else if (e.type == AddNode && same(e.argv[0], w))
         {
            // The node exists only because of the set, so its add and its removal cancel and
            // neither is replayed.
            erase(i);
            return;
         }
      }
      // The renames followed back are gone from the set, so the replay meets the older name.
      n.argv[0] = w;
      break;
   }

   case RenameNode:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddNode && same(e.argv[0], first))
         {
            // A node the set itself adds is created under its new name at once, and no renameNode
            // is stored.
            e.argv[0] = n.argv[1];
            return;
         }
         if (e.type == RenameNode && same(e.argv[1], first))
         {
            // Renames are chained: A to B followed by B to C becomes A to C, and a chain that ends
            // at its first name is dropped.
            e.argv[1] = n.argv[1];
            if (same(e.argv[0], e.argv[1]))
               erase(i);
            return;
         }
         // The new name was freed by this earlier rename, so the new one must run after it. With X
         // to C, A to B, then C to A, folding into the first would give X to A while A is still
         // taken.
         if (e.type == RenameNode && same(e.argv[0], n.argv[1]))
            break;
      }
      break;

   case SetNodeTransform:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == SetNodeTransform && same(e.argv[0], first))
         {
            e = n;
            return;
         }
         if (e.type == AddNode && same(e.argv[0], first))
         {
            // setNodeTransform holds the transform and isWorld in argv[1] and argv[2], addNode
            // holds them one place later, after the parent. The count becomes 3 + 1 = 4.
            e.argv[2] = n.argv[1];
            e.argv[3] = n.argv[2];
            e.argc = n.argc + 1;
            return;
         }
      }
      break;

   case SetNodeParent:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if ((e.type == AddNode || e.type == SetNodeParent) && same(e.argv[0], first))
         {
            // Both commands keep the parent's name in argv[1], so one assignment serves either.
            e.argv[1] = n.argv[1];
            return;
         }
      }
      break;

   case RemoveMesh:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddMesh && same(e.argv[0], first))
         {
            erase(i);
            return;
         }
         // An addMesh whose source mesh has this name ends the scan, whatever shape it copies
         // from: the older edits of that mesh stay in front of the copy, and the removal is
         // appended behind it.
         if (e.type == AddMesh && same(e.argv[2], first))
            break;
         if (e.type == AddPrimitive && same(e.argv[0], first))
         {
            erase(i);
            return;
         }
         // Settings of a mesh that is about to go have no effect on the result. The scan goes on,
         // since the mesh's own add may still lie further back.
         if ((e.type == SetMeshSize || e.type == SetMeshType || e.type == SetMeshMaterial) &&
             same(e.argv[0], first))
            erase(i);
      }
      break;

   case SetMeshSize:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddMesh && same(e.argv[0], first))
         {
            e.argv[0] = n.argv[1];
            return;
         }
         if (e.type == SetMeshSize && e.argv[1] == first)
         {
            e.argv[1] = n.argv[1];
            if (e.argv[0] == e.argv[1])
               erase(i);
            return;
         }
         if (e.type == SetMeshSize && e.argv[0] == n.argv[1])
            break;
      }
      break;

   case SetMeshType:
   case SetMeshMaterial:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         // Older settings of this name lie before the mesh was added, so the new command must not
         // be folded into them; it is appended after the addMesh.
         if (e.type == AddMesh && same(e.argv[0], first))
            break;
         if (e.type == n.type && same(e.argv[0], first))
         {
            e.argv[1] = n.argv[1];
            return;
         }
      }
      break;

   case RemoveObject:
   {
      // No path through this rule drops the removal itself, because the object may hold meshes
      // that no recorded command added. Like the node rule, it follows renames back to the name
      // the replay will meet.
      String w = first;
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddMesh)
         {
            // An object's name is its meshes' base name, so removing Body erases the adds of
            // Body64 and Body32. A copy made from one of its meshes ends the scan instead, which
            // keeps the edits the copy depends on.
            if (same(meshBase(e.argv[0]), w))
               erase(i);
            else if (same(meshBase(e.argv[2]), w))
               break;
         }
         else if ((e.type == RemoveMesh || e.type == SetMeshSize || e.type == SetMeshType ||
                   e.type == SetMeshMaterial) &&
                  same(meshBase(e.argv[0]), w))
            erase(i);
         else if (e.type == RenameObject && same(e.argv[1], w))
         {
            w = e.argv[0];
            erase(i);
         }
         else if (e.type == SetObjectNode && same(e.argv[0], w))
            erase(i);
      }
      n.argv[0] = w;
      break;
   }

   case RenameObject:
   case RenameDetailLevel:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type != n.type)
            continue;
         // The chain rule is the one for nodes, but a rename of the other kind is passed over: an
         // object and a detail level may share a name without being related.
         if (same(e.argv[1], first))
         {
            e.argv[1] = n.argv[1];
            if (same(e.argv[0], e.argv[1]))
               erase(i);
            return;
         }
         if (same(e.argv[0], n.argv[1]))
            break;
      }
      break;

   case SetObjectNode:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == SetObjectNode && same(e.argv[0], first))
         {
            e.argv[1] = n.argv[1];
            return;
         }
      }
      break;

   case SetBounds:
      // The bounds are one value for the whole shape, so the older settings go and the new one is
      // appended at the end.
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
         if (set[i].type == SetBounds)
            erase(i);
      break;

   case RemoveDetailLevel:
   {
      const S32 size = S32(std::atoi(first.chars()));
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddMesh)
         {
            // The source is tested before the new name: with size 64, an addMesh that reads Body64
            // ends the scan even if the mesh it makes is also of size 64.
            if (meshNumber(e.argv[2]) == size)
               break;
            if (meshNumber(e.argv[0]) == size)
               erase(i);
         }
         else if ((e.type == AddPrimitive || e.type == RemoveMesh || e.type == SetMeshSize ||
                   e.type == SetMeshType || e.type == SetMeshMaterial) &&
                  meshNumber(e.argv[0]) == size)
            erase(i);
         else if ((e.type == AddImposter || e.type == AddCollisionDetail) &&
                  S32(std::atoi(e.argv[0].chars())) == size)
         {
            // The recorded command that made this level is erased and the removal is absorbed with
            // it.
            erase(i);
            return;
         }
      }
      break;
   }

   case SetDetailLevelSize:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == SetDetailLevelSize && e.argv[1] == first)
         {
            // 64 to 32 followed by 32 to 16 becomes 64 to 16; a chain back to 64 is erased.
            e.argv[1] = n.argv[1];
            if (e.argv[0] == e.argv[1])
               erase(i);
            return;
         }
         if (e.type == SetDetailLevelSize && e.argv[0] == n.argv[1])
            break;
         if (e.type == AddImposter && e.argv[0] == first)
         {
            // A recorded imposter is simply created at the new size.
            e.argv[0] = n.argv[1];
            return;
         }
      }
      break;

   case AddImposter:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         // addImposter also changes an imposter that is already there, so an earlier removal is
         // not needed.
         if (e.type == RemoveImposter)
            erase(i);
         else if (e.type == AddImposter)
         {
            // A resize can follow its imposter unfolded: after addImposter 64 and 32 to 16, a
            // change of 64 to 32 is appended, because 32 had to be freed first. The new imposter
            // takes the old one's place in the set, so that resize must go or it would refer to a
            // size the replay no longer has.
            for (U32 j = U32(i) + 1; j < set.size(); j++)
               if (set[j].type == SetDetailLevelSize && set[j].argv[0] == e.argv[0])
               {
                  set.erase(j);
                  break;
               }
            e = n;
            return;
         }
      }
      break;

   case RemoveImposter:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         if (set[i].type != AddImposter)
            continue;
         // The resize of this imposter goes with it. Entry j lies behind i, so i still points at
         // the imposter afterwards. The removal is appended in any case, as the shape file may
         // bring an imposter of its own.
         for (U32 j = U32(i) + 1; j < set.size(); j++)
            if (set[j].type == SetDetailLevelSize && set[j].argv[0] == set[i].argv[0])
            {
               set.erase(j);
               break;
            }
         erase(i);
      }
      break;

   case AddSequence:
      if (first.startsWithNoCase("__backup__"))
      {
         // The prefix is 10 characters long and the text after the last underscore is cut off:
         // "__backup__run_3" gives "run".
         const String rest = first.subString(10);
         const S32 underscore = rest.findChar('_', 0, String::FromEnd);
         const String b = underscore >= 0 ? rest.subString(0, underscore) : rest;
         for (S32 i = S32(set.size()) - 1; i >= 0; i--)
         {
            Command& e = set[i];
            // The original's properties were changed after the backup was made, so the backup has
            // to remain the source.
            if (isProperty(e.type) && same(e.argv[0], b))
               break;
            if (e.type == AddSequence && same(e.argv[1], first))
            {
               // Nothing recorded since the backup changed the original's properties, so the copy
               // reads from the original, and the backup may become removable when write cleans
               // up.
               n.argv[0] = b;
               break;
            }
         }
      }
      break;

   case RemoveSequence:
   {
      String w = first;
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddSequence && same(e.argv[1], w))
         {
            erase(i);
            return;
         }
         // Another sequence is copied from this one, so its add and earlier edits must stay; the
         // removal is appended after the copy.
         if (e.type == AddSequence && same(e.argv[0], w))
            break;
         if (e.type == RenameSequence && same(e.argv[1], w))
         {
            w = e.argv[0];
            erase(i);
         }
         else if ((isProperty(e.type) || e.type == AddTrigger || e.type == RemoveTrigger) &&
                  same(e.argv[0], w))
            erase(i);
      }
      n.argv[0] = w;
      break;
   }

   case RenameSequence:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         // A name freed by another rename ends the scan, as for nodes. The last test exempts the
         // rename being undone, so that A to B and then B to A can still cancel.
         if (e.type == RenameSequence && same(e.argv[0], n.argv[1]) && !same(e.argv[1], first))
            break;
         if ((e.type == AddSequence || e.type == RenameSequence) && same(e.argv[1], first))
         {
            e.argv[1] = n.argv[1];
            bool erased = false;
            if (e.type == RenameSequence && same(e.argv[0], e.argv[1]))
            {
               erase(i);
               erased = true;
            }
            // Property commands behind the changed entry still use the old name and are moved to
            // the new one. After an erase the next entry has slid down to i itself: with A to B,
            // cyclic B, then B to A, only cyclic A is left.
            for (U32 j = erased ? U32(i) : U32(i) + 1; j < set.size(); j++)
               if (isProperty(set[j].type) && same(set[j].argv[0], first))
                  set[j].argv[0] = n.argv[1];
            return;
         }
      }
      break;

   case SetSequenceCyclic:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddSequence && same(e.argv[1], first))
            break;
         // Cyclic commands are recorded only when the flag really changes, so an on and an off
         // cancel and both vanish.
         if (e.type == SetSequenceCyclic && same(e.argv[0], first) && flagOf(e.argv[1]) != flagOf(n.argv[1]))
         {
            erase(i);
            return;
         }
      }
      break;

   case SetSequenceBlend:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddSequence && same(e.argv[1], first))
            break;
         // Switching a blend on and off cancels only for the same reference sequence and frame;
         // otherwise both commands are kept in order.
         if (e.type == SetSequenceBlend && same(e.argv[0], first) && flagOf(e.argv[1]) != flagOf(n.argv[1]) &&
             same(e.argv[2], n.argv[2]) && std::atoi(e.argv[3].chars()) == std::atoi(n.argv[3].chars()))
         {
            erase(i);
            return;
         }
      }
      break;

   case SetSequencePriority:
   case SetSequenceGroundSpeed:
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddSequence && same(e.argv[1], first))
            break;
         if (e.type == n.type && same(e.argv[0], first))
         {
            // Only the last value counts. Ground speed has a second value, the rotation speed, in
            // argv[2].
            e.argv[1] = n.argv[1];
            if (n.type == SetSequenceGroundSpeed)
               e.argv[2] = n.argv[2];
            return;
         }
      }
      break;

   case AddTrigger:
   case RemoveTrigger:
   {
      const CommandType opposite = n.type == AddTrigger ? RemoveTrigger : AddTrigger;
      for (S32 i = S32(set.size()) - 1; i >= 0; i--)
      {
         Command& e = set[i];
         if (e.type == AddSequence && same(e.argv[1], first))
            break;
         // Adding and removing the same trigger cancel in either order, but only if keyframe and
         // state are both equal.
         if (e.type == opposite && same(e.argv[0], first) && e.argv[1] == n.argv[1] && e.argv[2] == n.argv[2])
         {
            erase(i);
            return;
         }
      }
      break;
   }

   default:
      break;
   }
   set.push_back(n);
}

void ChangeSet::write(const TSShape* shape, Stream& stream, const String& saveDirectory) const
{
   // The commands are added again to a scratch set, so the clean-up below can use the same rules
   // while mCommands stays as it is.
   ChangeSet output;
   for (const Command& command : mCommands)
      output.add(command);
   // For a backup sequence the set made, the removal erases its addSequence, unless another
   // sequence is copied from it; then the removal is written after the copy. Without a shape this
   // step is skipped.
   if (shape)
      for (U32 s = 0; s < shape->sequences().size(); s++)
      {
         const char* name = shape->sequenceName(S32(s));
         if (!String(name).startsWithNoCase("__backup__"))
            continue;
         Command remove("removeSequence");
         remove.addArgs(name);
         output.add(remove);
      }

   const U32 directoryLength = saveDirectory.byteLength();
   for (const Command& command : output.mCommands)
   {
      String line = String::formatted("   %%this.%s(", command.name);
      for (S32 a = 0; a < command.argc; a++)
      {
         String text = command.argv[a];
         // Paths below the save directory are written relative to it. With "game/shapes", 11
         // characters long, "game/shapes/run.dsq" is cut at 11 + 1, past the separator, and as a
         // first argument becomes "./run.dsq".
         if (directoryLength > 0 && text.byteLength() > directoryLength &&
             text.compareWithText(saveDirectory.chars(), directoryLength, String::IgnoreCase) == 0)
         {
            text = text.subString(directoryLength + 1);
            if (a == 0)
               text = String("./") + text;
         }
         // Arguments are script string literals; quotes and backslashes in them stay data.
         line += a == 0 ? "\"" : ", \"";
         line += escapedScriptText(text.chars());
         line += "\"";
      }
      line += ");\r\n";
      stream.writeBytes(line.byteLength(), line.chars());
   }
}
