/*
 * Translates between the platform's virtual-key codes and Qt's key values, and gives the text a
 * virtual key types. Digits, letters and F1 to F12 are computed; the other keys are found by a
 * linear search of one shared table, read in either direction. Nothing here holds changeable
 * state, and a code that neither route knows gives 0, or an empty string for text.
 */
#include "platform/ui/qt/Keys.h"

#include <array>

namespace platform::ui {

namespace {

struct KeyPair {
    UINT vk;
    int key;
};

// Both lookups take the first match, so order decides where a code occurs twice. VK_TAB finds
// Key_Tab before Key_Backtab and VK_RETURN finds Key_Return before Key_Enter, so Backtab and Enter
// do not survive a round trip.
constexpr std::array kKeys{
    KeyPair{VK_BACK, Qt::Key_Backspace},  KeyPair{VK_TAB, Qt::Key_Tab},
    KeyPair{VK_TAB, Qt::Key_Backtab},     KeyPair{VK_RETURN, Qt::Key_Return},
    KeyPair{VK_RETURN, Qt::Key_Enter},    KeyPair{VK_SHIFT, Qt::Key_Shift},
    KeyPair{VK_CONTROL, Qt::Key_Control}, KeyPair{VK_MENU, Qt::Key_Alt},
    KeyPair{VK_ESCAPE, Qt::Key_Escape},   KeyPair{VK_SPACE, Qt::Key_Space},
    KeyPair{VK_PRIOR, Qt::Key_PageUp},    KeyPair{VK_NEXT, Qt::Key_PageDown},
    KeyPair{VK_END, Qt::Key_End},         KeyPair{VK_HOME, Qt::Key_Home},
    KeyPair{VK_LEFT, Qt::Key_Left},       KeyPair{VK_UP, Qt::Key_Up},
    KeyPair{VK_RIGHT, Qt::Key_Right},     KeyPair{VK_DOWN, Qt::Key_Down},
    KeyPair{VK_INSERT, Qt::Key_Insert},   KeyPair{VK_DELETE, Qt::Key_Delete},
};

} // namespace

UINT virtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<UINT>(qtKey); // the same codes on both sides
    // F5 is Key_F1 + 4 and becomes VK_F1 + 4; both sides number these keys in a row.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const auto& pair : kKeys)
        if (pair.key == qtKey)
            return pair.vk;
    return 0;
}

int qtKeyOf(UINT virtualKey) {
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return static_cast<int>(virtualKey);
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return Qt::Key_F1 + static_cast<int>(virtualKey - VK_F1);
    for (const auto& pair : kKeys)
        if (pair.vk == virtualKey)
            return pair.key;
    return 0;
}

QString textOfVirtualKey(UINT virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return QString(QChar(static_cast<char16_t>(virtualKey - 'A' + 'a')));
    if (virtualKey >= '0' && virtualKey <= '9')
        return QString(QChar(static_cast<char16_t>(virtualKey)));
    switch (virtualKey) {
    case VK_SPACE:
        return QStringLiteral(" ");
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_ESCAPE:
        return QString(QChar(0x1B));
    case VK_TAB:
        return QStringLiteral("\t");
    case VK_BACK:
        return QString(QChar(0x08));
    default:
        return {};
    }
}

} // namespace platform::ui
