// The file dialogs' face to scripts and hosts: the classes FileDialog, OpenFileDialog,
// SaveFileDialog and OpenFolderDialog with their fields, the method "Execute" and the exports.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "platform/nativeDialogs/fileDialog.h"

// Connects the dialog classes to the console: registers each class, then its fields, then the one
// method that runs a dialog. Field writes from scripts arrive as text at the static accessors
// below, which turn the untyped object pointer back into a FileDialog and call its setters, so
// paths are normalised and options land as bits in the shared style byte. Reads go the other way,
// through the default getter or the bit test. Each initPersistFields adds its own fields and then
// calls its parent's, so a derived dialog also offers the fields of its bases.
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
                "@brief The common base of the file and folder dialogs.\n\n"
                "Set its fields, then call Execute(), which waits until the user closes the dialog. "
                "Scripts make an OpenFileDialog, SaveFileDialog or OpenFolderDialog rather than this "
                "class.\n\n"
                "@ingroup FileSystem");
ConsoleDocClass(OpenFileDialog, "@brief A FileDialog for choosing one or more files to open.\n\n"
                                "It only gives the names; a FileObject or the like reads the files.\n\n"
                                "@ingroup FileSystem");
ConsoleDocClass(SaveFileDialog, "@brief A FileDialog for choosing the name of a file to save.\n\n"
                                "It only gives the name; a FileObject or the like writes the file.\n\n"
                                "@ingroup FileSystem");
ConsoleDocClass(OpenFolderDialog, "@brief An OpenFileDialog that chooses a folder instead of a file.\n\n"
                                  "@ingroup FileSystem");

namespace
{
// The field accessors receive the object as a void pointer, which must have been made from a
// ConsoleObject pointer. It is cast back to that type first, because a void pointer may only be
// turned back into the type it came from; the second cast then goes down to FileDialog without any
// run-time check.
FileDialog* dialogOf(void* object)
{
   return static_cast<FileDialog*>(static_cast<ConsoleObject*>(object));
}

// The setter has already stored the full form of the path, so the result is false: the raw text
// must not be written over it.
bool setDefaultPathField(void* object, void*, const char*, const char* value)
{
   dialogOf(object)->setDefaultPath(value);
   return false;
}

// Works as setDefaultPathField does, but setDefaultFile does not check that the path exists, so a
// name for a file yet to be made is kept.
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

// One accessor is made for each style bit, since a field setter gets no argument that says which
// option is meant. False again keeps the plain field write away, which would only reach the
// placeholder byte and not the style.
template<U8 Bit> bool setStyleField(void* object, void*, const char*, const char* value)
{
   dialogOf(object)->setStyle(Bit, Con::textToBool(value));
   return false;
}

// Answers from the style bits and not from the field's own byte. With a style of 0x09,
// StyleMustExist (0x08) reads "true" and StyleChangePath (0x20) reads "false". The texts are
// literals, so the returned pointer stays valid.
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
   // Scripts read the result of Execute here; the default getter shows the stored name while
   // refuseWrite drops every assignment.
   registerFieldWithAccessors("fileName", TypeString, Offset(mData.fileName, FileDialog), refuseWrite,
                              defaultFieldGetFn, "The default file name when the dialog is shown.");
   // A plain field: the text is kept as given and only interpreted later, for instance by
   // defaultExtensionOf, which takes "png" from "Image Files|*.png;*.jpg".
   registerField("filters", TypeString, Offset(mData.filters, FileDialog),
                 "The filter string for limiting the types of files visible in the dialog.  It makes "
                 "use of the pipe symbol '|' as a delimiter.  For example:\n\n'All Files|*.*'\n\n"
                 "'Image Files|*.png;*.jpg|Png Files|*.png|Jepg Files|*.jpg'");
   registerField("title", TypeString, Offset(mData.title, FileDialog), "The title for the dialog.");
   // A single bit has no address to register, so the style options all name mStyleFieldByte as
   // their storage. They can share it because the accessors never use it for the value.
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
   // The bit has an effect only together with StyleOpen, which is why the option belongs to the
   // open dialogs and not to the common base.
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
   // Stored directly in the object, without a style bit; an empty name means that any folder will
   // do.
   registerField("fileMustExist", TypeFilename, Offset(mMustExistInDir, OpenFolderDialog),
                 "File that must be in selected folder for it to be valid");
   // Parent is OpenFileDialog here, so a folder dialog also gets MustExist and MultipleFiles, and
   // through the next call the fields of FileDialog.
   Parent::initPersistFields();
}

// The two counts include the method name and the object, so scripts call it without arguments.
DefineSimMethod(FileDialog, Execute, bool, (), , 2, 2,
                "@brief Shows the dialog and waits until the user closes it.\n\n"
                "The choice goes to the fileName field; when an OpenFileDialog has MultipleFiles set, the "
                "chosen files go to files[0], files[1], ... instead and their number to fileCount. The "
                "working directory is the same afterwards. The object's onFileDialogFinish() callback "
                "is then called with the result.\n\n"
                "@return True when the user chose something; false when the dialog was cancelled or the "
                "choice was refused, with a warning saying why")
{
   // The call is virtual, so a derived dialog that overrides Execute is run through the same
   // script method.
   return object->Execute();
}
