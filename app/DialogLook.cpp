#include "app/DialogLook.h"

#include "platform/kernel/SystemInfo.h"
#include "platform/ui/Dc.h"

namespace {

constexpr COLORREF kMainInstructionColor = RGB(0, 51, 153);
constexpr COLORREF kWhite = RGB(255, 255, 255);

LPCWSTR MainInstructionFace() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(&info);
    return info.dwMajorVersion >= 6 ? u"Segoe UI" : u"Tahoma";
}

} // namespace

void CreateMainInstructionFont(CFont& font, CWnd* pDialog) {
    CClientDC dc(pDialog);
    font.CreatePointFont(115, MainInstructionFace(), &dc);
}

HBRUSH LabelColors(CDC* pDC, HBRUSH hbrDefault, bool bOnWhite, bool bMainInstruction, CBrush& brushWhite) {
    pDC->SetBkMode(TRANSPARENT);
    if (!bOnWhite)
        return hbrDefault;
    if (brushWhite.GetSafeHandle() == nullptr)
        brushWhite.CreateSolidBrush(kWhite);
    if (bMainInstruction)
        pDC->SetTextColor(kMainInstructionColor);
    return brushWhite;
}
