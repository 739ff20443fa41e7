#include "game/uWordList.h"

#include <algorithm>
#include <array>
#include <memory>

#include "files/uFiles.h"
#include "messages/uMessages.h"
#include "numbers/uCharTable.h"
#include "platform/uFileIO.h"
#include "platform/uFileOps.h"

namespace {

// The longest UTF-8 form a folded letter of one input byte can take: a malformed byte reads
// as U+FFFD, three bytes.
constexpr size_t MaxBytesPerInputByte = 3;

// Folds Text[First, Last) into Out (room for MaxBytesPerInputByte bytes per input byte) and
// returns the end of what was written; Letters is set to the number of letters.
char* FoldInto(std::string_view Text, size_t First, size_t Last, char* Out, size_t& Letters) {
  Letters = 0;
  for (size_t Pos = First; Pos < Last; ++Letters) {
    const auto Byte = static_cast<unsigned char>(Text[Pos]);
    if (Byte < 0x80) {  // the common case: no decoding
      *Out++ = static_cast<char>(Byte >= 'a' && Byte <= 'z' ? Byte - 0x20 : Byte);
      ++Pos;
      continue;
    }
    size_t Length = 1;
    const std::string Letter = EncodeCodePoint(FoldLetter(DecodeCodePoint(Text.substr(0, Last), Pos, Length)));
    Out = std::copy(Letter.begin(), Letter.end(), Out);
    Pos += Length;
  }
  return Out;
}

}  // namespace

std::string FoldedText(std::string_view Text, size_t* Letters) {
  std::string Folded(Text.size() * MaxBytesPerInputByte, '\0');
  size_t Count = 0;
  Folded.resize(static_cast<size_t>(FoldInto(Text, 0, Text.size(), Folded.data(), Count) - Folded.data()));
  if (Letters != nullptr) *Letters = Count;
  return Folded;
}

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

// The folded form of every word of Text in one pool, each word a view into it, sorted and
// unique.
void SortedWords(std::string_view Text, bool SkipNames, std::unique_ptr<char[]>& Pool,
                 std::vector<std::string_view>& Words) {
  // The pool is written only as far as it is used, and never moves, so its views stay valid.
  Pool = std::make_unique_for_overwrite<char[]>(Text.size() * MaxBytesPerInputByte);
  char* Out = Pool.get();
  Words.clear();
  for (size_t Start = 0; Start < Text.size();) {
    size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    size_t First = Start, Last = End;
    while (First < Last && IsBlank(Text[First])) ++First;
    while (Last > First && IsBlank(Text[Last - 1])) --Last;
    if (SkipNames && IsProperName(Text.substr(First, Last - First))) {
      Start = End + 1;
      continue;
    }
    size_t Letters = 0;
    char* const WordEnd = FoldInto(Text, First, Last, Out, Letters);
    if (Letters > 0 && Letters <= MaxWordLength) {
      Words.emplace_back(Out, static_cast<size_t>(WordEnd - Out));
      Out = WordEnd;
    }
    Start = End + 1;
  }
  std::sort(Words.begin(), Words.end());
  Words.erase(std::unique(Words.begin(), Words.end()), Words.end());
}

}  // namespace

void TWordList::Clear() {
  FNodes.assign(1, TNode{});
  FWordCount = 0;
  FFileName.clear();
  FWriteTime = 0;
}

bool IsProperName(std::string_view Word) {
  size_t Pos = 0, Length = 1, Count = 0;
  while (Pos < Word.size()) {
    const char32_t Letter = DecodeCodePoint(Word, Pos, Length);
    const bool Small = FoldLetter(Letter) != Letter;
    // The first a capital (a letter that folding keeps, not a digit or a mark), the rest small.
    if (Count == 0 ? (Small || ((Letter < U'A' || Letter > U'Z') && Letter < 0xC0)) : !Small) return false;
    Pos += Length;
    ++Count;
  }
  return Count >= 2;
}

