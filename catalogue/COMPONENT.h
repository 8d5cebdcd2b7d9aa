#pragma once
// One entry of the catalogue's component list.

#include <string>

struct COMPONENT {
    std::u16string strName; // shown in the list and in the progress texts
    std::u16string strFile; // the description file, relative to the base address
};
