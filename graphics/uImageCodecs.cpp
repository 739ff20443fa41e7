/*
 * Reads and writes PNG, JPEG, GIF and TIFF pictures between memory buffers and TDBitmap. Decoders
 * read through a TMemoryIn cursor and check the declared size against PictureSizeAllowed and the
 * per-byte ratios before allocating. Rows are written straight into the bitmap with blue in byte
 * 0, red in byte 2 and the fourth byte cleared. libjpeg, giflib and libtiff are reached through
 * lazily loaded function tables, while libpng is called directly. Every failure ends as
 * EInvalidGraphic: libpng and libjpeg report through setjmp and longjmp into their decode or
 * encode frame, and giflib and libtiff report through return codes and handlers.
 */
#include "graphics/uImageCodecs.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "graphics/uDBitmap.h"
#include "graphics/uQuantize.h"
#include "platform/uSharedLibrary.h"

bool PictureSizeAllowed(int64_t Width, int64_t Height, size_t InputBytes) {
  // A zero side is allowed and means an empty picture. Sides are checked one by one before their
  // product is formed.
  if (Width < 0 || Height < 0) return false;
  if (Width == 0 || Height == 0) return true;
  if (Width > MaxPicturePixels || Height > MaxPicturePixels) return false;
  const int64_t Pixels = Width * Height;
  if (Pixels > MaxPicturePixels) return false;
  // The input is capped at 2^40 bytes before the multiplication. The allowance is the larger of
  // the free pixel count and the input-scaled count.
  const int64_t ByInput = static_cast<int64_t>(std::min<size_t>(InputBytes, size_t{1} << 40)) * PixelsPerInputByte;
  return Pixels <= std::max(FreePicturePixels, ByInput);
}

bool PictureFitsData(int64_t Width, int64_t Height, size_t DataBytes, int64_t PixelsPerByte) {
  if (!PictureSizeAllowed(Width, Height, DataBytes)) return false;
  // Unlike PictureSizeAllowed, this final test has no free allowance: the pixels must fit
  // DataBytes*PixelsPerByte.
  return Width * Height <= static_cast<int64_t>(std::min<size_t>(DataBytes, size_t{1} << 40)) * PixelsPerByte;
}

namespace {

// The codec libraries other than libpng (which the toolkit loads anyway) are opened when a
// picture of their kind is first read or written, not at start-up. A library that cannot be
// loaded makes that reading or writing fail with the loader's reason.
#define VORKLE_JPEG_FUNCTIONS(X) \
  X(jpeg_std_error) \
  X(jpeg_CreateDecompress) \
  X(jpeg_destroy_decompress) \
  X(jpeg_mem_src) \
  X(jpeg_read_header) \
  X(jpeg_start_decompress) \
  X(jpeg_read_scanlines) \
  X(jpeg_finish_decompress) \
  X(jpeg_CreateCompress) \
  X(jpeg_destroy_compress) \
  X(jpeg_mem_dest) \
  X(jpeg_set_defaults) \
  X(jpeg_set_quality) \
  X(jpeg_start_compress) \
  X(jpeg_write_scanlines) \
  X(jpeg_finish_compress)

#define VORKLE_GIF_FUNCTIONS(X) \
  X(DGifOpen) \
  X(DGifCloseFile) \
  X(DGifGetRecordType) \
  X(DGifGetExtension) \
  X(DGifGetExtensionNext) \
  X(DGifExtensionToGCB) \
  X(DGifGetImageDesc) \
  X(DGifGetLine) \
  X(GifErrorString) \
  X(GifMakeMapObject) \
  X(GifFreeMapObject) \
  X(EGifOpen) \
  X(EGifSetGifVersion) \
  X(EGifPutScreenDesc) \
  X(EGifPutImageDesc) \
  X(EGifPutLine) \
  X(EGifCloseFile)

#define VORKLE_TIFF_FUNCTIONS(X) \
  X(TIFFOpenOptionsAlloc) \
  X(TIFFOpenOptionsFree) \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc) \
  X(TIFFOpenOptionsSetErrorHandlerExtR) \
  X(TIFFOpenOptionsSetWarningHandlerExtR) \
  X(TIFFClientOpenExt) \
  X(TIFFClose) \
  X(TIFFGetField) \
  X(TIFFReadRGBAImageOriented)

VORKLE_LIBRARY_API(TJpegApi, VORKLE_JPEG_FUNCTIONS)
VORKLE_LIBRARY_API(TGifApi, VORKLE_GIF_FUNCTIONS)
VORKLE_LIBRARY_API(TTiffApi, VORKLE_TIFF_FUNCTIONS)

TLazyLibrary<TJpegApi> JpegLibrary("libjpeg.so.62");
TLazyLibrary<TGifApi> GifLibrary("libgif.so.7");
TLazyLibrary<TTiffApi> TiffLibrary("libtiff.so.6");

// The library's functions; raises EInvalidGraphic with the reason when it cannot be loaded.
template <class TApi>
const TApi& Loaded(TLazyLibrary<TApi>& Library) {
  // Get reports its failure reason in Error.
  std::string Error;
  const TApi* Api = Library.Get(Error);
  if (Api == nullptr) throw EInvalidGraphic(Error);
  return *Api;
}

