#include "platform/gui/uPalette.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

// Windows default colours, 0x00BBGGRR, by system-colour index.
constexpr std::array<uint32_t, 31> DefaultColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

struct TRoleOfIndex {
  bool HasRole;
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

constexpr TRoleOfIndex NoRole = {false, QPalette::Active, QPalette::NoRole};
constexpr TRoleOfIndex Active(QPalette::ColorRole Role) { return {true, QPalette::Active, Role}; }

// Qt palette role of each system-colour index; indexes without a Qt role keep the default.
constexpr std::array<TRoleOfIndex, 25> Roles = {
    Active(QPalette::Button),           // 0 scroll bar
    NoRole,                             // 1 desktop background
    NoRole,                             // 2 active caption
    NoRole,                             // 3 inactive caption
    Active(QPalette::Window),           // 4 menu
    Active(QPalette::Base),             // 5 window
    Active(QPalette::Shadow),           // 6 window frame
    Active(QPalette::WindowText),       // 7 menu text
    Active(QPalette::Text),             // 8 window text
    NoRole,                             // 9 caption text
    NoRole,                             // 10 active border
    NoRole,                             // 11 inactive border
    Active(QPalette::Dark),             // 12 application workspace
    Active(QPalette::Highlight),        // 13 highlight
    Active(QPalette::HighlightedText),  // 14 highlighted text
    Active(QPalette::Button),           // 15 button face
    Active(QPalette::Mid),              // 16 button shadow
    {true, QPalette::Disabled, QPalette::Text},  // 17 grey text
    Active(QPalette::ButtonText),       // 18 button text
    NoRole,                             // 19 inactive caption text
    Active(QPalette::Light),            // 20 button highlight
    Active(QPalette::Shadow),           // 21 3-D dark shadow
    Active(QPalette::Midlight),         // 22 3-D light
    Active(QPalette::ToolTipText),      // 23 info text
    Active(QPalette::ToolTipBase),      // 24 info background
};

}  // namespace

uint32_t DefaultSystemColor(uint8_t Index) {
  return Index < DefaultColors.size() ? DefaultColors[Index] : 0;
}

uint32_t SystemColor(uint8_t Index) {
  if (Index >= Roles.size() || !Roles[Index].HasRole ||
      qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return DefaultSystemColor(Index);
  const QColor C = QGuiApplication::palette().color(Roles[Index].Group, Roles[Index].Role);
  return static_cast<uint32_t>(C.red()) | static_cast<uint32_t>(C.green()) << 8 |
         static_cast<uint32_t>(C.blue()) << 16;
}
