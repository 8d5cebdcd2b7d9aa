#pragma once
// The registry roots a condition's path may start with.

#include "platform/registry/Registry.h"

#include <string>

// The root whose full name stands at the very start of the path, letters compared in capitals;
// null when it starts with none of them.
HKEY FindRegistryRoot(const std::u16string& strPath);
