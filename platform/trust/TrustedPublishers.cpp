#include "platform/trust/TrustedPublishers.h"

#include "platform/kernel/MachineFolder.h"

#include <filesystem>
#include <openssl/err.h>

namespace platform {

std::string trustedPublishersFolder() {
    return machineFolder() + "/trusted-publishers";
}

openssl::Store loadTrustedPublishers(const std::string& folder) {
    openssl::Store store(X509_STORE_new());
    if (!store)
        return store;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            X509_STORE_load_file(store.get(), it->path().c_str());
    }
    // A file without certificates leaves its complaint behind; it is not an error of the check.
    ERR_clear_error();
    return store;
}

} // namespace platform
