// Shared checks of the picture-reader fuzz targets: a reader ends with a picture or its
// error, never a crash, and what it leaves is a consistent bitmap of bounded size.
#pragma once

#include <cstdlib>

#include "graphics/uDBitmap.h"
#include "graphics/uImageCodecs.h"
#include "messages/uMessages.h"

// Stops the run when the bitmap left by a reader is inconsistent or oversized.
inline void CheckPicture(const TDBitmap& Bmp) {
  if (Bmp.Width() < 0 || Bmp.Height() < 0) std::abort();
  if (!Bmp.Empty() && (Bmp.Data() == nullptr || int64_t{Bmp.Width()} * Bmp.Height() > MaxPicturePixels)) std::abort();
  if (!Bmp.Empty()) {
    // Touch the first and last pixel so that a wrong block size shows up under the sanitizer.
    volatile uint32_t First = Bmp.GetPixelAddr(0, 0)->L;
    volatile uint32_t Last = Bmp.GetPixelAddr(Bmp.Width() - 1, Bmp.Height() - 1)->L;
    (void)First;
    (void)Last;
  }
  // Messages without a presenter are only recorded: keep the list from growing.
  ClearMessages();
}
