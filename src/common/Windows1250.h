#pragma once
// Code page windows-1250, the encoding of the catalogue, every table file and the settings files,
// converted by table.
//
// libxml2 otherwise converts it through iconv, which costs more than the rest of parsing a table
// file. The table holds the same mapping as iconv's WINDOWS-1250 (the five unassigned bytes 0x81,
// 0x83, 0x88, 0x90 and 0x98 are errors both ways), so documents read and written are unchanged.
#include <string>
#include <string_view>

namespace qel {

// libxml2 conversion functions (xmlCharEncodingInputFunc / OutputFunc): on return *inlen holds the
// bytes read and *outlen the bytes written. They return the bytes written; -2 at an unassigned byte
// or a character the code page lacks (libxml2 then writes a character reference), with *inlen
// pointing at it; -3 for an incomplete UTF-8 sequence at the end of in, left unread.
int fWindows1250ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen);
int fUtf8ToWindows1250(unsigned char* out, int* outlen, const unsigned char* in, int* inlen);

// Appends valid UTF-8 text to out in the code page; a character the code page lacks becomes a
// decimal character reference, as libxml2 writes it when saving. Raises std::runtime_error for
// text that is not UTF-8.
void pWindows1250Append(std::string& out, std::string_view utf8);

// What an unassigned byte of the code page becomes in UTF-8: the C1 control of the same number, as
// the system and browsers read it, so that no byte is lost; or U+FFFD, for text shown as it is.
enum class TUnassignedByte { C1Control, Replacement };

// Bytes of the code page as UTF-8.
std::string fWindows1250Decode(std::string_view bytes,
                               TUnassignedByte unassigned = TUnassignedByte::C1Control);

// UTF-8 text in the code page for a receiver that reads nothing else: a character the code page
// lacks, and a byte that is not UTF-8, becomes substitute.
std::string fWindows1250Encode(std::string_view utf8, char substitute);

// Makes libxml2 use the functions above for the encoding name "windows-1250" (in any letter case)
// from now on, for reading and writing. Idempotent and thread-safe; call before parsing or saving.
void pWindows1250Register();

} // namespace qel
