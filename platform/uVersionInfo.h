// Version information embedded in a program file: an ELF note of "Key=Value" texts in a
// loadable note segment, read through the program headers so that stripped copies (without
// section headers) still give it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The note that holds the version texts: owner name and note type. The build's note
// template (cmake/VersionNote.c.in) writes the same pair.
inline constexpr std::string_view VersionNoteOwner = "AppVersion";
inline constexpr uint32_t VersionNoteType = 1;

// Key and value pairs in the order of the note; a later pair with the same key wins when
// looked up with VersionValue.
using TVersionValues = std::vector<std::pair<std::string, std::string>>;

// The version texts of the program file FileName: empty when the file cannot be read, is
// not an ELF file or has no version note.
TVersionValues ReadVersionInfo(const std::string& FileName);
// The version texts found in an ELF image held in memory (the whole file's bytes).
TVersionValues ParseVersionInfo(std::span<const uint8_t> Image);
// The value of Key (the last one when the key repeats); empty when missing.
std::string VersionValue(const TVersionValues& Values, std::string_view Key);
