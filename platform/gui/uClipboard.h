// The system clipboard.
#pragma once

#include <string>

#include "platform/gui/uCanvas.h"

// Places the picture on the clipboard, replacing its contents; false without a GUI
// application or for an empty block.
bool CopyPictureToClipboard(const TPixelBlock& Block);
// Places UTF-8 text on the clipboard, replacing its contents; false without a GUI application.
bool CopyTextToClipboard(const std::string& Text);
