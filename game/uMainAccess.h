// What assistive technology (a screen reader on the desktop's accessibility bus) is told of the
// main window's owner-drawn parts: the board as a table of its squares, each cell named by the
// text on its cube's upper side and selected while the square is marked; the status panels as
// labels; an announcement object of the window that speaks time warnings and the end of a
// game. The rows and columns are those of the board as dealt (and as copied as text), whatever
// way the view is turned.
#pragma once

#include <string>

class TfMain;

// Installs the accessible interfaces of the owner-drawn parts (once) and renews those that were
// made for Main's parts while they were being built.
void InstallMainAccessibility(TfMain& Main);
// Tells assistive technology which of the board's cells changed their text, the board's size or
// their selected state since it was last told (nothing while no client has asked for the board).
void BoardAccessChanged(TfMain& Main);
// Raises Text as an announcement of the window, for a screen reader to speak at once.
void AnnounceAccessibly(TfMain& Main, const std::string& Text);
