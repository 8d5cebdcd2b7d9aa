#pragma once
// The checks of a description's files on the site: each one there, with the digest it names, and
// the run entry's signature as Fennick verifies it before the start.

#include "checker/CheckReport.h"
#include "checker/DescriptionCheck.h"
#include "checker/SiteSource.h"

namespace checker {

void checkSiteFiles(const DescriptionContent& description, SiteSource& site, CheckReport& report);

} // namespace checker
