#pragma once
// The whole window framework for dialog code: application, dialogs, controls, drawing objects,
// menus, data exchange, resources and the common controls.

#include "platform/ui/Button.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogEx.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Exception.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/LinkCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Static.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"
