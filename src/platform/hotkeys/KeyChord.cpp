#include "platform/hotkeys/KeyChord.h"

#include <QChar>
#include <QHash>

#include "platform/hotkeys/ShortcutPreference.h"

namespace quillet {

quint32 KeyChord::keysymForKey(int key) {
    // Keys outside Latin-1 that have keysyms of their own.
    static const QHash<int, quint32> special = {
        {Qt::Key_Escape, 0xff1b},         {Qt::Key_Tab, 0xff09},
        {Qt::Key_Backtab, 0xfe20},  // ISO_Left_Tab
        {Qt::Key_Backspace, 0xff08},      {Qt::Key_Return, 0xff0d},
        {Qt::Key_Enter, 0xff8d},  // KP_Enter
        {Qt::Key_Insert, 0xff63},         {Qt::Key_Delete, 0xffff},
        {Qt::Key_Pause, 0xff13},          {Qt::Key_Print, 0xff61},
        {Qt::Key_SysReq, 0xff15},         {Qt::Key_Clear, 0xff0b},
        {Qt::Key_Home, 0xff50},           {Qt::Key_End, 0xff57},
        {Qt::Key_Left, 0xff51},           {Qt::Key_Up, 0xff52},
        {Qt::Key_Right, 0xff53},          {Qt::Key_Down, 0xff54},
        {Qt::Key_PageUp, 0xff55},         {Qt::Key_PageDown, 0xff56},
        {Qt::Key_Menu, 0xff67},           {Qt::Key_Help, 0xff6a},
        {Qt::Key_VolumeDown, 0x1008ff11}, {Qt::Key_VolumeMute, 0x1008ff12},
        {Qt::Key_VolumeUp, 0x1008ff13},   {Qt::Key_MediaPlay, 0x1008ff14},
        {Qt::Key_MediaStop, 0x1008ff15},  {Qt::Key_MediaPrevious, 0x1008ff16},
        {Qt::Key_MediaNext, 0x1008ff17},  {Qt::Key_LaunchMail, 0x1008ff19},
        {Qt::Key_Calendar, 0x1008ff20},
    };
    if (const auto it = special.constFind(key); it != special.cend()) return *it;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return 0xffbe + quint32(key - Qt::Key_F1);
    // Latin-1: the keysym is the character, letters in lower case.
    if ((key >= 0x20 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff)) return QChar(key).toLower().unicode();
    // Other characters: the Unicode keysym range.
    if (key > 0xff && key <= 0x10ffff && !(key >= 0xd800 && key <= 0xdfff)) {
        const char32_t lower = QChar::toLower(char32_t(key));
        return 0x01000000u | quint32(lower);
    }
    return 0;
}

bool KeyChord::isTextKey(quint32 keysym) {
    // Unicode keysyms, and the character sets below the function keys.
    if ((keysym & 0xff000000u) == 0x01000000u) return true;
    if (keysym < 0xfd00) return true;
    switch (keysym) {
        case 0xfe20:  // ISO_Left_Tab
        case 0xff08:  // BackSpace
        case 0xff09:  // Tab
        case 0xff0a:  // Linefeed
        case 0xff0b:  // Clear
        case 0xff0d:  // Return
        case 0xff1b:  // Escape
        case 0xff63:  // Insert
        case 0xffff:  // Delete
            return true;
        default:
            break;
    }
    // Home, the arrows, Page Up, Page Down, End, Begin.
    if (keysym >= 0xff50 && keysym <= 0xff58) return true;
    // The keypad, up to KP_Equal (KP_Space, KP_Enter, its arrows, digits
    // and operators); F1 follows it.
    return keysym >= 0xff80 && keysym <= 0xffbd;
}

bool KeyChord::takesTyping() const {
    return isTextKey(keysym) && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

std::optional<KeyChord> KeyChord::from(const QKeySequence& sequence) {
    if (!ShortcutPreference::isSingleKey(sequence)) return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const quint32 keysym = keysymForKey(combination.key());
    if (keysym == 0) return std::nullopt;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                                               Qt::ShiftModifier | Qt::MetaModifier);
    return KeyChord{keysym, modifiers};
}

}  // namespace quillet
