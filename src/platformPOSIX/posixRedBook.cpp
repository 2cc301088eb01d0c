#include "platform/platformRedBook.h"

namespace RedBook
{
// Audio tracks of compact discs are not played here: no drive is ever listed, and every redbook
// function answers as it does on a machine without a CD-ROM drive.
void installWin32Devices() {}
} // namespace RedBook
