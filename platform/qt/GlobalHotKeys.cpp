/*
 * Delivers program hot keys in one of two modes. One mode uses X11 key grabs on every root window.
 * The other uses application-wide QShortcuts and is chosen when the constructor finds no usable
 * X11 connection or SystemWide is off. A non-null Connection marks grab mode for the object's
 * whole life. In grab mode, Add records each keycode and modifier set and grabs it with every Caps
 * Lock and Num Lock combination. nativeEventFilter matches raw key events against those records
 * and tracks held keys so that auto-repeat acts once. Both modes emit through Queue, which defers
 * Activated to the event loop.
 */
#include "platform/qt/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr uint32_t KeySym0 = 0x30;         // XK_0; XK_1 … XK_9 follow
constexpr uint32_t KeySymTab = 0xff09;     // XK_Tab
constexpr uint32_t KeySymNumLock = 0xff7f; // XK_Num_Lock
constexpr uint16_t ModLock = XCB_MOD_MASK_LOCK;
constexpr uint16_t ModifierBits = 0xff;
// Longer than any keyboard's delay before it starts repeating.
constexpr uint32_t RepeatGap = 1500; // Shift, Lock, Control, Mod1 … Mod5; no buttons, no group

// The modifier bit that Num Lock sets, from the server's modifier map; Mod2 when not found.
uint16_t FindNumLockMask(xcb_connection_t* Connection, xcb_key_symbols_t* Symbols) {
    uint16_t Mask = 0;
    xcb_keycode_t* Codes = xcb_key_symbols_get_keycode(Symbols, KeySymNumLock);
    xcb_get_modifier_mapping_reply_t* Map =
        xcb_get_modifier_mapping_reply(Connection, xcb_get_modifier_mapping(Connection), nullptr);
    if (Codes && Map) {
        const xcb_keycode_t* Mapped = xcb_get_modifier_mapping_keycodes(Map);
        const int PerModifier = Map->keycodes_per_modifier;
        // The map has 8 rows (Shift, Lock, Control, Mod1 … Mod5) of keycodes_per_modifier keycodes
        // each; the first row holding a Num Lock keycode gives the bit, e.g. row 4 gives 0x10,
        // Mod2.
        for (int Modifier = 0; Modifier < 8 && !Mask; ++Modifier)
            for (int I = 0; I < PerModifier && !Mask; ++I)
                for (const xcb_keycode_t* Code = Codes; *Code != XCB_NO_SYMBOL; ++Code)
                    if (Mapped[Modifier * PerModifier + I] == *Code)
                        Mask = uint16_t(1u << Modifier);
    }
    // Both are freed whichever request failed; freeing a null pointer does nothing.
    std::free(Codes);
    std::free(Map);
    return Mask ? Mask : uint16_t(XCB_MOD_MASK_2);
}

} // namespace

TGlobalHotKeys::TGlobalHotKeys(QObject& FallbackOwner, bool SystemWide, QObject* Parent)
    : QObject(Parent), FallbackOwner(FallbackOwner) {
    if (!SystemWide) return;
    // Without a QGuiApplication or an X11 platform the object stays in shortcut mode.
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!X11 || !X11->connection()) return;
    Connection = X11->connection();
    Symbols = xcb_key_symbols_alloc(Connection);
    // Resetting Connection keeps SystemWide false, so Add makes shortcuts.
    if (!Symbols) {
        Connection = nullptr;
        return;
    }
    for (auto Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)); Screen.rem;
         xcb_screen_next(&Screen))
        Roots.push_back(Screen.data->root);
    NumLockMask = FindNumLockMask(Connection, Symbols);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// A QPointer reads null once FallbackOwner has deleted its shortcut child, and deleting null does
// nothing.
TGlobalHotKeys::~TGlobalHotKeys() {
    for (const QPointer<QShortcut>& Shortcut : Shortcuts)
        delete Shortcut.data();
    if (!Connection) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const TGrab& Grab : Grabs)
        xcb_ungrab_key(Connection, Grab.KeyCode, Grab.Root, Grab.Mods);
    // Ungrab requests expect no reply, so they are flushed to the server explicitly.
    xcb_flush(Connection);
    xcb_key_symbols_free(Symbols);
}

