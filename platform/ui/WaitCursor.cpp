#include "platform/ui/WaitCursor.h"

#include "platform/ui/core/Application.h"

CWaitCursor::CWaitCursor() {
    platform::ui::changeWaitCursor(1);
}

CWaitCursor::~CWaitCursor() {
    platform::ui::changeWaitCursor(-1);
}
