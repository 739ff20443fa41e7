#include "platform/gui/uTextCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/gui/uPalette.h"

namespace {

constexpr int32_t NoColor = 0x1FFFFFFF;
// Qt keeps rendered glyphs up to this em size in its glyph cache.
constexpr int32_t LargeGlyphSize = 64;

struct TFamilyAlias {
  std::string_view Name;
  std::string_view Family;
};

constexpr std::array<TFamilyAlias, 4> FamilyAliases = {{
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Tahoma", "DejaVu Sans"},
    {"Courier New", "Liberation Mono"},
}};

bool SameNameIgnoringCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  return true;
}

// A * B / C rounded half away from zero (C > 0).
int32_t ScaleRounded(int32_t A, int32_t B, int32_t C) {
  const int64_t P = int64_t{A} * B;
  return static_cast<int32_t>(P >= 0 ? (P + C / 2) / C : -((-P + C / 2) / C));
}

QColor ToQColor(int32_t Color) {
  uint32_t V = static_cast<uint32_t>(Color);
  if ((V >> 24) == 0xFF) V = SystemColor(static_cast<uint8_t>(V & 0xFF));
  return QColor(static_cast<int>(V & 0xFF), static_cast<int>((V >> 8) & 0xFF), static_cast<int>((V >> 16) & 0xFF));
}

void RequireApplication() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    throw std::logic_error("Text needs a GUI application.");
}

// Byte ranges of a shown text to underline.
using TUnderlines = std::vector<std::pair<size_t, size_t>>;

// The coverage of a text's glyphs (0 none, 255 full), rendered once and kept as runs by row
// (rows counted from the top): runs of full coverage, and runs of partial coverage with their
// values in Coverage.
struct TTextMask {
  static constexpr int32_t Full = -1;
  struct TSpan {
    int32_t Row;
    int32_t X;
    int32_t Length;
    int32_t Values;  // index of the run's first value in Coverage, or Full
  };
  int32_t Left = 0;  // column 0 and row 0 relative to the text's top-left corner
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<TSpan> Spans;
  // The runs that stay visible when the next copy lies one pixel up and to the left: without
  // the pixels whose neighbour one down and one right is fully covered, as that copy replaces
  // them.
  std::vector<TSpan> Exposed;
  std::vector<uint8_t> Coverage;
};

// The font and metrics of one font description, with the extents, laid-out texts and coverage
// masks (null: the text is drawn by the toolkit every time) made in it so far.
struct TFontEntry {
  QFont Font;
  QFontMetrics Metrics{QFont()};
  std::unordered_map<std::string, TTextSize> Extents;
  std::unordered_map<std::string, QStaticText> Texts;
  std::array<std::unordered_map<std::string, std::unique_ptr<TTextMask>>, 2> Masks;  // top-down, bottom-up
};

// The fonts measured and drawn so far, shared by the canvases of the GUI thread: the board is
// drawn again and again with the same letters. Dropped with the application (fonts must not
// outlive it) and whenever it holds too much.
struct TFontCache {
  using TKey = std::tuple<std::string, int32_t, int32_t, uint8_t, uint8_t>;
  std::map<TKey, TFontEntry> Fonts;
  const QCoreApplication* Owner = nullptr;
  int64_t Items = 0;      // fonts, extents and laid-out texts kept
  int64_t MaskBytes = 0;  // size of the masks kept
  uint64_t Generation = 0;  // counts the clearings, after which canvases look their fonts up again
};

constexpr int64_t MaxCachedItems = 16384;
constexpr int64_t MaxCachedMaskBytes = int64_t{8} << 20;

// Made once and never freed: its content goes with the application (see ClearFontCache).
TFontCache& FontCache() {
  static TFontCache* const Cache = new TFontCache;
  return *Cache;
}

void ClearFontCache() {
  TFontCache& C = FontCache();
  C.Fonts.clear();
  C.Items = 0;
  C.MaskBytes = 0;
  C.Owner = nullptr;
  ++C.Generation;
}

