// Loads the font configuration (configuration files and font caches) on a worker thread while
// the rest of start-up runs, so that the window toolkit's first use of fonts finds it loaded
// instead of loading it on the GUI thread.
//
//   TFontWarmup Fonts;        // first thing in main, before the application object exists
//   QApplication App(...);
//   ...
//   Fonts.Wait();             // before the first window that uses fonts is created
#pragma once

#include <thread>

class TFontWarmup {
 public:
  // Starts the worker, unless the desktop passed a start-up notification id (see the .cpp)
  // or no thread can be started; the toolkit then loads the configuration itself.
  // The caller must not change the environment until Wait has returned.
  TFontWarmup();
  // Waits for the worker when Wait was not called (early exits and exceptions).
  ~TFontWarmup();
  TFontWarmup(const TFontWarmup&) = delete;
  TFontWarmup& operator=(const TFontWarmup&) = delete;

  // Returns once the configuration is loaded (at once when no worker was started or it has
  // ended). After it returns, the toolkit never loads the configuration a second time.
  void Wait();
  // Whether a worker was started (false when the warm-up was left to the toolkit).
  bool Started() const { return FStarted; }

 private:
  std::thread FWorker;
  bool FStarted = false;
};
