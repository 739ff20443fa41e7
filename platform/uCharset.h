// Charset conversion of file text. Strings of the program hold UTF-8; files may hold the
// system's 8-bit text (read as UTF-8 when valid, else as Windows-1252) or UTF-16LE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends the UTF-8 form of the code point Code (at most U+10FFFF).
void AppendUtf8(std::string& Dest, char32_t Code);

// True when Text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view Text);

// 8-bit text of a file to UTF-8: valid UTF-8 stays as it is; anything else is taken as
// Windows-1252, with ISO-8859-1 for the five bytes Windows-1252 leaves undefined.
std::string AnsiToUtf8(std::string_view Text);

// Every byte as Windows-1252 (ISO-8859-1 for 0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::string Windows1252ToUtf8(std::string_view Text);

// UTF-8 with every ill-formed sequence replaced by U+FFFD (one per maximal bad subpart).
std::string SanitizeUtf8(std::string_view Text);

// UTF-16LE code units (2 bytes each) to UTF-8; unpaired surrogates and a final odd byte
// become U+FFFD.
std::string Utf16LEToUtf8(std::string_view Bytes);

// UTF-8 to UTF-16LE code units; ill-formed input sequences become U+FFFD.
std::string Utf8ToUtf16LE(std::string_view Text);