// The text with its prefix marks removed and the characters to underline: the one after each
// single mark.
void ShowPrefixText(std::string_view Text, std::string& Shown, TUnderlines& Lines) {
  bool Removed = false;
  for (size_t I = 0; I < Text.size();) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C == '&' && !Removed) {
      Removed = true;
      ++I;
      continue;
    }
    // One whole UTF-8 character; the one after a single mark is underlined.
    size_t Len = 1;
    while (I + Len < Text.size() && (static_cast<unsigned char>(Text[I + Len]) & 0xC0) == 0x80) ++Len;
    if (Removed && C != '&') Lines.emplace_back(Shown.size(), Shown.size() + Len);
    Shown.append(Text.substr(I, Len));
    I += Len;
    Removed = false;
  }
}

// X * A / 255 for each byte of X, rounded as the toolkit's raster blending rounds: two
// bytes at a time, in the halves of a 32-bit word.
uint32_t ByteMul(uint32_t X, uint32_t A) {
  uint32_t Even = (X & 0x00FF00FFu) * A;
  Even = ((Even + ((Even >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
  uint32_t Odd = ((X >> 8) & 0x00FF00FFu) * A;
  Odd = (Odd + ((Odd >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
  return Odd | Even;
}

QFont MakeQFont(const TFont& F) {
  QFont Q(QString::fromStdString(ResolveFontFamily(F.Name)));
  Q.setWeight((F.Style & fsBold) != 0 ? QFont::Bold : QFont::Normal);
  Q.setItalic((F.Style & fsItalic) != 0);
  Q.setUnderline((F.Style & fsUnderline) != 0);
  Q.setStrikeOut((F.Style & fsStrikeOut) != 0);
  if (F.Pitch == fpFixed) Q.setFixedPitch(true);
  Q.setKerning(false);
  const int32_t Ppi = F.PixelsPerInch > 0 ? F.PixelsPerInch : 96;
  int32_t Em = F.Height < 0 ? -F.Height : (F.Height == 0 ? ScaleRounded(8, Ppi, 72) : F.Height);
  Q.setPixelSize(std::max(Em, 1));
  if (F.Height > 0) {
    // A cell height: scale the em size so that ascent plus descent come to Height.
    const int32_t Cell = QFontMetrics(Q).height();
    if (Cell > 0) Q.setPixelSize(std::max(ScaleRounded(F.Height, F.Height, Cell), 1));
  }
  // Glyphs this large are filled from their outlines on every output; hinting them costs much
  // and shows nothing at this size.
  if (Q.pixelSize() > LargeGlyphSize) Q.setHintingPreference(QFont::PreferNoHinting);
  return Q;
}

}  // namespace

int32_t TFont::Size() const { return -ScaleRounded(Height, 72, PixelsPerInch > 0 ? PixelsPerInch : 96); }

void TFont::SetSize(int32_t Points) { Height = -ScaleRounded(Points, PixelsPerInch > 0 ? PixelsPerInch : 96, 72); }

std::string ResolveFontFamily(std::string_view Name) {
  for (const TFamilyAlias& A : FamilyAliases)
    if (SameNameIgnoringCase(Name, A.Name)) return std::string(A.Family);
  return std::string(Name);
}

std::string RemovePrefixMarks(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  bool Removed = false;
  for (const char C : Text) {
    if (C == '&' && !Removed) {
      Removed = true;
      continue;
    }
    Removed = false;
    Result += C;
  }
  return Result;
}

struct TTextCanvas::TImpl {
  TPixelBlock Block;
  QImage Image;
  QPainter Painter;
  TFontEntry* Current = nullptr;
  uint64_t CurrentGeneration = 0;
  const QFont* PainterFont = nullptr;  // the font and pen last given to the painter
  uint64_t PainterGeneration = 0;
  std::optional<QRgb> PainterPen;
  TFont CurrentFor;
  int32_t MaskedCopies = 0;

  // The cache entry of the canvas font, made on first use. The cache is cleared here, where
  // no entry is in use, when it belongs to an earlier application or holds too much.
  TFontEntry& Entry(const TFont& F) {
    TFontCache& C = FontCache();
    const QCoreApplication* App = QCoreApplication::instance();
    if (C.Owner != App || C.Items > MaxCachedItems || C.MaskBytes > MaxCachedMaskBytes) {
      const bool NewOwner = C.Owner != App;
      ClearFontCache();
      C.Owner = App;
      if (NewOwner) qAddPostRoutine(&ClearFontCache);
    }
    if (Current != nullptr && CurrentGeneration == C.Generation && CurrentFor == F) return *Current;
    TFontCache::TKey Key{F.Name, F.Height, F.PixelsPerInch, F.Style, F.Pitch};
    auto It = C.Fonts.find(Key);
    if (It == C.Fonts.end()) {
      It = C.Fonts.emplace(std::move(Key), TFontEntry{}).first;
      It->second.Font = MakeQFont(F);
      It->second.Metrics = QFontMetrics(It->second.Font);
      ++C.Items;
    }
    Current = &It->second;
    CurrentGeneration = C.Generation;
    CurrentFor = F;
    return *Current;
  }

  TTextSize Extent(TFontEntry& E, std::string_view Text) {
    auto It = E.Extents.find(std::string(Text));
    if (It != E.Extents.end()) return It->second;
    const TTextSize Size{E.Metrics.horizontalAdvance(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()))),
                         E.Metrics.height()};
    E.Extents.emplace(std::string(Text), Size);
    ++FontCache().Items;
    return Size;
  }

  // The painter on the block, begun on first use; picture coordinates with (0, 0) at the
  // top-left corner of the top-left pixel.
  QPainter* Begin() {
    if (Painter.isActive()) return &Painter;
    if (Block.Bits == nullptr || Block.Width < 1 || Block.Height < 1) return nullptr;
    Image = QImage(Block.Bits, Block.Width, Block.Height, static_cast<qsizetype>(Block.Width) * 4,
                   Block.RGBOrder ? QImage::Format_RGBX8888 : QImage::Format_RGB32);
    Painter.begin(&Image);
    // A bottom-up block is seen through a vertical flip, which keeps the glyphs upright.
    if (Block.BottomUp) Painter.setWorldTransform(QTransform(1, 0, 0, -1, 0, Block.Height));
    return &Painter;
  }

  // The laid-out text, made on first use.
  QStaticText& Laid(TFontEntry& E, std::string_view Text) {
    auto It = E.Texts.find(std::string(Text));
    if (It == E.Texts.end()) {
      QStaticText Laid(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
      Laid.setTextFormat(Qt::PlainText);
      Laid.setPerformanceHint(QStaticText::AggressiveCaching);
      Laid.prepare(QTransform(), E.Font);
      It = E.Texts.emplace(std::string(Text), std::move(Laid)).first;
      ++FontCache().Items;
    }
    return It->second;
  }

  // The brush's cell, then Text (free of prefix marks) with its cell's top-left corner at
  // (X, Y) and the byte ranges of Lines underlined.
  void Draw(QPainter& P, TFontEntry& E, int32_t X, int32_t Y, std::string_view Text, const TUnderlines& Lines,
            const TTextCopy& Copy) {
    if (Copy.BrushStyle == bsSolid && Copy.BrushColor != NoColor) {
      const TTextSize S = Extent(E, Text);
      P.fillRect(QRect(X, Y, S.Width, S.Height), ToQColor(Copy.BrushColor));
    }
    if (Copy.FontColor == NoColor) return;
    const QColor Color = ToQColor(Copy.FontColor);
    // Only changes reach the painter: setting a font or pen costs more than drawing a letter
    // from the glyph cache.
    if (PainterFont != &E.Font || PainterGeneration != FontCache().Generation) {
      P.setFont(E.Font);
      PainterFont = &E.Font;
      PainterGeneration = FontCache().Generation;
    }
    if (!PainterPen || *PainterPen != Color.rgb()) {
      P.setPen(Color);
      PainterPen = Color.rgb();
    }
    P.drawStaticText(QPointF(X, Y), Laid(E, Text));
    for (const auto& [Start, End] : Lines) {
      const int32_t X0 = X + Extent(E, Text.substr(0, Start)).Width;
      const int32_t X1 = X + Extent(E, Text.substr(0, End)).Width;
      const int32_t Thick = std::max(E.Metrics.lineWidth(), 1);
      P.fillRect(QRect(X0, Y + E.Metrics.ascent() + E.Metrics.underlinePos(), X1 - X0, Thick), Color);
    }
  }

  // The coverage of Text's glyphs: drawn by the toolkit into a mask seen the way the block is
  // seen (flipped for a bottom-up block), so its pixels are the block's pixels moved by whole
  // pixels. Null when any coverage reaches the mask's edge (the glyphs may stick out of it).
  std::unique_ptr<TTextMask> MakeMask(TFontEntry& E, std::string_view Text) {
    const QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    const int32_t Margin = 2 + E.Font.pixelSize() / 32;
    const QRect Box = E.Metrics.tightBoundingRect(S).adjusted(-Margin, -Margin, Margin, Margin);
    auto Mask = std::make_unique<TTextMask>();
    Mask->Left = Box.left();
    Mask->Top = E.Metrics.ascent() + Box.top();
    const int32_t W = Box.width(), H = Box.height();
    if (W < 3 || H < 3) return nullptr;
    Mask->Width = W;
    Mask->Height = H;
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
      QPainter P(&Image);
      if (Block.BottomUp) P.setWorldTransform(QTransform(1, 0, 0, -1, 0, H));
      P.setFont(E.Font);
      P.setPen(Qt::white);
      P.drawStaticText(QPointF(-Mask->Left, -Mask->Top), Laid(E, Text));
    }
    // The coverage by row from the top; none may lie on the edge.
    std::vector<uint8_t> Alpha(static_cast<size_t>(W) * static_cast<size_t>(H));
    for (int32_t Row = 0; Row < H; ++Row) {
      const QRgb* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(Block.BottomUp ? H - 1 - Row : Row));
      uint8_t* A = &Alpha[static_cast<size_t>(Row) * static_cast<size_t>(W)];
      for (int32_t X = 0; X < W; ++X) A[X] = static_cast<uint8_t>(qAlpha(Line[X]));
      if (A[0] != 0 || A[W - 1] != 0 || ((Row == 0 || Row == H - 1) && std::any_of(A, A + W, [](uint8_t V) { return V; })))
        return nullptr;
    }
    // Runs of partial and full coverage among the pixels of Row that Keep(X) keeps.
    const auto AddRuns = [&](std::vector<TTextMask::TSpan>& Into, int32_t Row, auto Keep) {
      const uint8_t* A = &Alpha[static_cast<size_t>(Row) * static_cast<size_t>(W)];
      const auto Kind = [&](int32_t X) { return !Keep(X) || A[X] == 0 ? 0 : (A[X] == 255 ? 2 : 1); };
      for (int32_t X = 0; X < W;) {
        const int32_t K = Kind(X);
        int32_t End = X + 1;
        while (End < W && Kind(End) == K) ++End;
        if (K == 2) Into.push_back({Row, X, End - X, TTextMask::Full});
        if (K == 1) {
          Into.push_back({Row, X, End - X, static_cast<int32_t>(Mask->Coverage.size())});
          Mask->Coverage.insert(Mask->Coverage.end(), A + X, A + End);
        }
        X = End;
      }
    };
    for (int32_t Row = 0; Row < H; ++Row) {
      AddRuns(Mask->Spans, Row, [](int32_t) { return true; });
      const uint8_t* Below = Row + 1 < H ? &Alpha[static_cast<size_t>(Row + 1) * static_cast<size_t>(W)] : nullptr;
      AddRuns(Mask->Exposed, Row, [&](int32_t X) { return Below == nullptr || X + 1 >= W || Below[X + 1] != 255; });
    }
    return Mask;
  }

  const TTextMask* Mask(TFontEntry& E, std::string_view Text) {
    auto& Masks = E.Masks[Block.BottomUp ? 1 : 0];
    auto It = Masks.find(std::string(Text));
    if (It == Masks.end()) {
      It = Masks.emplace(std::string(Text), MakeMask(E, Text)).first;
      if (const TTextMask* M = It->second.get())
        FontCache().MaskBytes += static_cast<int64_t>((M->Spans.size() + M->Exposed.size()) * sizeof(TTextMask::TSpan) +
                                                      M->Coverage.size());
    }
    return It->second.get();
  }

  // Whether the whole mask, placed for a text at (X, Y), lies on the block. The toolkit's
  // rasteriser gives the same coverage to glyphs moved by whole pixels only while no outline
  // is cut at the block's edge.
  bool MaskInside(const TTextMask& M, int32_t X, int32_t Y) const {
    const int64_t Left = int64_t{X} + M.Left, Top = int64_t{Y} + M.Top;
    return Left >= 0 && Top >= 0 && Left + M.Width <= Block.Width && Top + M.Height <= Block.Height;
  }

  // The mask's coverage in Spans blended in Color for a text at (X, Y) (the mask inside the block), as
  // the toolkit blends an opaque colour: full coverage replaces, partial coverage c gives
  // colour * c / 255 + pixel * (255 - c) / 255, each product rounded, on all four bytes.
  void BlendMask(const TTextMask& M, const std::vector<TTextMask::TSpan>& Spans, int32_t X, int32_t Y, int32_t Color) {
    const uint32_t Solid = ToQColor(Color).rgb();
    const size_t RowBytes = static_cast<size_t>(Block.Width) * 4;
    for (const TTextMask::TSpan& Span : Spans) {
      const int32_t Row = Y + M.Top + Span.Row;
      uint32_t* Line = reinterpret_cast<uint32_t*>(
          Block.Bits + static_cast<size_t>(Block.BottomUp ? Block.Height - 1 - Row : Row) * RowBytes);
      uint32_t* First = Line + X + M.Left + Span.X;
      if (Span.Values == TTextMask::Full) {
        std::fill_n(First, Span.Length, Solid);
        continue;
      }
      const uint8_t* Values = M.Coverage.data() + Span.Values;
      for (int32_t I = 0; I < Span.Length; ++I)
        First[I] = ByteMul(Solid, Values[I]) + ByteMul(First[I], 255u - Values[I]);
    }
  }

  // Text (free of prefix marks) once per copy. The toolkit fills large glyphs from their
  // outlines on every output; with more than one coloured copy of such glyphs on a block in
  // the toolkit's native byte order, they are rendered once into a mask instead, which serves
  // every copy that lies wholly on the block.
  void Output(const TFont& Font, int32_t X, int32_t Y, std::string_view Text, const TUnderlines& Lines,
              const std::vector<TTextCopy>& Copies) {
    if (Text.empty()) return;
    QPainter* P = Begin();
    if (P == nullptr) return;
    TFontEntry& E = Entry(Font);
    const auto Coloured = std::count_if(Copies.begin(), Copies.end(),
                                        [](const TTextCopy& C) { return C.FontColor != NoColor; });
    const TTextMask* M = Coloured > 1 && Lines.empty() && !Block.RGBOrder && E.Font.pixelSize() > LargeGlyphSize
                             ? Mask(E, Text)
                             : nullptr;
    const auto Inside = [&](const TTextCopy& Copy) { return M != nullptr && MaskInside(*M, X + Copy.DX, Y + Copy.DY); };
    for (size_t I = 0; I < Copies.size(); ++I) {
      const TTextCopy& Copy = Copies[I];
      if (!Inside(Copy)) {
        Draw(*P, E, X + Copy.DX, Y + Copy.DY, Text, Lines, Copy);
        continue;
      }
      Draw(*P, E, X + Copy.DX, Y + Copy.DY, Text, Lines, {Copy.DX, Copy.DY, Copy.BrushStyle, Copy.BrushColor, NoColor});
      if (Copy.FontColor == NoColor) continue;
      // Under a next copy from the same mask one pixel up and left (a drop shadow) only the
      // pixels that copy does not replace are drawn.
      const TTextCopy* Next = I + 1 < Copies.size() ? &Copies[I + 1] : nullptr;
      const bool Covered = Next != nullptr && Next->FontColor != NoColor && Inside(*Next) &&
                           Next->DX == Copy.DX - 1 && Next->DY == Copy.DY - 1;
      BlendMask(*M, Covered ? M->Exposed : M->Spans, X + Copy.DX, Y + Copy.DY, Copy.FontColor);
      ++MaskedCopies;
    }
  }
};

TTextCanvas::TTextCanvas() : TTextCanvas(TPixelBlock{}) {}

TTextCanvas::TTextCanvas(const TPixelBlock& Block) : FImpl(std::make_unique<TImpl>()) {
  RequireApplication();
  FImpl->Block = Block;
}

TTextCanvas::~TTextCanvas() {
  if (FImpl->Painter.isActive()) FImpl->Painter.end();
}

TTextSize TTextCanvas::TextExtent(std::string_view Text) { return FImpl->Extent(FImpl->Entry(Font), Text); }

void TTextCanvas::TextOut(int32_t X, int32_t Y, std::string_view Text) {
  TextOutCopies(X, Y, Text, false, {TTextCopy{0, 0, BrushStyle, BrushColor, Font.Color}});
}

void TTextCanvas::PrefixTextOut(int32_t X, int32_t Y, std::string_view Text) {
  TextOutCopies(X, Y, Text, true, {TTextCopy{0, 0, BrushStyle, BrushColor, Font.Color}});
}

void TTextCanvas::TextOutCopies(int32_t X, int32_t Y, std::string_view Text, bool Prefix,
                                const std::vector<TTextCopy>& Copies) {
  if (!Prefix) {
    FImpl->Output(Font, X, Y, Text, {}, Copies);
    return;
  }
  std::string Shown;
  TUnderlines Lines;
  ShowPrefixText(Text, Shown, Lines);
  FImpl->Output(Font, X, Y, Shown, Lines, Copies);
}

int32_t TTextCanvas::MaskedCopies() const { return FImpl->MaskedCopies; }

bool ReadPicturePixels(const std::string& FileName, TPicturePixels& Picture) {
  Picture = TPicturePixels{};
  QImage Image(QString::fromStdString(FileName));
  if (Image.isNull()) return false;
  Image = Image.convertToFormat(QImage::Format_ARGB32);
  Picture.Width = Image.width();
  Picture.Height = Image.height();
  Picture.Pixels.resize(static_cast<size_t>(Picture.Width) * static_cast<size_t>(Picture.Height));
  for (int32_t Y = 0; Y < Picture.Height; ++Y) {
    const QRgb* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
    for (int32_t X = 0; X < Picture.Width; ++X) {
      const QRgb P = Row[X];
      if (qAlpha(P) == 0 && !Picture.HasTransparentColor) {
        Picture.HasTransparentColor = true;
        Picture.TransparentColor = qRed(P) | (qGreen(P) << 8) | (qBlue(P) << 16);
      }
      Picture.Pixels[static_cast<size_t>(Y) * static_cast<size_t>(Picture.Width) + static_cast<size_t>(X)] =
          P & 0x00FFFFFFu;
    }
  }
  return true;
}
