/*
 * Finds the function that holds a given byte of an ELF file, and cuts a mangled C++ name down to
 * its qualified name. findFunction turns the file offset into a virtual address through the
 * program headers, picks a symbol table, searches it for a function covering that address and then
 * reads the name from the linked string table. These steps share static buffers, so their order
 * matters and two calls must not overlap. undecorateNameOnly is separate: it parses text alone and
 * writes through SafeText into the caller's buffer.
 */
#include "platformPOSIX/posixElfSymbols.h"

#include "platformPOSIX/posixSafeText.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
enum
{
   // Further program headers are ignored, whereas a file with more than MaxSections sections is
   // refused: sh_link may name any section, so a cut table would not do.
   MaxProgramHeaders = 64,
   MaxSections = 512,
   SymbolsPerRead = 256,
};

// Static: the lookups run inside a fatal-signal handler whose stack may be small.
Elf64_Phdr gProgramHeaders[MaxProgramHeaders];
Elf64_Shdr gSections[MaxSections];
Elf64_Sym gSymbols[SymbolsPerRead];

// A short read counts as failure, so no caller works on a partly filled buffer when the file is
// cut off.
bool readAt(int descriptor, void* target, U64 count, U64 offset)
{
   return ::pread(descriptor, target, count, off_t(offset)) == ssize_t(count);
}

bool readHeader(int descriptor, Elf64_Ehdr& header)
{
   if (!readAt(descriptor, &header, sizeof(header), 0))
      return false;
   const unsigned char* ident = header.e_ident;
   return ident[EI_MAG0] == ELFMAG0 && ident[EI_MAG1] == ELFMAG1 && ident[EI_MAG2] == ELFMAG2 &&
          ident[EI_MAG3] == ELFMAG3 && ident[EI_CLASS] == ELFCLASS64;
}

// The loaded segment that holds the byte gives its virtual address.
bool fileOffsetToAddress(int descriptor, const Elf64_Ehdr& header, U64 fileOffset, U64* address)
{
   U32 count = header.e_phnum < U32(MaxProgramHeaders) ? header.e_phnum : U32(MaxProgramHeaders);
   if (header.e_phentsize != sizeof(Elf64_Phdr) ||
       !readAt(descriptor, gProgramHeaders, count * sizeof(Elf64_Phdr), header.e_phoff))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      const Elf64_Phdr& segment = gProgramHeaders[i];
      // The file size bounds the match, not p_memsz, as the zero-filled tail has no bytes in the
      // file. With p_offset 0x1000 and p_vaddr 0x401000, file offset 0x1234 gives address
      // 0x401234.
      if (segment.p_type == PT_LOAD && fileOffset >= segment.p_offset &&
          fileOffset < segment.p_offset + segment.p_filesz)
      {
         *address = fileOffset - segment.p_offset + segment.p_vaddr;
         return true;
      }
   }
   return false;
}

// The result points into gSections and holds until the next call overwrites that array.
const Elf64_Shdr* findSymbolTable(int descriptor, const Elf64_Ehdr& header)
{
   if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > MaxSections ||
       !readAt(descriptor, gSections, header.e_shnum * sizeof(Elf64_Shdr), header.e_shoff))
      return nullptr;
   const Elf64_Shdr* dynamic = nullptr;
   for (U32 i = 0; i < header.e_shnum; i++)
   {
      // For a symbol table, sh_link is the index of its string table; checking it here lets
      // findFunction index gSections without a test.
      if (gSections[i].sh_link >= header.e_shnum)
         continue;
      if (gSections[i].sh_type == SHT_SYMTAB)
         return &gSections[i];
      if (gSections[i].sh_type == SHT_DYNSYM)
         dynamic = &gSections[i];
   }
   return dynamic;
}

bool coversAddress(const Elf64_Sym& symbol, U64 address)
{
   U32 type = ELF64_ST_TYPE(symbol.st_info);
   if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF)
      return false;
   // A symbol without a size covers just its first byte.
   U64 size = symbol.st_size ? symbol.st_size : 1;
   return address >= symbol.st_value && address < symbol.st_value + size;
}

bool findCoveringSymbol(int descriptor, const Elf64_Shdr& table, U64 address, Elf64_Sym* found)
{
   if (table.sh_entsize != sizeof(Elf64_Sym))
      return false;
   U64 total = table.sh_size / sizeof(Elf64_Sym);
   for (U64 first = 0; first < total; first += SymbolsPerRead)
   {
      // The last batch may be smaller: 600 symbols are read as 256, 256 and 88.
      U64 count = total - first < U64(SymbolsPerRead) ? total - first : U64(SymbolsPerRead);
      if (!readAt(descriptor, gSymbols, count * sizeof(Elf64_Sym),
                  table.sh_offset + first * sizeof(Elf64_Sym)))
         return false;
      for (U64 i = 0; i < count; i++)
         if (coversAddress(gSymbols[i], address))
         {
            *found = gSymbols[i];
            return true;
         }
   }
   return false;
}

