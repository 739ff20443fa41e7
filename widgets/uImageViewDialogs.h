// The value dialogs of the image view's zoom commands: "Zoom To..." asks through the number
// dialog and "Grate Color..." through the colour dialog, both live, so that every value tried
// shows in the view at once.
#pragma once

// Installs the two dialogs into the image view (at start-up, before any view is used).
void InstallImageViewDialogs();