// Each call goes through Loaded, so an unloadable library raises on every attempt, not only the
// first.
const TJpegApi& JpegLib() { return Loaded(JpegLibrary); }
const TGifApi& GifLib() { return Loaded(GifLibrary); }
const TTiffApi& TiffLib() { return Loaded(TiffLibrary); }

// True when Units (pixels or bytes) stay within PerByte per input byte, or within the free
// allowance of small pictures.
bool WithinRatio(uint64_t Units, size_t InputBytes, int64_t PerByte) {
  // Example: 1000 input bytes at 50 per byte allow 50000 units, unless the free allowance is
  // larger.
  const auto Limit = static_cast<uint64_t>(std::min<size_t>(InputBytes, size_t{1} << 40)) * static_cast<uint64_t>(PerByte);
  return Units <= std::max(static_cast<uint64_t>(FreePicturePixels), Limit);
}

// Sets the size or raises the size error; a failed allocation (already reported) raises too.
void AllocatePicture(TDBitmap& Bmp, int64_t Width, int64_t Height, size_t InputBytes, TColor Initial) {
  if (!PictureSizeAllowed(Width, Height, InputBytes)) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  // A zero side frees the image: an empty picture with no error.
  if (Width == 0 || Height == 0) {
    Bmp.FreeImage();
    return;
  }
  Bmp.SetSize(static_cast<int32_t>(Width), static_cast<int32_t>(Height), Initial);
  // SetSize that fails leaves a different size, which is reported as too large.
  if (Bmp.Width() != Width || Bmp.Height() != Height) throw EInvalidGraphic(std::string(TextPictureTooLarge));
}

void RequireContent(const TDBitmap& Bmp) {
  if (Bmp.Empty()) throw EInvalidGraphic("Picture is empty.");
}

// The first byte of row Y, writable through a const bitmap because GetPixelAddr hands out a
// mutable pointer.
uint8_t* RowBytes(const TDBitmap& Bmp, int32_t Y) { return reinterpret_cast<uint8_t*>(Bmp.GetPixelAddr(0, Y)); }

// Clears the filler byte that BGRX output leaves in each pixel.
void ClearFourthBytes(const TDBitmap& Bmp, int32_t Y) {
  TRGBA* P = Bmp.GetPixelAddr(0, Y);
  for (int32_t X = 0; X < Bmp.Width(); ++X) P[X].L &= 0x00FFFFFF;
}

struct TMemoryIn {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;

  explicit TMemoryIn(std::string_view S) : Data(reinterpret_cast<const uint8_t*>(S.data())), Size(S.size()) {}
  // Copies whatever remains, up to Count, and returns 0 at the end. Pos never passes Size through
  // Take.
  size_t Take(void* Out, size_t Count) {
    const size_t N = std::min(Count, Size - Pos);
    if (N > 0) std::memcpy(Out, Data + Pos, N);
    Pos += N;
    return N;
  }
};

// ---------------------------------------------------------------- PNG

struct TPngState {
  // Read cursor for decoding. It is empty when encoding.
  TMemoryIn In;
  // Destination string for encoding, appended to by PngWrite.
  std::string* Out = nullptr;
  // The first libpng error message, set just before the long jump.
  std::string Error;
  TColor Transparent = clNone;
  // True when the file has a tRNS chunk or an alpha channel. Transparent is set only from tRNS.
  bool HasTransparency = false;
};

// Saves the message while it is still valid, then jumps back to the setjmp in PngDecode or
// PngEncode.
[[noreturn]] void PngError(png_structp Png, png_const_charp Message) {
  static_cast<TPngState*>(png_get_error_ptr(Png))->Error = Message;
  png_longjmp(Png, 1);
}
// Warnings are dropped.
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp Png, png_bytep Out, size_t Count) {
  // A short read is a libpng error and ends in PngError's jump.
  if (static_cast<TPngState*>(png_get_io_ptr(Png))->In.Take(Out, Count) != Count)
    png_error(Png, TextFileTruncated.data());
}

void PngWrite(png_structp Png, png_bytep Data, size_t Count) {
  static_cast<TPngState*>(png_get_io_ptr(Png))->Out->append(reinterpret_cast<const char*>(Data), Count);
}
void PngFlush(png_structp) {}

// The transparent colour of a tRNS chunk, as 0x00BBGGRR.
TColor PngTransparentColor(png_structp Png, png_infop Info, int ColorType, int Depth) {
  png_bytep Alpha = nullptr;
  int Count = 0;
  png_color_16p Color = nullptr;
  png_get_tRNS(Png, Info, &Alpha, &Count, &Color);
  const auto Scale = [Depth](uint32_t V) -> uint32_t {
    // Scales to 8 bits. 16-bit samples keep the high byte, and smaller depths stretch to 0 to 255:
    // depth 2 maps 1 to 85 and 3 to 255.
    if (Depth == 16) return V >> 8;
    if (Depth < 8) return V * 255 / ((1u << Depth) - 1);
    return V & 0xFF;
  };
  if (ColorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp Palette = nullptr;
    int Entries = 0;
    if (Alpha == nullptr || png_get_PLTE(Png, Info, &Palette, &Entries) == 0) return clNone;
    // The first palette entry with alpha 0 is the transparent colour.
    for (int I = 0; I < Count && I < Entries; ++I)
      if (Alpha[I] == 0) return Palette[I].red | (Palette[I].green << 8) | (Palette[I].blue << 16);
    return clNone;
  }
  if (Color == nullptr) return clNone;
  // A grey key is repeated into all three bytes.
  if (ColorType == PNG_COLOR_TYPE_GRAY) return Scale(Color->gray) * 0x010101u;
  return Scale(Color->red) | (Scale(Color->green) << 8) | (Scale(Color->blue) << 16);
}

