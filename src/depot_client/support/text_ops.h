// Free text operations of the depot client library: case-folded comparison, splitting, hex,
// and the packing of numbers and counted texts into byte streams. Unpacking consumes from the
// front of its input and never reads past it: a length beyond what remains is cut to it.
#pragma once

#include <span>

#include "depot_client/support/text_buffer.h"

namespace depot {

class VarDict;

namespace TextOps {

// Compare with "A"-"Z" folded onto "a"-"z"; the difference of the first differing folded bytes
// (first minus second), else 0. The N form looks at most n bytes and stops after a NUL.
int CompareNoCase(const char* a, const char* b);
int CompareNoCaseN(const char* a, const char* b, int n);
unsigned char FoldCase(unsigned char c);

// Split in place at white space into at most words.size() words (a NUL written after each).
int SplitWords(TextBuffer& buffer, std::span<char*> words);
// Split a NUL-terminated text in place at "\n", "\r\n" or a lone "\r" into at most lines.size().
int SplitLines(char* text, std::span<char*> lines);
// Printable bytes as they are, others as "<%02x>", then a line feed, to standard output.
void DumpBytes(const char* bytes, int length);
void Lower(std::span<char> text);
void CapitaliseFirst(std::span<char> text);
// Every line of the text after a tab and ending with a line feed.
void Indent(TextBuffer& output, TextRef text);
void ReplaceChar(std::span<char> text, char from, char to);
void ReplaceAll(TextBuffer& output, TextRef text, TextRef find, TextRef replacement);
// Copies the text, replacing "%name%" by the dictionary's value (nothing when unknown) and "%%"
// by "%"; a "%" without a closing one is copied unchanged.
void ExpandVars(TextBuffer& output, TextRef text, VarDict& dict);

// Two upper-case hexadecimal digits per byte.
void ToHex(const void* bytes, int length, TextBuffer& output);
// length bytes from 2 × length digits "0"-"9", "A"-"F"; false when a digit is missing or bad.
bool FromHex(TextRef text, unsigned char* output, int length);

void PackInt32(TextBuffer& output, int value);   // 4 bytes, little-endian
int UnpackInt32(TextRef& input);                 // 0 unless 4 bytes remain
void PackNumber(TextBuffer& output, int value);  // decimal and a NUL
// An optional "-" and digits, up to and past a NUL or to the end; saturates at the int range.
int UnpackNumber(TextRef& input);
void PackCounted32(TextBuffer& output, TextRef bytes);  // 4-byte length, then the bytes
TextRef UnpackCounted32(TextRef& input);
void PackCountedText(TextBuffer& output, TextRef bytes);  // decimal length, NUL, the bytes
TextRef UnpackCountedText(TextRef& input);
void PackBytes(TextBuffer& output, TextRef bytes);
void PackTextUpToNul(TextBuffer& output, const char* text);  // the text and its NUL
TextRef UnpackBytes(TextRef& input, int length);
// The bytes up to and including a NUL, looking at most limit bytes.
TextRef UnpackUpToNul(TextRef& input, int limit);

}  // namespace TextOps
}  // namespace depot
