#pragma once
// The certificates a signature's chain may end in: those of the machine folder's
// "trusted-publishers/", never the system's certificate store.

#include "platform/trust/OpenSslHandles.h"

#include <string>

namespace platform {

// The folder of trusted publishers in the machine folder.
std::string trustedPublishersFolder();

// A store with every certificate and revocation list of the PEM files directly in the folder;
// files that hold neither are passed over. A folder that does not exist gives an empty store.
openssl::Store loadTrustedPublishers(const std::string& folder);

} // namespace platform