void TGlobalHotKeys::Add(int Id, uint16_t X11Mods, uint32_t KeySym, const QKeySequence& Fallback) {
    if (!Connection) {
        auto* Shortcut = new QShortcut(Fallback, &FallbackOwner);
        Shortcut->setContext(Qt::ApplicationShortcut);
        Shortcut->setAutoRepeat(false);
        connect(Shortcut, &QShortcut::activated, this, [this, Id] { Queue(Id); });
        Shortcuts.emplace_back(Shortcut);
        return;
    }
    xcb_keycode_t* Codes = xcb_key_symbols_get_keycode(Symbols, KeySym);
    // A keysym that no key of the keyboard produces adds nothing.
    if (!Codes) return;
    // A grab needs the exact modifier state, so each key is grabbed four times to work with Caps
    // Lock and Num Lock on or off.
    const uint16_t LockVariants[] = {0, ModLock, NumLockMask, uint16_t(ModLock | NumLockMask)};
    for (const xcb_keycode_t* Code = Codes; *Code != XCB_NO_SYMBOL; ++Code) {
        Keys.push_back({Id, X11Mods, *Code});
        for (const uint32_t Root : Roots)
            for (const uint16_t Lock : LockVariants) {
                const uint16_t Mods = X11Mods | Lock;
                // Each grab waits for the server's answer, so a key another client already grabbed
                // shows up here as an error.
                xcb_generic_error_t* Error = xcb_request_check(
                    Connection, xcb_grab_key_checked(Connection, 1, Root, Mods, *Code,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                if (Error)
                    std::free(Error); // held by another program: left to it
                else
                    Grabs.push_back({Root, Mods, *Code});
            }
    }
    std::free(Codes);
}

bool TGlobalHotKeys::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
    if (!Connection || EventType != "xcb_generic_event_t") return false;
    auto* Event = static_cast<xcb_generic_event_t*>(Message);
    const uint8_t Type = Event->response_type & 0x7f;
    if (Type != XCB_KEY_PRESS && Type != XCB_KEY_RELEASE) return false;
    auto* Key = static_cast<xcb_key_press_event_t*>(Message);
    // Keeps the eight modifier bits without Lock and Num Lock: Control with Caps Lock and Num Lock
    // (on Mod2) is 0x4 | 0x2 | 0x10 = 0x16, which becomes 0x4, ModControl.
    const uint16_t Mods = Key->state & ModifierBits & ~(ModLock | NumLockMask);
    const auto HeldAt = std::find_if(
        Held.begin(), Held.end(), [&](const THeld& Item) { return Item.KeyCode == Key->detail; });
    if (Type == XCB_KEY_RELEASE) {
        // The release ends the hold whatever modifiers are still down.
        if (HeldAt == Held.end()) return false;
        Held.erase(HeldAt);
        ReleasedCode = Key->detail;
        ReleasedTime = Key->time;
        return true;
    }
    for (const TKey& Candidate : Keys)
        if (Candidate.KeyCode == Key->detail && Candidate.Mods == Mods) {
            // A press 30 ms after the held key's last press is auto-repeat; one 5000 ms later is a
            // new press after a lost release. The unsigned difference survives the server clock
            // wrapping.
            const bool Repeat =
                (HeldAt != Held.end() && uint32_t(Key->time - HeldAt->LastPress) < RepeatGap) ||
                (ReleasedCode == Key->detail && ReleasedTime == Key->time);
            if (HeldAt == Held.end())
                Held.push_back({Key->detail, Key->time});
            else
                HeldAt->LastPress = Key->time;
            if (!Repeat) Queue(Candidate.Id);
            // Matched presses are consumed, repeats included, so Qt does not process them further.
            return true;
        }
    return false;
}

void TGlobalHotKeys::Queue(int Id) {
    QMetaObject::invokeMethod(
        this, [this, Id] { emit Activated(Id); }, Qt::QueuedConnection);
}

void AddProgramHotKeys(TGlobalHotKeys& Keys) {
    for (int Digit = 0; Digit <= 9; ++Digit) {
        const auto Key = Qt::Key(Qt::Key_0 + Digit);
        Keys.Add(10 + Digit, TGlobalHotKeys::ModControl | TGlobalHotKeys::ModShift, KeySym0 + Digit,
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Key));
        Keys.Add(Digit, TGlobalHotKeys::ModControl, KeySym0 + Digit, QKeySequence(Qt::CTRL | Key));
    }
    Keys.Add(20, TGlobalHotKeys::ModControl, KeySymTab, QKeySequence(Qt::CTRL | Qt::Key_Tab));
}
