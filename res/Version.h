#pragma once
// Fennick's version record: file and product version, product and internal name.

#include "res/ProjectVersion.h"

// Four parts, as the version record counts them.
#define FENNICK_VERSION_TEXT u"" FENNICK_PROJECT_VERSION ".0"
#define FENNICK_PRODUCT_NAME u"Tarvena Fennick"
#define FENNICK_INTERNAL_NAME u"Fennick"
#define FENNICK_COMPANY_NAME u"Zentrova AG"
