/*
 * Runs file and folder dialogs whose answers come from ModalAnswers, checks each answer against
 * the dialog's style bits and leaves accepted paths on the object for scripts. The constructors
 * and setters prepare mData. Execute then passes the answer through chooseFiles, which makes the
 * paths absolute, and acceptsChoice, which may turn them down, to storeResult. A refused choice
 * stores nothing.
 */
#include "platform/nativeDialogs/fileDialog.h"

#include "console/consoleCalls.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <cstdio>
#include <cstring>

namespace
{
/// Room for the longest path this system hands out.
const U32 PathBufferSize = 4096;

// mData keeps bare pointers, so text built in a local String has to be interned before it is
// stored there.
StringTableEntry intern(const char* text)
{
   return gInternTable->intern(text);
}

String withSlashes(const char* path)
{
   String text(path);
   text.replaceChar('\\', '/');
   return text;
}

/// Whether the last component of the path has an extension.
bool hasExtension(const String& path)
{
   // Looks past the last slash so that a dot in a folder name does not count: "/a.b/level" has no
   // extension, while ".prefs" counts as having one.
   const char* name = std::strrchr(path.chars(), '/');
   return std::strchr(name ? name + 1 : path.chars(), '.') != nullptr;
}

/// A default extension that can be appended to a name: one without wildcards.
bool isAppendable(const String& extension)
{
   return extension.byteLength() > 0 && !std::strpbrk(extension.chars(), "*?");
}
} // namespace

FileDialog::FileDialog()
{
   // The remembered folder is taken only while it still exists; otherwise the dialog starts in the
   // current directory.
   const char* lastPath = Con::readVariable("Tools::FileDialogs::LastFilePath");
   if (lastPath[0] && Platform::isDirectory(lastPath))
      mData.defaultPath = intern(lastPath);
   else
      mData.defaultPath = Platform::currentDirectory();
   mData.style = StyleOpen | StyleMustExist;
}

FileDialog::~FileDialog() = default;

OpenFileDialog::OpenFileDialog()
{
   mData.style = StyleOpen | StyleMustExist;
}

OpenFileDialog::~OpenFileDialog() = default;

SaveFileDialog::SaveFileDialog()
{
   // Replaces the base constructor's whole style, so StyleMustExist is gone and a new file can be
   // named.
   mData.style = StyleSave | StyleOverwritePrompt;
}

SaveFileDialog::~SaveFileDialog() = default;

OpenFolderDialog::OpenFolderDialog()
{
   mData.style = StyleOpen | StyleOverwritePrompt | StyleChooseFolder;
}

OpenFolderDialog::~OpenFolderDialog() = default;

void FileDialog::setStyle(U8 bits, bool on)
{
   mData.style = on ? U8(mData.style | bits) : U8(mData.style & ~bits);
}

String FileDialog::fullPathOf(const char* path)
{
   char full[PathBufferSize];
   Platform::expandToFullPath(withSlashes(path).chars(), full, sizeof(full), Platform::currentDirectory());
   size_t length = std::strlen(full);
   // Drops one trailing slash, "/game/art/" becoming "/game/art"; the length test keeps the root
   // "/" intact.
   if (length > 1 && full[length - 1] == '/')
      full[length - 1] = '\0';
   return String(full);
}

void FileDialog::setDefaultPath(const char* path)
{
   if (!path[0])
   {
      mData.defaultPath = "";
      return;
   }
   String full = fullPathOf(path);
   // A path that is no existing folder leaves the earlier default in place. An empty one, handled
   // above, clears it, and chooseFiles then falls back to the current directory.
   if (Platform::isDirectory(full.chars()))
      mData.defaultPath = intern(full.chars());
}

void FileDialog::setDefaultFile(const char* path)
{
   mData.defaultFile = path[0] ? intern(fullPathOf(path).chars()) : "";
}

// Gives the extension of the first pattern, without its dot: "Images|*.png;*.jpg|All|*.*" yields
// "png". "All|*.*" yields "*", which isAppendable later rejects.
String FileDialog::defaultExtensionOf(const char* filters)
{
   // The list alternates descriptions and patterns: the first pattern follows the first '|'.
   const char* pattern = std::strchr(filters, '|');
   if (!pattern)
      return String();
   pattern++;
   const char* end = pattern + std::strcspn(pattern, "|");
   // The search stops at the pattern's end, so "All|*|Images|*.png" yields nothing rather than
   // "png" from the later pattern.
   const char* dot = static_cast<const char*>(std::memchr(pattern, '.', size_t(end - pattern)));
   if (!dot)
      return String();
   const char* start = dot + 1;
   size_t length = std::strcspn(start, ";| \t\r\n");
   return String(start, U32(length));
}