bool readName(int descriptor, const Elf64_Shdr& strings, U32 offset, char* name, U32 nameSize)
{
   if (offset >= strings.sh_size)
      return false;
   // The name's length is unknown, so this reads as much as fits; the name's own terminator ends
   // it, and the one added below serves names longer than the buffer.
   ssize_t got = ::pread(descriptor, name, nameSize - 1, off_t(strings.sh_offset + offset));
   if (got <= 0)
      return false;
   name[got] = 0;
   return name[0] != 0;
}

bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

// Reads a <source-name> (decimal length, then that many characters) at 'p'; null when malformed.
const char* readSourceName(const char* p, const char** start, U32* length)
{
   U32 count = 0;
   while (isDigit(*p))
      count = count * 10 + U32(*p++ - '0');
   if (count == 0 || count > 4096)
      return nullptr;
   // A length that runs past the terminator is refused before the text is used.
   for (U32 i = 0; i < count; i++)
      if (!p[i])
         return nullptr;
   *start = p;
   *length = count;
   return p + count;
}

// ABI tags ("B5cxx11") follow a name and add nothing to its name-only form.
const char* skipAbiTags(const char* p)
{
   const char* start;
   U32 length;
   // A null from readSourceName ends the loop and is passed on, so readComponent can nest the two
   // calls.
   while (p && *p == 'B' && isDigit(p[1]))
      p = readSourceName(p + 1, &start, &length);
   return p;
}

void appendIdentifier(SafeText& text, const char* start, U32 length)
{
   static const char anonymous[] = "_GLOBAL__N";
   // The text is not terminated at 'length', so the length is tested before the ten characters are
   // compared; "_GLOBAL__N_1" matches by its start.
   bool isAnonymous = length >= sizeof(anonymous) - 1;
   for (U32 i = 0; isAnonymous && i < sizeof(anonymous) - 1; i++)
      isAnonymous = start[i] == anonymous[i];
   if (isAnonymous)
      text.append("(anonymous namespace)");
   else
      text.append(start, length);
}

// One component of a nested name: a source name, a constructor or a destructor of the last one.
const char* readComponent(const char* p, SafeText& text, const char** last, U32* lastLength)
{
   if (*p == 'L')
      p++;
   if (isDigit(*p))
   {
      p = skipAbiTags(readSourceName(p, last, lastLength));
      if (p)
         appendIdentifier(text, *last, *lastLength);
      return p;
   }
   // Constructors and destructors carry no name of their own and repeat the last one:
   // "_ZN4FileC1Ev" gives "File::File", "_ZN4FileD1Ev" gives "File::~File".
   if (!*last)
      return nullptr;
   if (p[0] == 'C' && p[1] >= '1' && p[1] <= '5')
   {
      text.append(*last, *lastLength);
      return skipAbiTags(p + 2);
   }
   if (p[0] == 'D' && (p[1] == '0' || p[1] == '1' || p[1] == '2' || p[1] == '5'))
   {
      text.appendChar('~').append(*last, *lastLength);
      return skipAbiTags(p + 2);
   }
   return nullptr;
}

// Nested names ("N ... E") and single names, with optional "std" first; the parameters that
// follow do not take part in the name-only form.
bool readNameOnly(const char* symbol, char* out, U32 size)
{
   SafeText text(out, size);
   if (symbol[0] != '_' || symbol[1] != 'Z')
      return false;
   const char* p = symbol + 2;
   const char* last = nullptr;
   U32 lastLength = 0;
   if (*p != 'N')
   {
      if (p[0] == 'S' && p[1] == 't')
      {
         text.append("std::");
         p += 2;
      }
      return readComponent(p, text, &last, &lastLength) != nullptr;
   }
   p++;
   // Qualifiers of a member function's object ('this' const, volatile, reference kinds).
   while (*p == 'r' || *p == 'V' || *p == 'K' || *p == 'R' || *p == 'O')
      p++;
   U32 components = 0;
   if (p[0] == 'S' && p[1] == 't')
   {
      text.append("std");
      p += 2;
      components++;
   }
   // The string's terminator is no component either, so a name without its 'E' yields null and
   // ends the loop.
   while (p && *p != 'E')
   {
      if (components++)
         text.append("::");
      p = readComponent(p, text, &last, &lastLength);
   }
   return p && components > 0;
}
} // namespace

namespace ElfSymbols
{
bool findFunction(const char* path, U64 fileOffset, char* name, U32 nameSize, U64* offsetFromSymbol)
{
   int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
   if (descriptor < 0)
      return false;
   bool found = false;
   Elf64_Ehdr header;
   U64 address = 0;
   Elf64_Sym symbol;
   if (readHeader(descriptor, header) && fileOffsetToAddress(descriptor, header, fileOffset, &address))
   {
      const Elf64_Shdr* table = findSymbolTable(descriptor, header);
      found = table && findCoveringSymbol(descriptor, *table, address, &symbol) &&
              readName(descriptor, gSections[table->sh_link], symbol.st_name, name, nameSize);
   }
   ::close(descriptor);
   if (found)
      *offsetFromSymbol = address - symbol.st_value;
   return found;
}

bool undecorateNameOnly(const char* symbol, char* out, U32 size)
{
   if (readNameOnly(symbol, out, size))
      return true;
   // A failed parse may have left the components read so far in 'out'; 'size' must be at least 1.
   out[0] = 0;
   return false;
}
} // namespace ElfSymbols