void TWordList::LoadFromText(std::string_view Text, bool SkipNames) {
  Clear();
  FSkipNames = SkipNames;
  std::unique_ptr<char[]> Pool;
  std::vector<std::string_view> Words;
  SortedWords(Text, SkipNames, Pool, Words);
  FWordCount = static_cast<int32_t>(Words.size());
  // Each word adds a node for every byte after the start it shares with the word before it.
  size_t NodeCount = 1;
  for (size_t i = 0; i < Words.size(); ++i) {
    size_t Shared = 0;
    if (i > 0)
      while (Shared < Words[i - 1].size() && Shared < Words[i].size() && Words[i - 1][Shared] == Words[i][Shared]) ++Shared;
    NodeCount += Words[i].size() - Shared;
  }
  FNodes.reserve(NodeCount);

  // Each pending range of words shares the bytes from the root to its node. The words are
  // sorted, so a word that ends at the node comes first and each child's words lie together.
  struct TRange {
    int32_t Node;
    size_t Lo, Hi, Depth;
  };
  std::vector<TRange> Pending{{0, 0, Words.size(), 0}};
  while (!Pending.empty()) {
    TRange R = Pending.back();
    Pending.pop_back();
    if (R.Lo < R.Hi && Words[R.Lo].size() == R.Depth) {
      FNodes[static_cast<size_t>(R.Node)].IsWord = true;
      ++R.Lo;
    }
    const auto First = static_cast<int32_t>(FNodes.size());
    for (size_t i = R.Lo; i < R.Hi;) {
      const char Byte = Words[i][R.Depth];
      size_t j = i + 1;
      while (j < R.Hi && Words[j][R.Depth] == Byte) ++j;
      Pending.push_back({static_cast<int32_t>(FNodes.size()), i, j, R.Depth + 1});
      FNodes.push_back(TNode{0, 0, static_cast<uint8_t>(Byte), false});
      i = j;
    }
    TNode& Node = FNodes[static_cast<size_t>(R.Node)];
    Node.FirstChild = First;
    Node.ChildCount = static_cast<uint16_t>(static_cast<int32_t>(FNodes.size()) - First);  // at most 256
  }
}

bool TWordList::LoadFromFile(const std::string& FileName, bool SkipNames) {
  // A file that cannot be looked at is reported by the reading below.
  if (int64_t Size = 0; FileSizeOf(FileName, Size) == 0 && Size > MaxWordListBytes) {
    ShowError("The word list %1 is larger than 64 MiB and is not read.", {FileName});
    return false;
  }
  std::string Text;
  if (!ReadFileText(FileName, Text)) return false;
  // A binary file (a NUL byte where text would have none) holds no words.
  if (Text.substr(0, 8192).find('\0') != std::string::npos) Text.clear();
  LoadFromText(Text, SkipNames);
  FFileName = FileName;
  if (FileWriteTime(FileName, FWriteTime) != 0) FWriteTime = 0;
  return true;
}

bool TWordList::IsCurrent(const std::string& FileName) const {
  if (FFileName.empty() || FileName != FFileName) return false;
  int64_t Time = 0;
  return FileWriteTime(FileName, Time) == 0 && Time == FWriteTime && FWriteTime != 0;
}

bool TWordList::Contains(std::string_view Word) const {
  const TNode* Node = &FNodes[0];
  for (const char C : FoldedText(Word)) {
    const auto Byte = static_cast<uint8_t>(C);
    const auto Begin = FNodes.begin() + Node->FirstChild, End = Begin + Node->ChildCount;
    const auto It = std::lower_bound(Begin, End, Byte, [](const TNode& N, uint8_t B) { return N.Byte < B; });
    if (It == End || It->Byte != Byte) return false;
    Node = &*It;
  }
  return Node->IsWord;
}

std::string SystemWordListFile(std::string_view LanguageName, const std::string& Folder) {
  struct TCandidate {
    std::string_view Language;
    std::string_view File;
  };
  // The lists of Debian's word-list packages, the most common spelling first.
  static constexpr std::array<TCandidate, 5> Candidates = {{
      {"English", "american-english"},
      {"English", "british-english"},
      {"German", "ngerman"},
      {"German", "swiss"},
      {"German", "ogerman"},
  }};
  for (const TCandidate& C : Candidates) {
    if (C.Language != LanguageName) continue;
    const std::string Name = Folder + std::string(C.File);
    if (PathExists(Name)) return Name;
  }
  return {};
}