// Decodes into Bmp; false on a libpng error (Error set). No C++ object with a destructor
// lives in this frame, so the long jump of libpng's error handler leaks nothing.
bool PngDecode(TPngState& S, TDBitmap& Bmp) {
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &S, PngError, PngWarning);
  if (Png == nullptr) return false;
  png_infop Info = png_create_info_struct(Png);
  // setjmp is armed before any libpng call that can fail, and every error lands here with the
  // structs still allocated.
  if (Info == nullptr || setjmp(png_jmpbuf(Png))) {
    png_destroy_read_struct(&Png, &Info, nullptr);
    return false;
  }
  png_set_read_fn(Png, &S, PngRead);
  png_read_info(Png, Info);
  png_uint_32 W = 0, H = 0;
  int Depth = 0, ColorType = 0;
  png_get_IHDR(Png, Info, &W, &H, &Depth, &ColorType, nullptr, nullptr, nullptr);
  // The rows inflate from the file's bytes: each row is a filter byte and its samples.
  const uint64_t RowBits = uint64_t{W} * png_get_channels(Png, Info) * static_cast<uint64_t>(Depth);
  // Example: width 100, 3 channels, depth 8 give 2400 bits, which is 300 bytes plus the filter
  // byte, 301 per row. 50 rows make 15050 bytes, checked against DeflateMaxRatio before any
  // inflation.
  const uint64_t RawBytes = uint64_t{H} * (1 + (RowBits + 7) / 8);
  if (!PictureSizeAllowed(W, H, S.In.Size) || !WithinRatio(RawBytes, S.In.Size, DeflateMaxRatio))
    png_error(Png, TextPictureTooLarge.data());
  if (png_get_valid(Png, Info, PNG_INFO_tRNS)) {
    S.HasTransparency = true;
    S.Transparent = PngTransparentColor(Png, Info, ColorType, Depth);
  } else if (ColorType & PNG_COLOR_MASK_ALPHA) {
    S.HasTransparency = true;
  }
  // These transforms make every row 4 bytes per pixel in the order blue, green, red, alpha.
  // Palette, grey and low depths expand, tRNS becomes alpha, 16-bit is cut to 8, and a 0xFF filler
  // is added where there is no alpha. The row-byte test below enforces this.
  png_set_expand(Png);
  png_set_strip_16(Png);
  png_set_gray_to_rgb(Png);
  png_set_bgr(Png);
  png_set_add_alpha(Png, 0xFF, PNG_FILLER_AFTER);
  const int Passes = png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  if (png_get_rowbytes(Png, Info) != size_t{W} * 4) png_error(Png, "Unexpected PNG row layout.");
  // Filled first with the transparent colour or black. A failed allocation shows up as a different
  // size.
  Bmp.SetSize(static_cast<int32_t>(W), static_cast<int32_t>(H), S.Transparent == clNone ? clBlack : S.Transparent);
  if (Bmp.Width() != static_cast<int32_t>(W) || Bmp.Height() != static_cast<int32_t>(H))
    png_error(Png, TextPictureTooLarge.data());
  // With interlacing, each pass reads every row again into the same bitmap rows.
  for (int Pass = 0; Pass < Passes; ++Pass)
    for (png_uint_32 Y = 0; Y < H; ++Y) png_read_row(Png, RowBytes(Bmp, static_cast<int32_t>(Y)), nullptr);
  png_destroy_read_struct(&Png, &Info, nullptr);
  return true;
}

// Blends every pixel over Background by its fourth byte, which becomes 0.
void BlendOver(const TDBitmap& Bmp, TColor Background) {
  const auto B = static_cast<uint32_t>(Background);
  // The background is split high byte first, so Bg[0] pairs with pixel byte 0.
  const uint32_t Bg[3] = {(B >> 16) & 0xFF, (B >> 8) & 0xFF, B & 0xFF};
  for (int32_t Y = 0; Y < Bmp.Height(); ++Y) {
    uint8_t* P = RowBytes(Bmp, Y);
    for (int32_t X = 0; X < Bmp.Width(); ++X, P += 4) {
      const uint32_t A = P[3];
      if (A != 255)
        for (int K = 0; K < 3; ++K) P[K] = static_cast<uint8_t>((P[K] * A + Bg[K] * (255 - A) + 127) / 255);
      P[3] = 0;
    }
  }
}