const char* FileDialog::caption() const
{
   if (mData.title && mData.title[0])
      return mData.title;
   return hasStyle(StyleOpen) ? "Open" : "Save As";
}

bool FileDialog::chooseFiles(Vector<String>* chosen)
{
   const char* folder = mData.defaultPath[0] ? mData.defaultPath : Platform::currentDirectory();
   Vector<String> answered;
   if (!ModalAnswers::chooseFiles(caption(), folder, &answered))
      return false;
   // A save dialog completes a name typed without an extension.
   String extension = hasStyle(StyleOpen) ? String() : defaultExtensionOf(mData.filters);
   for (const String& answer : answered)
   {
      char full[PathBufferSize];
      // Relative answers are resolved against the dialog's folder, not the current directory.
      Platform::expandToFullPath(withSlashes(answer.chars()).chars(), full, sizeof(full), folder);
      String name(full);
      if (isAppendable(extension) && !hasStyle(StyleChooseFolder) && !hasExtension(name))
         name += String(".") + extension;
      chosen->push_back(name);
   }
   return acceptsChoice(*chosen);
}

// Expects at least one path, since the folder and save checks read the first entry.
bool FileDialog::acceptsChoice(const Vector<String>& chosen)
{
   if (chosen.size() > 1 && !hasStyle(StyleOpen | StyleMultipleFiles))
   {
      Con::warnPrintf("FileDialog::Execute - %u files chosen in a dialog that takes one", chosen.size());
      return false;
   }
   if (hasStyle(StyleChooseFolder))
   {
      // The folder style can be set on another dialog type; the cast then gives null and no
      // particular file is required inside the folder.
      const OpenFolderDialog* folderDialog = dynamic_cast<const OpenFolderDialog*>(this);
      const char* required = folderDialog ? folderDialog->mMustExistInDir : "";
      String requiredPath = chosen[0] + "/" + required;
      if (!Platform::isDirectory(chosen[0].chars()) ||
          (required[0] && !Platform::pathIsFile(requiredPath.chars())))
      {
         Con::warnPrintf("FileDialog::Execute - \"%s\" is not a folder that can be chosen",
                         chosen[0].chars());
         return false;
      }
      return true;
   }
   for (const String& name : chosen)
   {
      if (hasStyle(StyleMustExist) && !Platform::pathIsFile(name.chars()))
      {
         Con::warnPrintf("FileDialog::Execute - \"%s\" does not exist", name.chars());
         return false;
      }
   }
   // An open style rules out the overwrite question, even when StyleOverwritePrompt is set.
   bool saveDialog = !hasStyle(StyleOpen) && hasStyle(StyleSave);
   if (saveDialog && hasStyle(StyleOverwritePrompt) && Platform::pathIsFile(chosen[0].chars()))
   {
      static const S32 yesNo[] = {ModalAnswers::Yes, ModalAnswers::No, 0};
      String question = chosen[0] + " already exists.\nDo you want to replace it?";
      return ModalAnswers::ask("Confirm Save As", question.chars(), yesNo, ModalAnswers::No) ==
             ModalAnswers::Yes;
   }
   return true;
}

void FileDialog::storeResult(const Vector<String>& chosen)
{
   // A single result goes to fileName; otherwise the paths become "files" entries indexed from 0,
   // with "fileCount" telling how many belong to this run.
   if (hasStyle(StyleChooseFolder) || (chosen.size() == 1 && !hasStyle(StyleOpen | StyleMultipleFiles)))
   {
      mData.fileName = intern(chosen[0].chars());
      return;
   }
   StringTableEntry files = intern("files");
   for (U32 i = 0; i < chosen.size(); i++)
   {
      char index[16];
      std::snprintf(index, sizeof(index), "%u", i);
      storeFieldValue(files, index, chosen[i].chars());
   }
   char count[16];
   std::snprintf(count, sizeof(count), "%u", chosen.size());
   storeFieldValue(intern("fileCount"), nullptr, count);
}

bool FileDialog::Execute()
{
   StringTableEntry workingFolder = Platform::currentDirectory();
   Vector<String> chosen;
   bool accepted;
   {
      // The inner block ends the modal scope before the results are stored and the script callback
      // runs.
      ModalAnswers::ModalLoopScope modal;
      accepted = hasStyle(StyleOpen) || hasStyle(StyleSave) ? chooseFiles(&chosen) : false;
   }
   // Restores the folder saved on entry, so a change made during the modal part does not reach the
   // callback.
   Platform::setCurrentDirectory(workingFolder);
   if (accepted)
      storeResult(chosen);
   // Comes after storeResult so the script can read the chosen paths. An unregistered dialog gets
   // no callback, and its caller relies on the return value.
   if (isProperlyAdded())
      Con::executeMethod1(this, "onFileDialogFinish", accepted ? "1" : "0");
   return accepted;
}
