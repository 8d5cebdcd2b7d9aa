#pragma once
// The progress display of a download: the bar on every block, rate and time left once a second.

#include "platform/base/WinTypes.h"

#include <string>

// Called by the download engine after every block; context is the main dialog.
void DownloadProgressCallback(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context);

// A byte count with two decimals and a unit from "Byte" to "YiB" in powers of 1024.
std::u16string FormatByteSize(double value);
