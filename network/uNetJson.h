// A small bounded JSON reader and the string writer for the network protocol. The reader
// takes a text of limited size, nests at most a given depth deep, keeps integers only (a
// fraction or exponent reads as a non-integer number), and refuses invalid UTF-8, unpaired
// surrogates, duplicate keys and objects of more than 32 members, so a value's size is
// bounded by the text's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TJsonKind : uint8_t { jkNull, jkBool, jkInteger, jkNumber, jkString, jkArray, jkObject };

struct TJsonValue {
  TJsonKind Kind = jkNull;
  bool Bool = false;
  int64_t Integer = 0;  // jkInteger
  std::string Text;     // jkString
  std::vector<TJsonValue> Items;                             // jkArray
  std::vector<std::string> Keys;   // jkObject: the members' names, in text order
  std::vector<TJsonValue> Values;  // jkObject: the member values, one per name

  // The member called Key, nullptr when there is none (or this is no object).
  const TJsonValue* Find(std::string_view Key) const;
};

// The value of Text (blanks around it allowed); nothing when Text is not one JSON value or
// nests deeper than MaxDepth (an array or object counts one level).
std::optional<TJsonValue> ReadJson(std::string_view Text, int32_t MaxDepth);

// Appends Text as a JSON string: quoted, with quotes, backslashes and control characters
// escaped.
void AppendJsonString(std::string& Dest, std::string_view Text);
