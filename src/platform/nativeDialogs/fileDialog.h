#pragma once

// The file dialogs: choose a file to open, several files to open, a file name to save to, or a
// folder. Scripts configure a dialog through its fields and run it with "Execute", which leaves the
// choice in "fileName", or in "files" and "fileCount" when several files may be chosen.
//
// There is no native file dialog here: "Execute" asks the one answer provider (modalAnswers.h),
// which answers with the paths a script or test queued, checked as the dialog would check them,
// and otherwise as a user who cancels.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

/// The settings and the single result of one dialog.
struct FileDialogState
{
   U8 style = 0;
   StringTableEntry filters = "";
   StringTableEntry fileName = "";
   StringTableEntry defaultPath = "";
   StringTableEntry defaultFile = "";
   StringTableEntry title = "";
};

class FileDialog : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(FileDialog);

   enum Style : U8
   {
      StyleOpen = 0x01,
      StyleSave = 0x02,
      StyleOverwritePrompt = 0x04,
      StyleMustExist = 0x08,
      /// Effective only together with StyleOpen.
      StyleMultipleFiles = 0x10,
      StyleChangePath = 0x20,
      StyleChooseFolder = 0x40,
   };

   FileDialog();
   ~FileDialog() override;

   static void initPersistFields();

   /// Runs the dialog; true when the user accepted a choice. Calls "onFileDialogFinish" with "1"
   /// or "0" every time and leaves the working folder as it was.
   virtual bool Execute();

   const FileDialogState& state() const { return mData; }
   bool hasStyle(U8 bits) const { return (mData.style & bits) == bits; }
   void setStyle(U8 bits, bool on);

   /// Stores the full form of 'path' when it names an existing folder; "" is stored as it is.
   void setDefaultPath(const char* path);
   /// Stores the full form of 'path' without checking it; "" is stored as it is.
   void setDefaultFile(const char* path);

   /// The extension a chosen name without one gets: the first filter pattern's text after its
   /// first '.' ("Image Files|*.png;*.jpg" gives "png"); "" when no pattern has a '.'.
   static String defaultExtensionOf(const char* filters);
   /// The full form of a path as the path fields store it: '/' separators, no trailing '/' (the
   /// root stays "/"); "" when it cannot be made.
   static String fullPathOf(const char* path);

protected:
   /// The byte the style fields' console type formats; their values live in the style bits.
   bool mStyleFieldByte = false;
   FileDialogState mData;

private:
   /// Asks for the choice and checks it as the dialog would; false when nothing was accepted.
   bool chooseFiles(Vector<String>* chosen);
   /// Whether the checked choice fits the style; prints why not.
   bool acceptsChoice(const Vector<String>& chosen);
   void storeResult(const Vector<String>& chosen);
   /// The caption the dialog shows: the title, else the system's own for the kind of dialog.
   const char* caption() const;
};

class OpenFileDialog : public FileDialog
{
   typedef FileDialog Parent;

public:
   DECLARE_CONOBJECT(OpenFileDialog);
   OpenFileDialog();
   ~OpenFileDialog() override;
   static void initPersistFields();
};

class SaveFileDialog : public FileDialog
{
   typedef FileDialog Parent;

public:
   DECLARE_CONOBJECT(SaveFileDialog);
   SaveFileDialog();
   ~SaveFileDialog() override;
   static void initPersistFields();
};

class OpenFolderDialog : public OpenFileDialog
{
   typedef OpenFileDialog Parent;

public:
   DECLARE_CONOBJECT(OpenFolderDialog);
   OpenFolderDialog();
   ~OpenFolderDialog() override;
   static void initPersistFields();

   /// A file that the chosen folder must hold; "" for none.
   StringTableEntry mMustExistInDir = "";
};

ENGINE_EXPORT_FULL_DOCS(FileDialog);
ENGINE_EXPORT_FULL_DOCS(OpenFileDialog);
ENGINE_EXPORT_FULL_DOCS(SaveFileDialog);
ENGINE_EXPORT_FULL_DOCS(OpenFolderDialog);
