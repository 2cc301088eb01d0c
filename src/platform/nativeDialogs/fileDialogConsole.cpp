// The file dialogs' face to scripts and hosts: the classes FileDialog, OpenFileDialog,
// SaveFileDialog and OpenFolderDialog with their fields, the method "Execute" and the exports.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "platform/nativeDialogs/fileDialog.h"

IMPLEMENT_CONOBJECT(FileDialog);
SIM_REF_TYPE(FileDialog);
DefineSimCreateExport(FileDialog);
IMPLEMENT_CONOBJECT(OpenFileDialog);
SIM_REF_TYPE(OpenFileDialog);
DefineSimCreateExport(OpenFileDialog);
IMPLEMENT_CONOBJECT(SaveFileDialog);
SIM_REF_TYPE(SaveFileDialog);
DefineSimCreateExport(SaveFileDialog);
IMPLEMENT_CONOBJECT(OpenFolderDialog);
SIM_REF_TYPE(OpenFolderDialog);
DefineSimCreateExport(OpenFolderDialog);

ConsoleDocClass(FileDialog,
                "@brief Base class responsible for displaying an OS file browser to find files.\n\n"
                "This is the platform-neutral base of the native file dialogs. It is used through the "
                "scripting interface and blocks until the user is done with the dialog. It is not meant "
                "to be used directly: use OpenFileDialog, SaveFileDialog or OpenFolderDialog.\n\n"
                "@ingroup FileSystem");
ConsoleDocClass(OpenFileDialog,
                "@brief Derived from FileDialog, this class is responsible for opening a file browser "
                "with the intention of opening a file.\n\n"
                "The dialog only locates the file; reading it is left to other objects, such as a "
                "FileObject.\n\n@ingroup FileSystem");
ConsoleDocClass(SaveFileDialog,
                "@brief Derived from FileDialog, this class is responsible for opening a file browser "
                "with the intention of saving a file.\n\n"
                "The dialog only locates the file name; writing it is left to other objects, such as a "
                "FileObject.\n\n@ingroup FileSystem");
ConsoleDocClass(OpenFolderDialog, "@brief OS level dialog used for browsing folder structures.\n\n"
                                  "An OpenFileDialog that returns directory paths only.\n\n"
                                  "@ingroup FileSystem");

namespace
{
FileDialog* dialogOf(void* object)
{
   return static_cast<FileDialog*>(static_cast<ConsoleObject*>(object));
}

bool setDefaultPathField(void* object, void*, const char*, const char* value)
{
   dialogOf(object)->setDefaultPath(value);
   return false;
}

bool setDefaultFileField(void* object, void*, const char*, const char* value)
{
   dialogOf(object)->setDefaultFile(value);
   return false;
}

/// The chosen file is a result: scripts cannot set it.
bool refuseWrite(void*, void*, const char*, const char*)
{
   return false;
}

template<U8 Bit> bool setStyleField(void* object, void*, const char*, const char* value)
{
   dialogOf(object)->setStyle(Bit, Con::textToBool(value));
   return false;
}

template<U8 Bit> const char* getStyleField(void* object, void*, const char*)
{
   return dialogOf(object)->hasStyle(Bit) ? "true" : "false";
}
} // namespace

void FileDialog::initPersistFields()
{
   REGISTER_FIELDS_ONCE(FileDialog);
   registerFieldWithAccessors("defaultPath", TypeString, Offset(mData.defaultPath, FileDialog),
                              setDefaultPathField, defaultFieldGetFn,
                              "The default directory path when the dialog is shown.");
   registerFieldWithAccessors("defaultFile", TypeString, Offset(mData.defaultFile, FileDialog),
                              setDefaultFileField, defaultFieldGetFn,
                              "The default file path when the dialog is shown.");
   registerFieldWithAccessors("fileName", TypeString, Offset(mData.fileName, FileDialog), refuseWrite,
                              defaultFieldGetFn, "The default file name when the dialog is shown.");
   registerField("filters", TypeString, Offset(mData.filters, FileDialog),
                 "The filter string for limiting the types of files visible in the dialog.  It makes "
                 "use of the pipe symbol '|' as a delimiter.  For example:\n\n'All Files|*.*'\n\n"
                 "'Image Files|*.png;*.jpg|Png Files|*.png|Jepg Files|*.jpg'");
   registerField("title", TypeString, Offset(mData.title, FileDialog), "The title for the dialog.");
   registerFieldWithAccessors("changePath", TypeBool, Offset(mStyleFieldByte, FileDialog),
                              setStyleField<StyleChangePath>, getStyleField<StyleChangePath>,
                              "True/False whether to set the working directory to the directory returned by "
                              "the dialog.");
   Parent::initPersistFields();
}

void OpenFileDialog::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OpenFileDialog);
   registerFieldWithAccessors("MustExist", TypeBool, Offset(mStyleFieldByte, OpenFileDialog),
                              setStyleField<StyleMustExist>, getStyleField<StyleMustExist>,
                              "True/False whether the file returned must exist or not");
   registerFieldWithAccessors("MultipleFiles", TypeBool, Offset(mStyleFieldByte, OpenFileDialog),
                              setStyleField<StyleMultipleFiles>, getStyleField<StyleMultipleFiles>,
                              "True/False whether multiple files may be selected and returned or not");
   Parent::initPersistFields();
}

void SaveFileDialog::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SaveFileDialog);
   registerFieldWithAccessors("OverwritePrompt", TypeBool, Offset(mStyleFieldByte, SaveFileDialog),
                              setStyleField<StyleOverwritePrompt>, getStyleField<StyleOverwritePrompt>,
                              "True/False whether the dialog should prompt before accepting an existing file "
                              "name");
   Parent::initPersistFields();
}

void OpenFolderDialog::initPersistFields()
{
   REGISTER_FIELDS_ONCE(OpenFolderDialog);
   registerField("fileMustExist", TypeFilename, Offset(mMustExistInDir, OpenFolderDialog),
                 "File that must be in selected folder for it to be valid");
   Parent::initPersistFields();
}

DefineSimMethod(FileDialog, Execute, bool, (), , 2, 2,
                "@brief Launches the OS file browser\n\n"
                "After an Execute() call, the chosen file name and path is available in one of two "
                "areas. If only a single file selection is permitted, the results will be stored in the "
                "@a fileName attribute. If multiple file selection is permitted, the results will be "
                "stored in the @a files array. The total number of files in the array will be stored in "
                "the @a fileCount attribute.\n\n"
                "@return True if the file was selected was successfully found (opened) or declared "
                "(saved).")
{
   return object->Execute();
}
