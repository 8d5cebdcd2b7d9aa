#pragma once
// Message maps: each class that handles messages declares a table of (message, notification code,
// control id range, member) entries; the framework searches the class's table, then its base's.

#include "platform/ui/WinUser.h"

class CCmdTarget;

// One entry of a message map. pfn converts the message parameters into the member's arguments.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    LRESULT (*pfn)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The standard Help command.
constexpr UINT ID_HELP = 0xE146;

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the map entry for a command (WM_COMMAND with nCode and nID); FALSE when none exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Runs the first entry of this object's maps for mapMessage (with code and id for commands and
    // notifications), handing it the original message; FALSE when none matches.
    BOOL DispatchToMap(UINT mapMessage, UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
                       LRESULT* result);
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                                                                              \
protected:                                                                                                 \
    static const AFX_MSGMAP* GetThisMessageMap();                                                          \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                             \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                      \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                      \
        using ThisClass [[maybe_unused]] = theClass;                                                       \
        using TheBaseClass = baseClass;                                                                    \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                  \
            {0, 0, 0, 0, nullptr}};                                                                        \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};       \
        return &messageMap;                                                                                \
    }

// void memberFxn() for a command or a button click of control id.
#define ON_COMMAND(id, memberFxn)                                                                          \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id),                                 \
     [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                                                  \
         (static_cast<ThisClass*>(t)->*(memberFxn))();                                                     \
         return 0;                                                                                         \
     }},

#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)

// void memberFxn(NMHDR* pNMHDR, LRESULT* pResult) for notification code of control id.
#define ON_NOTIFY(code, id, memberFxn)                                                                     \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                     \
     [](CCmdTarget* t, UINT, WPARAM, LPARAM l) -> LRESULT {                                                \
         LRESULT result = 0;                                                                               \
         (static_cast<ThisClass*>(t)->*(memberFxn))(reinterpret_cast<NMHDR*>(l), &result);                 \
         return result;                                                                                    \
     }},

// LRESULT memberFxn(WPARAM, LPARAM) for any message.
#define ON_MESSAGE(message, memberFxn)                                                                     \
    {static_cast<UINT>(message), 0, 0, 0, [](CCmdTarget* t, UINT, WPARAM w, LPARAM l) -> LRESULT {         \
         return (static_cast<ThisClass*>(t)->*(memberFxn))(w, l);                                          \
     }},

// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND()                                                                                 \
    {WM_SYSCOMMAND, 0, 0, 0, [](CCmdTarget* t, UINT, WPARAM w, LPARAM l) -> LRESULT {                      \
         static_cast<ThisClass*>(t)->OnSysCommand(static_cast<UINT>(w), l);                                \
         return 0;                                                                                         \
     }},

// void OnPaint()
#define ON_WM_PAINT()                                                                                      \
    {WM_PAINT, 0, 0, 0, [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                               \
         static_cast<ThisClass*>(t)->OnPaint();                                                            \
         return 0;                                                                                         \
     }},

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                                                              \
    {WM_QUERYDRAGICON, 0, 0, 0, [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                       \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(t)->OnQueryDragIcon());                  \
     }},

// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every WM_CTLCOLORxxx message.
#define ON_WM_CTLCOLOR()                                                                                   \
    {WM_CTLCOLOR, 0, 0, 0, [](CCmdTarget* t, UINT message, WPARAM w, LPARAM l) -> LRESULT {                \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(t)->OnCtlColor(                          \
             CDC::FromHandle(reinterpret_cast<HDC>(w)), CWnd::FromHandle(reinterpret_cast<HWND>(l)),       \
             message - WM_CTLCOLORMSGBOX));                                                                \
     }},

// void OnClose()
#define ON_WM_CLOSE()                                                                                      \
    {WM_CLOSE, 0, 0, 0, [](CCmdTarget* t, UINT, WPARAM, LPARAM) -> LRESULT {                               \
         static_cast<ThisClass*>(t)->OnClose();                                                            \
         return 0;                                                                                         \
     }},
// clang-format on
