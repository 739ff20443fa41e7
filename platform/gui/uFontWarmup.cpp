#include "platform/gui/uFontWarmup.h"

#include <fontconfig/fontconfig.h>

#include <locale.h>
#include <cstdlib>
#include <system_error>

namespace {

// The properties the toolkit lists when it fills its font database.
FcObjectSet* ListedProperties() {
  return FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX, FC_LANG,
                          FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH, FC_FAMILYLANG,
                          FC_CAPABILITY, static_cast<char*>(nullptr));
}

// Runs on the worker. The application object sets the process locale while this runs, so the
// worker reads numbers in the configuration files under a locale of its own (the C locale),
// never the process-wide one. FcInit makes the loaded configuration the current one, which
// the toolkit then finds; listing the fonts once maps the caches' pages the toolkit reads next.
void LoadFontConfiguration() {
  const locale_t Own = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t Previous = Own != static_cast<locale_t>(nullptr) ? uselocale(Own) : static_cast<locale_t>(nullptr);
  if (FcInit() == FcTrue) {
    FcPattern* Pattern = FcPatternCreate();
    FcObjectSet* Properties = ListedProperties();
    if (Pattern != nullptr && Properties != nullptr)
      if (FcFontSet* Fonts = FcFontList(nullptr, Pattern, Properties)) FcFontSetDestroy(Fonts);
    if (Properties != nullptr) FcObjectSetDestroy(Properties);
    if (Pattern != nullptr) FcPatternDestroy(Pattern);
  }
  if (Own != static_cast<locale_t>(nullptr)) {
    uselocale(Previous);
    freelocale(Own);
  }
}

}  // namespace

TFontWarmup::TFontWarmup() {
  // With a start-up notification id the toolkit removes that variable from the environment
  // while it connects to the display. A worker reading the environment at that moment (the
  // font configuration reads several variables) could miss another variable, so the loading
  // is then left to the toolkit as without a warm-up.
  if (std::getenv("DESKTOP_STARTUP_ID") != nullptr) return;
  try {
    FWorker = std::thread(LoadFontConfiguration);
    FStarted = true;
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit loads the configuration when it first needs it.
  }
}

TFontWarmup::~TFontWarmup() { Wait(); }

void TFontWarmup::Wait() {
  if (FWorker.joinable()) FWorker.join();
}
