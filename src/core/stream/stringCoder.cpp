/*
 * Packs short strings into a BitStream as Huffman codes or raw bytes, and reads them back.
 * buildTables turns the fixed frequencies into a binary tree, and assignCodes walks that tree to
 * give each byte value its code. The encoder looks codes up in mLeaves, while the decoder walks
 * mNodes bit by bit, so both depend on the same tables. Whichever use needs the tables first
 * builds them, and they stay unchanged afterwards.
 */
#include "core/stream/stringCoder.h"

#include "core/stream/bitStream.h"

#include <cstring>

namespace
{
/// Byte frequencies of typical game text; every other byte value has frequency 0. Changing any
/// of them changes the wire format.
struct Frequency
{
   U8 symbol;
   U16 count;
};
const Frequency kFrequencies[] = {
    {9, 329},   {10, 21},    {32, 2809},  {33, 68},    {35, 27},    {37, 58},    {38, 3},     {39, 62},
    {40, 4},    {41, 7},     {44, 15},    {45, 65},    {46, 554},   {47, 3},     {48, 394},   {49, 404},
    {50, 189},  {51, 117},   {52, 30},    {53, 51},    {54, 27},    {55, 15},    {56, 34},    {57, 32},
    {58, 80},   {59, 1},     {60, 142},   {61, 3},     {62, 142},   {63, 39},    {65, 144},   {66, 125},
    {67, 44},   {68, 122},   {69, 275},   {70, 70},    {71, 135},   {72, 61},    {73, 127},   {74, 8},
    {75, 12},   {76, 113},   {77, 246},   {78, 122},   {79, 36},    {80, 185},   {81, 1},     {82, 149},
    {83, 309},  {84, 335},   {85, 12},    {86, 11},    {87, 14},    {88, 54},    {89, 151},   {92, 2},
    {95, 211},  {97, 2090},  {98, 344},   {99, 736},   {100, 993},  {101, 2872}, {102, 701},  {103, 605},
    {104, 646}, {105, 1552}, {106, 328},  {107, 305},  {108, 1240}, {109, 735},  {110, 1533}, {111, 1713},
    {112, 562}, {113, 3},    {114, 1775}, {115, 1149}, {116, 1469}, {117, 979},  {118, 407},  {119, 553},
    {120, 59},  {121, 279},  {122, 31},   {126, 68},
};

// Maps symbols 0 to 255 onto -1 to -256, so a leaf can never be mistaken for node index 0, the
// root.
S16 leafReference(U32 symbol)
{
   return S16(-S32(symbol) - 1);
}
} // namespace

StringCoder& StringCoder::instance()
{
   static StringCoder coder;
   return coder;
}

U32 StringCoder::weightOf(S16 reference) const
{
   return reference < 0 ? mLeaves[-reference - 1].weight : mNodes[reference].weight;
}

void StringCoder::buildTables()
{
   for (U32 s = 0; s < 256; s++)
      mLeaves[s] = {1, 0, U8(s), 0};
   // The extra 1 keeps a listed byte heavier than an unlisted one, whose weight stays 1. Since no
   // weight is 0, bytes missing from the table still get a code.
   for (const Frequency& f : kFrequencies)
      mLeaves[f.symbol].weight = U32(f.count) + 1;

   // Repeatedly join the two lightest entries of the work list into a node. The scan order, the
   // tie rule (the earlier entry wins) and where the new node goes fix the shape of the tree, and
   // so the codes on the wire.
   S16 work[256];
   for (U32 s = 0; s < 256; s++)
      work[s] = leafReference(s);
   // Slot 0 is left free for the root, so the 255 joins fill nodes 1 to 255.
   mNodeCount = 1;
   for (S32 count = 256; count > 1; count--)
   {
      U32 min1 = 0xFFFFFFFE;
      U32 min2 = 0xFFFFFFFF;
      S32 i1 = -1;
      S32 i2 = -1;
      for (S32 i = 0; i < count; i++)
      {
         U32 weight = weightOf(work[i]);
         if (weight < min1)
         {
            // The former lightest entry becomes the second lightest; without this step it would be
            // lost whenever a lighter one turns up later in the scan.
            min2 = min1;
            i2 = i1;
            min1 = weight;
            i1 = i;
         }
         else if (weight < min2)
         {
            min2 = weight;
            i2 = i;
         }
      }
      mNodes[mNodeCount] = {weightOf(work[i1]) + weightOf(work[i2]), work[i1], work[i2]};
      S32 low = i1 < i2 ? i1 : i2;
      S32 high = i1 < i2 ? i2 : i1;
      // The new node takes the lower position and the last entry fills the higher one. With count
      // 10, i1 = 7 and i2 = 2, the node goes to 2 and entry 9 moves to 7.
      work[low] = S16(mNodeCount++);
      work[high] = work[count - 1];
   }
   // The last join made the root; its copy in slot 0 lets assignCodes and decode start from
   // reference 0.
   mNodes[0] = mNodes[mNodeCount - 1];
   assignCodes(0, 0, 0);
   mTablesBuilt = true;
}

