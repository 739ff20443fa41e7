// Desktop colours by Windows system-colour index (0 scroll bar ... 30 menu bar).
#pragma once

#include <cstdint>

// The current desktop colour of a system-colour index as 0x00BBGGRR (red in the low byte):
// Qt's palette role for the index when a QGuiApplication exists, otherwise (and for indexes
// Qt has no role for) the Windows default; 0 for indexes beyond the table.
uint32_t SystemColor(uint8_t Index);
// The Windows default colour of an index (0x00BBGGRR); 0 beyond the table.
uint32_t DefaultSystemColor(uint8_t Index);
