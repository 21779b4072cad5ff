// System-wide hot keys: grabbed on the X11 root windows, else shortcuts of the program's windows.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

class TGlobalHotKeys final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // X11 modifier masks for Add.
    static constexpr uint16_t ModShift = 1;
    static constexpr uint16_t ModControl = 4;

    // With SystemWide under X11 the keys are grabbed for the whole desktop. Otherwise, and
    // without X11 (Wayland, offscreen), they become shortcuts of FallbackOwner (a window of the
    // program) that work while any of the program's windows is active, and other programs keep
    // the keys for themselves.
    explicit TGlobalHotKeys(QObject& FallbackOwner, bool SystemWide = true,
                            QObject* Parent = nullptr);
    // Releases the grabs; needs the QGuiApplication still alive.
    ~TGlobalHotKeys() override;
    TGlobalHotKeys(const TGlobalHotKeys&) = delete;
    TGlobalHotKeys& operator=(const TGlobalHotKeys&) = delete;

    // KeySym with exactly the modifiers X11Mods (Caps Lock and Num Lock may be on as well)
    // activates Id; Fallback is the same key as a shortcut. A key that another program already
    // holds is left to it without a word.
    void Add(int Id, uint16_t X11Mods, uint32_t KeySym, const QKeySequence& Fallback);

    // Whether the keys are grabbed for the whole desktop rather than being shortcuts.
    bool SystemWide() const { return Connection != nullptr; }

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

signals:
    // Emitted from the event loop after the key, never inside the key's own handling, so a
    // handler may open windows and dialogs.
    void Activated(int Id);

private:
    struct TKey {
        int Id;
        uint16_t Mods;
        uint8_t KeyCode;
    };
    struct TGrab {
        uint32_t Root;
        uint16_t Mods;
        uint8_t KeyCode;
    };

    void Queue(int Id);

    QObject& FallbackOwner;
    xcb_connection_t* Connection = nullptr;
    struct _XCBKeySymbols* Symbols = nullptr; // xcb_key_symbols_t
    std::vector<uint32_t> Roots;
    uint16_t NumLockMask = 0;
    std::vector<TKey> Keys;
    std::vector<TGrab> Grabs;
    struct THeld {
        uint8_t KeyCode;
        uint32_t LastPress; // server time in milliseconds
    };
    // Keys pressed and not yet released: a held key repeats its press and acts only once. A
    // press long after the last one is a new press whose release went astray.
    std::vector<THeld> Held;
    // The last release, for servers that repeat with a release and a press at the same time.
    uint8_t ReleasedCode = 0;
    uint32_t ReleasedTime = 0;
    std::vector<QPointer<QShortcut>> Shortcuts;
};

// The program's 21 keys: Ctrl+d recalls view bookmark d (id d), Ctrl+Shift+d stores it
// (id 10 + d), Ctrl+Tab hides or restores the tool windows (id 20).
void AddProgramHotKeys(TGlobalHotKeys& Keys);
