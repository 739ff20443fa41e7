/*
 * Hands the image view its two value requests, a number and a colour, by passing
 * SetImageViewDialogs lambdas that forward every argument to GetNumber and GetColor.
 */
#include "widgets/uImageViewDialogs.h"

#include <utility>

#include "widgets/uDImage.h"
#include "widgets/uGColor.h"
#include "widgets/uGetInt.h"

void InstallImageViewDialogs() {
  SetImageViewDialogs(
      [](const std::string& Caption, int64_t& Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
         std::function<void(int64_t)> OnApply) {
        return GetNumber(Caption, Value, MinVal, DefVal, MaxVal, std::move(OnApply));
      },
      [](const std::string& Caption, TColor& Value, TColor DefVal, std::function<void(TColor)> OnApply) {
        return GetColor(Caption, Value, DefVal, std::move(OnApply));
      });
}
