#pragma once
// Fennick's version record: file and product version, product and internal name.

#define FENNICK_VERSION_TEXT u"1.1.0.0"
#define FENNICK_PRODUCT_NAME u"Tarvena Fennick"
#define FENNICK_INTERNAL_NAME u"Fennick"
#define FENNICK_COMPANY_NAME u"Zentrova AG"
