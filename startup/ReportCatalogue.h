#pragma once
// The components of a run that ended before its main window read the catalogue.

#include "app/RunReport.h"

#include <string>

// Reads the catalogue as the main window would (the file the command line names, else
// "Prerequisites.xml" in the working folder), silently, and gives the report its path and
// components; a catalogue that does not load leaves the report without one.
void ReportCatalogue(RunReport& report, const std::u16string& strCmdLine);