bool PngEncode(TPngState& S, const TDBitmap& Bmp) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &S, PngError, PngWarning);
  if (Png == nullptr) return false;
  png_infop Info = png_create_info_struct(Png);
  // The same jump target as in PngDecode. The structs are destroyed on any error.
  if (Info == nullptr || setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    return false;
  }
  png_set_write_fn(Png, &S, PngWrite, PngFlush);
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Bmp.Width()), static_cast<png_uint_32>(Bmp.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Always 8-bit RGB with no alpha, at maximum compression. Transparency is written only as a tRNS
  // colour key.
  png_set_compression_level(Png, 9);
  if (Bmp.Transparent && Bmp.TransparentColor != clNone) {
    const TColor C = ResolveColor(Bmp.TransparentColor);
    png_color_16 Trans{};
    Trans.red = static_cast<png_uint_16>(C & 0xFF);
    Trans.green = static_cast<png_uint_16>((C >> 8) & 0xFF);
    Trans.blue = static_cast<png_uint_16>((C >> 16) & 0xFF);
    png_set_tRNS(Png, Info, nullptr, 0, &Trans);
  }
  png_write_info(Png, Info);
  // Pixels hold blue in byte 0 unless ChangeRB. The BGR swap turns them into RGB, and the filler
  // setting drops the fourth byte.
  if (!Bmp.ChangeRB) png_set_bgr(Png);
  png_set_filler(Png, 0, PNG_FILLER_AFTER);
  for (int32_t Y = 0; Y < Bmp.Height(); ++Y) png_write_row(Png, RowBytes(Bmp, Y));
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return true;
}

// ---------------------------------------------------------------- JPEG

// Scans after which a progressive JPEG counts as damaged (real files use about a dozen).
constexpr int MaxJpegScans = 1000;

struct TJpegError {
  // The first member, so the library's err pointer can be cast back to TJpegError.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Text[JMSG_LENGTH_MAX];
};

// Formats the library's message into Text, then jumps to the setjmp in JpegDecode or JpegEncode.
[[noreturn]] void JpegErrorExit(j_common_ptr C) {
  auto* E = reinterpret_cast<TJpegError*>(C->err);
  (*C->err->format_message)(C, E->Text);
  std::longjmp(E->Jump, 1);
}
// Warnings and trace messages are suppressed.
void JpegSilent(j_common_ptr) {}

void JpegProgress(j_common_ptr C) {
  // Compression is never limited.
  if (!C->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(C)->input_scan_number > MaxJpegScans) {
    auto* E = reinterpret_cast<TJpegError*>(C->err);
    std::snprintf(E->Text, sizeof E->Text, "Too many JPEG scans.");
    std::longjmp(E->Jump, 1);
  }
}

// Must run before the struct is created, so that errors during creation already reach
// JpegErrorExit.
void JpegInitError(TJpegError& E) {
  JpegLib().jpeg_std_error(&E.Manager);
  E.Manager.error_exit = JpegErrorExit;
  E.Manager.output_message = JpegSilent;
  E.Text[0] = 0;
}

// ReadJPEG allocates this with make_unique, so the library's state lives outside the frame that
// setjmp saves.
struct TJpegRead {
  TJpegError Error;
  jpeg_decompress_struct Info;
  jpeg_progress_mgr Progress;
  std::string_view In;
};

// Adobe's inverted CMYK (as written by most programs) to blue, green, red in place.
void CmykRowToBgr(uint8_t* P, int32_t Width) {
  for (int32_t X = 0; X < Width; ++X, P += 4) {
    const uint32_t C = P[0], M = P[1], Y = P[2], K = P[3];
    // Inverted CMYK stores 255 minus the ink, so a channel is that value times K over 255,
    // rounded. C 255 with K 255 gives red 255.
    P[0] = static_cast<uint8_t>((Y * K + 127) / 255);
    P[1] = static_cast<uint8_t>((M * K + 127) / 255);
    P[2] = static_cast<uint8_t>((C * K + 127) / 255);
    P[3] = 0;
  }
}