void StringCoder::assignCodes(S16 reference, U32 code, U8 depth)
{
   if (reference < 0)
   {
      Leaf& leaf = mLeaves[-reference - 1];
      leaf.code = code;
      leaf.codeLength = depth;
      return;
   }
   const Node& node = mNodes[reference];
   assignCodes(node.child0, code, U8(depth + 1));
   // The branch taken at a given depth is stored in that bit of the code, so the path child1,
   // child0, child1 gives code 5 with length 3.
   assignCodes(node.child1, code | (1u << depth), U8(depth + 1));
}

U32 StringCoder::codeLength(U8 symbol)
{
   if (!mTablesBuilt)
      buildTables();
   return mLeaves[symbol].codeLength;
}

U32 StringCoder::codedBits(const char* text, U32 length)
{
   U32 bits = 0;
   for (U32 i = 0; i < length; i++)
      bits += codeLength(U8(text[i]));
   return bits;
}

void StringCoder::encode(BitStream& stream, const char* text, U32 maxLength)
{
   if (!text)
   {
      stream.putFlag(false);
      stream.writeIntBits(0, 8);
      return;
   }
   U32 length = U32(strnlen(text, maxLength));
   // codedBits also builds the tables through codeLength, which the direct use of mLeaves below
   // needs. A tie goes raw: three bytes are coded at 23 bits but not at 24. An empty text is raw
   // too.
   if (codedBits(text, length) < 8 * length)
   {
      stream.putFlag(true);
      stream.writeIntBits(length, 8);
      for (U32 i = 0; i < length; i++)
      {
         const Leaf& leaf = mLeaves[U8(text[i])];
         stream.writeIntBits(leaf.code, leaf.codeLength);
      }
      return;
   }
   stream.putFlag(false);
   stream.writeIntBits(length, 8);
   stream.writeBytes(length, text);
}

// 'out' needs capacity + 1 bytes, because a string of exactly 'capacity' bytes is still followed
// by its terminator.
void StringCoder::decode(BitStream& stream, char* out, U32 capacity)
{
   if (!mTablesBuilt)
      buildTables();
   bool coded = stream.getFlag();
   U32 length = stream.readIntBits(8);
   // Every code has at least one bit, every raw byte eight.
   S64 remaining = S64(stream.readRoomBits());
   if (length > capacity || S64(length) * (coded ? 1 : 8) > remaining)
   {
      stream.setError();
      out[0] = 0;
      return;
   }
   if (!coded)
      stream.readBytes(length, out);
   else
      for (U32 i = 0; i < length; i++)
      {
         S16 reference = 0;
         // Each node has two children, so any sequence of bits ends at some leaf.
         while (reference >= 0)
            reference = stream.getFlag() ? mNodes[reference].child1 : mNodes[reference].child0;
         out[i] = char(-reference - 1);
      }
   out[length] = 0;
}
