/*
 * Declares the class through which the framework drives Qt, with each member overriding a
 * WindowBackend call. Windows are named by HWND: a create call makes the Qt widget for one, later
 * calls look that widget up again, and destroyWidget ends it. Fonts, bitmaps and icons travel the
 * other way, as NativeObject results which the caller keeps and hands back when they are needed.
 * The class declares no fields, so what must outlast a call lives in the widgets, the window
 * records and those objects.
 */
#pragma once
// Inside the window backend: the backend on Qt Widgets, as the framework calls it (WindowBackend.h).
// Its members are defined by concern: QtBackend.cpp (application, event loop, keys), QtWindows.cpp
// (window state, text, geometry, painting), QtDialogs.cpp (dialog and control widgets),
// QtListView.cpp, QtDrawing.cpp (fonts, images), QtMessageWindow.cpp, QtTesting.cpp.

#include "platform/ui/core/WindowBackend.h"

namespace platform::ui {

class QtBackend final : public WindowBackend {
public:
    bool openDisplay(const char* programName, std::string& reason) override;
    void ensureApplication() override;
    void closeApplication() override;
    bool guiStarted() override;
    std::u16string applicationName() override;
    void selectTranslations(int primaryLanguage) override;
    std::u16string closeCaption() override;
    void overrideCursor(bool wait) override;
    bool waitCursorShown() override;
    int screenDpi() override;
    int systemMetric(int index) override;
    std::optional<std::chrono::milliseconds> idleWork(bool longWait) override;
    bool runEventLoop(const std::function<bool()>& step, int deadlineMs) override;
    void wakeUp() override;
    void deliverKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                    const NativeObject* native) override;
    void showAndExpose(HWND hwnd) override;
    HWND focusedWindow() override;
    // The owner is found through hwnd->parent, so a parent must have its own widget before this is
    // called. The client size is the area inside the window frame.
    NativeWidget* createDialog(HWND hwnd, const platform::DialogTemplate& tpl, const NativeObject& font,
                               SIZE client) override;
    // In rect, right and bottom carry the width and height, not the far edges: {10, 20, 75, 23}
    // gives a control 75 wide and 23 high at (10, 20).
    NativeWidget* createControl(HWND hwnd, const platform::DialogItemTemplate& item, RECT rect, HICON icon,
                                int iconSize) override;
    NativeWidget* createMessageWindow(HWND hwnd, const MessageLook& look) override;
    void destroyWidget(HWND hwnd) override;
    void setText(HWND hwnd, const std::u16string& shown) override;
    std::u16string editText(HWND hwnd) override;
    void setWindowIcon(HWND hwnd) override;
    bool setStaticIcon(HWND hwnd, HICON icon, int size) override;
    bool isChecked(HWND hwnd) override;
    void setChecked(HWND hwnd, bool checked) override;
    void click(HWND hwnd) override;
    WCHAR passwordChar(HWND hwnd) override;
    bool isEnabled(HWND hwnd) override;
    void setEnabled(HWND hwnd, bool enabled) override;
    bool isVisible(HWND hwnd) override;
    bool isHidden(HWND hwnd) override;
    bool isMinimized(HWND hwnd) override;
    void showWindow(HWND hwnd, int nCmdShow) override;
    void setFocus(HWND hwnd, FocusReason reason) override;
    RECT clientRect(HWND hwnd) override;
    RECT windowRect(HWND hwnd) override;
    RECT geometry(HWND hwnd) override;
    void setGeometry(HWND hwnd, RECT rect) override;
    POINT screenOrigin(HWND hwnd) override;
    void setFont(HWND hwnd, const NativeObject& font) override;
    void invalidate(HWND hwnd, const RECT* area) override;
    void repaintNow(HWND hwnd, const RECT* area) override;
    void progressMoved(HWND hwnd) override;
    UINT popupMenu(HWND hwnd, const std::vector<platform::testing::MenuChoice>& choices, POINT at) override;
    void fillClient(HWND hwnd, NativePainter* painter, COLORREF color) override;
    void drawIcon(NativePainter* painter, int x, int y, HICON icon, int size) override;
    std::unique_ptr<NativeObject> createFont(const LOGFONTW& logFont) override;
    SIZE baseUnitsOf(const NativeObject& font) override;
    // Returns null when the bytes cannot be decoded, and then leaves width and height as they
    // were.
    std::unique_ptr<NativeObject> decodeBitmap(platform::ImageBytes bytes, int& width, int& height) override;
    // Skips images that cannot be decoded, so the result may be an icon without pictures but is
    // not null.
    std::unique_ptr<NativeObject> decodeIcon(std::span<const platform::ImageBytes> images) override;
    // The bitmap must come from decodeBitmap, because it is cast to that type without a check.
    void addImages(ImageListData& list, const NativeObject& bitmap, COLORREF mask) override;
    void listSetImages(HWND hwnd, std::shared_ptr<ImageListData> images) override;
    // Returns the place the column really took, which can be lower than nCol.
    int listInsertColumn(HWND hwnd, int nCol, const LVCOLUMNW& column) override;
    int listColumnWidth(HWND hwnd, int nCol) override;
    int listInsertItem(HWND hwnd, const LVITEMW& item) override;
    // Returns false and leaves rect alone when there is no such row.
    bool listItemRect(HWND hwnd, int nItem, RECT& rect) override;
    bool listSetItem(HWND hwnd, const LVITEMW& item) override;
    // Fills in the image, parameter and state that the mask asks for. Text is not delivered here;
    // listItemText returns it.
    bool listGetItem(HWND hwnd, LVITEMW& item) override;
    std::u16string listItemText(HWND hwnd, int nItem, int nSubItem) override;
    int listItemCount(HWND hwnd) override;
    std::optional<int> messageResult(HWND hwnd) override;
    void messageCommand(HWND hwnd, UINT message, WPARAM wParam) override;
    void pressCloseBox(HWND hwnd) override;
    void rightClick(HWND hwnd, POINT clientPoint) override;
    void typeKey(HWND hwnd, UINT virtualKey, bool shift) override;
    bool renderToPng(HWND hwnd, const std::string& path) override;
    platform::testing::FontInfo fontInfo(HWND hwnd) override;
    platform::testing::MessageWindowContent describeMessage(HWND hwnd) override;
};

} // namespace platform::ui