bool JpegDecode(TJpegRead& S, TDBitmap& Bmp) {
  const TJpegApi& Jpeg = JpegLib();
  S.Info.err = &S.Error.Manager;
  JpegInitError(S.Error);
  // Armed before jpeg_CreateDecompress. From here on, any library error destroys the struct and
  // returns false with Text set.
  if (setjmp(S.Error.Jump)) {
    Jpeg.jpeg_destroy_decompress(&S.Info);
    return false;
  }
  Jpeg.jpeg_CreateDecompress(&S.Info, JPEG_LIB_VERSION, sizeof(S.Info));
  S.Progress.progress_monitor = JpegProgress;
  S.Info.progress = &S.Progress;
  Jpeg.jpeg_mem_src(&S.Info, reinterpret_cast<const unsigned char*>(S.In.data()), static_cast<unsigned long>(S.In.size()));
  Jpeg.jpeg_read_header(&S.Info, TRUE);
  // Size checks run after the header, before any pixel is decoded. They fail without a jump, so
  // Text is filled here.
  if (!PictureSizeAllowed(S.Info.image_width, S.Info.image_height, S.In.size()) ||
      !WithinRatio(uint64_t{S.Info.image_width} * S.Info.image_height, S.In.size(), JpegPixelsPerByte)) {
    std::snprintf(S.Error.Text, sizeof S.Error.Text, "%s", TextPictureTooLarge.data());
    Jpeg.jpeg_destroy_decompress(&S.Info);
    return false;
  }
  const bool Cmyk = S.Info.jpeg_color_space == JCS_CMYK || S.Info.jpeg_color_space == JCS_YCCK;
  // CMYK is decoded as 4 components and converted per row. Everything else comes out as 4-byte
  // BGRX.
  S.Info.out_color_space = Cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  S.Info.dct_method = JDCT_ISLOW;
  Jpeg.jpeg_start_decompress(&S.Info);
  Bmp.SetSize(static_cast<int32_t>(S.Info.output_width), static_cast<int32_t>(S.Info.output_height), clBlack);
  if (Bmp.Width() != static_cast<int32_t>(S.Info.output_width) ||
      Bmp.Height() != static_cast<int32_t>(S.Info.output_height)) {
    std::snprintf(S.Error.Text, sizeof S.Error.Text, "%s", TextPictureTooLarge.data());
    Jpeg.jpeg_destroy_decompress(&S.Info);
    return false;
  }
  while (S.Info.output_scanline < S.Info.output_height) {
    const int32_t Y = static_cast<int32_t>(S.Info.output_scanline);
    JSAMPROW Row = RowBytes(Bmp, Y);
    // A call that delivers no row ends the loop, and the remaining rows keep the SetSize colour.
    if (Jpeg.jpeg_read_scanlines(&S.Info, &Row, 1) != 1) break;
    if (Cmyk)
      CmykRowToBgr(Row, Bmp.Width());
    else
      ClearFourthBytes(Bmp, Y);
  }
  Jpeg.jpeg_finish_decompress(&S.Info);
  Jpeg.jpeg_destroy_decompress(&S.Info);
  return true;
}

// Buffer is allocated by jpeg_mem_dest and released by WriteJPEG with free on both outcomes.
struct TJpegWrite {
  TJpegError Error;
  jpeg_compress_struct Info;
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
};

bool JpegEncode(TJpegWrite& S, const TDBitmap& Bmp, int32_t Quality) {
  const TJpegApi& Jpeg = JpegLib();
  S.Info.err = &S.Error.Manager;
  JpegInitError(S.Error);
  if (setjmp(S.Error.Jump)) {
    Jpeg.jpeg_destroy_compress(&S.Info);
    return false;
  }
  Jpeg.jpeg_CreateCompress(&S.Info, JPEG_LIB_VERSION, sizeof(S.Info));
  Jpeg.jpeg_mem_dest(&S.Info, &S.Buffer, &S.Size);
  S.Info.image_width = static_cast<JDIMENSION>(Bmp.Width());
  S.Info.image_height = static_cast<JDIMENSION>(Bmp.Height());
  S.Info.input_components = 4;
  // The input component order follows ChangeRB, so the pixel bytes are read without a copy.
  S.Info.in_color_space = Bmp.ChangeRB ? JCS_EXT_RGBX : JCS_EXT_BGRX;
  Jpeg.jpeg_set_defaults(&S.Info);
  Jpeg.jpeg_set_quality(&S.Info, Quality, TRUE);
  S.Info.dct_method = JDCT_ISLOW;
  S.Info.optimize_coding = TRUE;
  // Best quality: full colour resolution (no chroma subsampling).
  for (int C = 0; C < S.Info.num_components; ++C) {
    S.Info.comp_info[C].h_samp_factor = 1;
    S.Info.comp_info[C].v_samp_factor = 1;
  }
  Jpeg.jpeg_start_compress(&S.Info, TRUE);
  while (S.Info.next_scanline < S.Info.image_height) {
    JSAMPROW Row = RowBytes(Bmp, static_cast<int32_t>(S.Info.next_scanline));
    Jpeg.jpeg_write_scanlines(&S.Info, &Row, 1);
  }
  Jpeg.jpeg_finish_compress(&S.Info);
  Jpeg.jpeg_destroy_compress(&S.Info);
  return true;
}

// ---------------------------------------------------------------- GIF

int GifReadMemory(GifFileType* Gif, GifByteType* Out, int Count) {
  // A negative Count is treated as 0. At the end of input, fewer bytes are returned.
  return static_cast<int>(static_cast<TMemoryIn*>(Gif->UserData)->Take(Out, static_cast<size_t>(std::max(Count, 0))));
}

int GifWriteMemory(GifFileType* Gif, const GifByteType* Data, int Count) {
  static_cast<std::string*>(Gif->UserData)->append(reinterpret_cast<const char*>(Data), static_cast<size_t>(Count));
  // Reports every byte as written.
  return Count;
}

struct TGifCloser {
  // The deleter for the reading unique_ptr. Close errors are ignored.
  void operator()(GifFileType* Gif) const {
    int Error = 0;
    GifLib().DGifCloseFile(Gif, &Error);
  }
};

[[noreturn]] void GifFail(GifFileType* Gif) {
  const char* Text = GifLib().GifErrorString(Gif->Error);
  throw EInvalidGraphic(Text != nullptr ? Text : "Damaged GIF file.");
}

