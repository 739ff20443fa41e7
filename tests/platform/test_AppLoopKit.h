// The one Qt application of a test executable, shared by every widget test and every test of
// the event loop, and a helper that runs its loop for a while.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

// Creates the application on first use (offscreen in the test runs); never destroyed, so
// windows that a test keeps live until the process ends. Fixtures call it from
// SetUpTestSuite.
inline void EnsureTestApplication() {
  static int argc = 1;
  static char name[] = "vorkle_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Runs the event loop (waiting for events as the program does) for Ms milliseconds.
inline void RunLoopFor(int Ms) {
  QEventLoop loop;
  QTimer::singleShot(Ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}
