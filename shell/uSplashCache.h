// The finished splash picture kept between runs in the user's cache folder, so that a start
// neither decodes the logo nor lays out the texts again. The file holds one picture with the
// key of everything it was made from and a checksum of its pixels; a file that is missing,
// damaged or made from other inputs is simply not used, and nothing about the cache is ever
// reported to the user (it only saves time).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TDBitmap;

// CacheHomeFolder + CompanyName + "/" + InternalName + "/Splash.cache"; in a portable
// installation (the settings file in the program's folder) ProgramFolder + "Splash.cache".
std::string SplashCacheFileName();
// The rule behind SplashCacheFileName with its inputs as arguments (folders ending in "/").
std::string SplashCacheFileNameFor(const std::string& Settings, const std::string& ProgramDir,
                                  const std::string& CacheHome);
// The key of a picture made from Parts (64-bit FNV-1a, each part ended by a zero byte so that
// the parts' borders count).
uint64_t SplashCacheKey(std::initializer_list<std::string_view> Parts);
// True when FileName holds an intact picture made for Key; B then holds it (not transparent).
// Otherwise B is left as it was.
bool LoadSplashCache(const std::string& FileName, uint64_t Key, TDBitmap& B);
// Writes B with Key to FileName (its folders created when missing) through a new file that
// then replaces it, so that a reader never sees half a picture. False when that fails.
bool SaveSplashCache(const std::string& FileName, uint64_t Key, const TDBitmap& B);