uint32_t GifEntry(const ColorMapObject* Map, int32_t Index) {
  // A missing map or an index outside it yields 0. Otherwise blue goes to byte 0 and red to byte
  // 2.
  if (Map == nullptr || Index < 0 || Index >= Map->ColorCount) return 0;
  const GifColorType& C = Map->Colors[Index];
  return C.Blue | (C.Green << 8) | (static_cast<uint32_t>(C.Red) << 16);
}

// Draws the frame described by Gif->Image, row by row.
void GifDrawFrame(GifFileType* Gif, TDBitmap& Bmp, int32_t TransIndex) {
  const GifImageDesc& D = Gif->Image;
  const ColorMapObject* Map = D.ColorMap != nullptr ? D.ColorMap : Gif->SColorMap;
  if (Map == nullptr) throw EInvalidGraphic("GIF picture without colour map.");
  // At least one entry, so data() is valid even for a zero-width frame.
  std::vector<GifPixelType> Line(static_cast<size_t>(std::max(D.Width, 1)));
  // Interlaced rows arrive as 0,8,16,..., then 4,12,..., then 2,6,..., then 1,3,5,... . Each line
  // is read in file order, which is why rows outside the bitmap are still read before being
  // skipped.
  static constexpr int32_t Start[4] = {0, 4, 2, 1};
  static constexpr int32_t Step[4] = {8, 8, 4, 2};
  const int32_t Passes = D.Interlace ? 4 : 1;
  for (int32_t Pass = 0; Pass < Passes; ++Pass)
    for (int32_t Row = D.Interlace ? Start[Pass] : 0; Row < D.Height; Row += D.Interlace ? Step[Pass] : 1) {
      if (GifLib().DGifGetLine(Gif, Line.data(), D.Width) == GIF_ERROR) GifFail(Gif);
      const int32_t Y = D.Top + Row;
      if (Y < 0 || Y >= Bmp.Height()) continue;
      TRGBA* P = Bmp.GetPixelAddr(0, Y);
      for (int32_t X = 0; X < D.Width; ++X) {
        const int32_t BX = D.Left + X;
        // Pixels of the transparent index keep the fill underneath. Columns past the right edge
        // are dropped.
        if (BX >= Bmp.Width() || Line[static_cast<size_t>(X)] == TransIndex) continue;
        P[BX].L = GifEntry(Map, Line[static_cast<size_t>(X)]);
      }
    }
}

// ---------------------------------------------------------------- TIFF

struct TTiffIn {
  TMemoryIn In;
  // Only the first error message is kept.
  std::string Error;
};

tmsize_t TiffRead(thandle_t H, void* Buf, tmsize_t Size) {
  return static_cast<tmsize_t>(static_cast<TTiffIn*>(H)->In.Take(Buf, static_cast<size_t>(std::max<tmsize_t>(Size, 0))));
}
// Writes nothing, since the file is opened for reading only.
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t TiffSeek(thandle_t H, toff_t Offset, int Whence) {
  TMemoryIn& In = static_cast<TTiffIn*>(H)->In;
  uint64_t Base = 0;
  if (Whence == SEEK_CUR) Base = In.Pos;
  if (Whence == SEEK_END) Base = In.Size;
  const uint64_t Pos = Base + Offset;
  // An offset that wraps around is refused with -1.
  if (Pos < Base) return static_cast<toff_t>(-1);
  // A position past the end is clamped for reading, but the requested offset is returned. Example:
  // Size 100 and SEEK_SET 150 give Pos 100 and return 150, and later reads return 0.
  In.Pos = static_cast<size_t>(std::min<uint64_t>(Pos, In.Size));
  return Pos;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t H) { return static_cast<TTiffIn*>(H)->In.Size; }
// Returns 0, so there is no mapping and the library reads through TiffRead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffErrorHandler(TIFF*, void* User, const char*, const char* Format, va_list Args) {
  auto* In = static_cast<TTiffIn*>(User);
  if (In->Error.empty()) {
    char Text[256];
    // The message is cut to 255 characters.
    std::vsnprintf(Text, sizeof Text, Format, Args);
    In->Error = Text;
  }
  // A nonzero return tells libtiff the message was handled.
  return 1;
}
int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

void ReadPNG(TDBitmap& Bmp, std::string_view Stream) {
  // Freed first, so a failure leaves no old picture behind.
  Bmp.FreeImage();
  TPngState S{TMemoryIn(Stream), nullptr, {}, clNone, false};
  const bool Ok = PngDecode(S, Bmp);
  // Transparency and the decoded rows are kept even when decoding failed. The fourth byte is
  // blended away before the error is raised.
  Bmp.Transparent = S.HasTransparency;
  Bmp.TransparentColor = S.Transparent;
  BlendOver(Bmp, S.Transparent == clNone ? clBlack : S.Transparent);
  if (!Ok) throw EInvalidGraphic(S.Error.empty() ? "Damaged PNG file." : S.Error);
}

void WritePNG(const TDBitmap& Bmp, std::string& Stream) {
  // An empty bitmap raises "Picture is empty."
  RequireContent(Bmp);
  TPngState S{TMemoryIn({}), nullptr, {}, clNone, false};
  S.Out = &Stream;
  if (!PngEncode(S, Bmp)) throw EInvalidGraphic(S.Error.empty() ? "PNG encoding failed." : S.Error);
}

void ReadJPEG(TDBitmap& Bmp, std::string_view Stream) {
  Bmp.FreeImage();
  auto S = std::make_unique<TJpegRead>();
  S->In = Stream;
  if (!JpegDecode(*S, Bmp)) throw EInvalidGraphic(S->Error.Text[0] != 0 ? S->Error.Text : "Damaged JPEG file.");
}

void WriteJPEG(const TDBitmap& Bmp, int32_t Quality, std::string& Stream) {
  RequireContent(Bmp);
  auto S = std::make_unique<TJpegWrite>();
  // Quality is clamped to 1 to 100, so 0 gives 1 and 150 gives 100.
  const bool Ok = JpegEncode(*S, Bmp, std::clamp(Quality, 1, 100));
  if (Ok) Stream.append(reinterpret_cast<const char*>(S->Buffer), S->Size);
  // The buffer from jpeg_mem_dest is freed whether or not encoding succeeded.
  std::free(S->Buffer);
  if (!Ok) throw EInvalidGraphic(S->Error.Text[0] != 0 ? S->Error.Text : "JPEG encoding failed.");
}

void ReadGIF(TDBitmap& Bmp, std::string_view Stream) {
  const TGifApi& Lib = GifLib();
  Bmp.FreeImage();
  Bmp.Transparent = false;
  TMemoryIn In(Stream);
  int Error = 0;
  std::unique_ptr<GifFileType, TGifCloser> Gif(Lib.DGifOpen(&In, GifReadMemory, &Error));
  if (!Gif) {
    const char* Text = Lib.GifErrorString(Error);
    throw EInvalidGraphic(Text != nullptr ? Text : "Damaged GIF file.");
  }
  // Set by the last graphics control block before the first image. It stays -1 when there is none.
  int32_t TransIndex = -1;
  for (;;) {
    GifRecordType Type = UNDEFINED_RECORD_TYPE;
    if (Lib.DGifGetRecordType(Gif.get(), &Type) == GIF_ERROR) GifFail(Gif.get());
    // Reaching the end before any image is an error.
    if (Type == TERMINATE_RECORD_TYPE) throw EInvalidGraphic("GIF file without picture.");
    if (Type == EXTENSION_RECORD_TYPE) {
      int Code = 0;
      GifByteType* Ext = nullptr;
      if (Lib.DGifGetExtension(Gif.get(), &Code, &Ext) == GIF_ERROR) GifFail(Gif.get());
      if (Code == GRAPHICS_EXT_FUNC_CODE && Ext != nullptr && Ext[0] >= 4) {
        GraphicsControlBlock Gcb{};
        if (Lib.DGifExtensionToGCB(Ext[0], Ext + 1, &Gcb) == GIF_OK) TransIndex = Gcb.TransparentColor;
      }
      // Every sub-block of the extension is consumed until the library returns null.
      while (Ext != nullptr)
        if (Lib.DGifGetExtensionNext(Gif.get(), &Ext) == GIF_ERROR) GifFail(Gif.get());
      continue;
    }
    if (Type != IMAGE_DESC_RECORD_TYPE) continue;
    if (Lib.DGifGetImageDesc(Gif.get()) == GIF_ERROR) GifFail(Gif.get());
    const GifImageDesc& D = Gif->Image;
    // The frame is checked here. The screen size is checked by AllocatePicture.
    if (!PictureSizeAllowed(D.Width, D.Height, Stream.size())) throw EInvalidGraphic(std::string(TextPictureTooLarge));
    // The logical screen, or the frame's extent when the screen is empty.
    const int64_t W = Gif->SWidth > 0 && Gif->SHeight > 0 ? Gif->SWidth : int64_t{D.Left} + D.Width;
    const int64_t H = Gif->SWidth > 0 && Gif->SHeight > 0 ? Gif->SHeight : int64_t{D.Top} + D.Height;
    const ColorMapObject* Map = D.ColorMap != nullptr ? D.ColorMap : Gif->SColorMap;
    // The fill is the transparent entry's colour when the picture has transparency, otherwise the
    // global background colour.
    const uint32_t Fill = TransIndex >= 0 ? GifEntry(Map, TransIndex) : GifEntry(Gif->SColorMap, Gif->SBackGroundColor);
    AllocatePicture(Bmp, W, H, Stream.size(), clBlack);
    for (int32_t Y = 0; Y < Bmp.Height(); ++Y) {
      TRGBA* P = Bmp.GetPixelAddr(0, Y);
      for (int32_t X = 0; X < Bmp.Width(); ++X) P[X].L = Fill;
    }
    Bmp.Transparent = TransIndex >= 0;
    GifDrawFrame(Gif.get(), Bmp, TransIndex);
    if (Bmp.Transparent) Bmp.TryTransparent();
    // Only the first image is read. Later frames are ignored.
    return;
  }
}

void WriteGIF(const TDBitmap& Bmp, std::string& Stream) {
  const TGifApi& Lib = GifLib();
  RequireContent(Bmp);
  // GIF stores each side in 16 bits.
  if (Bmp.Width() > 65535 || Bmp.Height() > 65535) throw EInvalidGraphic(std::string(TextPictureTooLarge));
  const TPalettePicture Picture = QuantizePicture(Bmp, 256);
  int BitSize = 1;
  while ((size_t{1} << BitSize) < Picture.Palette.size()) ++BitSize;
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> Map(Lib.GifMakeMapObject(1 << BitSize, nullptr),
                                                                  Lib.GifFreeMapObject);
  if (!Map) throw EInvalidGraphic("Out of memory.");
  // Byte index of red in a palette entry: 2 normally, 0 with ChangeRB.
  const int Red = Bmp.ChangeRB ? 0 : 2;
  for (size_t I = 0; I < Picture.Palette.size(); ++I) {
    const uint32_t P = Picture.Palette[I];
    Map->Colors[I].Red = static_cast<GifByteType>(P >> (8 * Red));
    Map->Colors[I].Green = static_cast<GifByteType>(P >> 8);
    Map->Colors[I].Blue = static_cast<GifByteType>(P >> (8 * (2 - Red)));
  }
  int Error = 0;
  GifFileType* Gif = Lib.EGifOpen(&Stream, GifWriteMemory, &Error);
  if (Gif == nullptr) throw EInvalidGraphic(Lib.GifErrorString(Error));
  Lib.EGifSetGifVersion(Gif, true);
  // One full-size image with the global map and no local map. The rows follow as Width indexes
  // each.
  bool Ok = Lib.EGifPutScreenDesc(Gif, Bmp.Width(), Bmp.Height(), BitSize, 0, Map.get()) == GIF_OK &&
            Lib.EGifPutImageDesc(Gif, 0, 0, Bmp.Width(), Bmp.Height(), false, nullptr) == GIF_OK;
  for (int32_t Y = 0; Ok && Y < Bmp.Height(); ++Y)
    Ok = Lib.EGifPutLine(Gif, const_cast<GifPixelType*>(Picture.Indexes.data() + size_t(Y) * size_t(Bmp.Width())),
                     Bmp.Width()) == GIF_OK;
  // The error is saved before EGifCloseFile; Gif is not used after the close.
  const int LastError = Ok ? 0 : Gif->Error;
  // A close error is reported only when writing had succeeded. Otherwise the earlier error is
  // raised.
  if (Lib.EGifCloseFile(Gif, &Error) == GIF_ERROR && Ok) {
    Ok = false;
    throw EInvalidGraphic(Lib.GifErrorString(Error));
  }
  if (!Ok) throw EInvalidGraphic(Lib.GifErrorString(LastError));
}

void ReadTIFF(TDBitmap& Bmp, std::string_view Stream) {
  const TTiffApi& Lib = TiffLib();
  Bmp.FreeImage();
  TTiffIn In{TMemoryIn(Stream), {}};
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> Options(Lib.TIFFOpenOptionsAlloc(), Lib.TIFFOpenOptionsFree);
  // A single allocation inside libtiff is capped at 256 MiB.
  Lib.TIFFOpenOptionsSetMaxSingleMemAlloc(Options.get(), tmsize_t{256} << 20);
  Lib.TIFFOpenOptionsSetErrorHandlerExtR(Options.get(), TiffErrorHandler, &In);
  Lib.TIFFOpenOptionsSetWarningHandlerExtR(Options.get(), TiffWarningHandler, nullptr);
  // Mode "rm" opens for reading with memory mapping disabled, so all data comes through TiffRead
  // and TiffSeek.
  std::unique_ptr<TIFF, void (*)(TIFF*)> Tiff(
      Lib.TIFFClientOpenExt("memory", "rm", &In, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                        TiffUnmap, Options.get()),
      Lib.TIFFClose);
  if (!Tiff) throw EInvalidGraphic(In.Error.empty() ? "Damaged TIFF file." : In.Error);
  uint32_t W = 0, H = 0;
  Lib.TIFFGetField(Tiff.get(), TIFFTAG_IMAGEWIDTH, &W);
  Lib.TIFFGetField(Tiff.get(), TIFFTAG_IMAGELENGTH, &H);
  // A missing size tag leaves 0, which produces an empty picture and an early return.
  AllocatePicture(Bmp, W, H, Stream.size(), clBlack);
  if (Bmp.Empty()) return;
  // The raster starts with the bottom row, as the pixel block does.
  auto* Raster = reinterpret_cast<uint32_t*>(Bmp.GetPixelAddr(0, Bmp.Height() - 1));
  // ORIENTATION_BOTLEFT writes the bottom row first, matching the raster's start. The final 1
  // stops at the first error.
  const bool Ok = Lib.TIFFReadRGBAImageOriented(Tiff.get(), W, H, Raster, ORIENTATION_BOTLEFT, 1) != 0;
  const size_t Count = size_t{W} * H;
  for (size_t I = 0; I < Count; ++I) {
    const uint32_t P = Raster[I];  // red in the low byte, then green, blue, alpha
    // Swaps red and blue and drops alpha: 0xFF332211 becomes 0x00112233, putting blue in byte 0.
    // This also runs after a failed read, on whatever was filled.
    Raster[I] = ((P & 0xFF) << 16) | (P & 0xFF00) | ((P >> 16) & 0xFF);
  }
  if (!Ok) throw EInvalidGraphic(In.Error.empty() ? "Damaged TIFF file." : In.Error);
}
