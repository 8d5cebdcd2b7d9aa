#pragma once
// What a registry transaction holds: for each hive it touched, the keys as they were then, its
// own changed copy, and the changes themselves, to be made again on the hive as it is at the
// commit, so that a change another process made meanwhile is not lost.

#include "platform/registry/HiveFile.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class HiveTransaction {
public:
    // Hands the key at path below the root, as the transaction sees it, to use;
    // ERROR_KEY_DELETED when there is none. Walks over one key find it once.
    LONG read(HiveId hive, const std::vector<std::u16string>& path,
              FunctionRef<LONG(const HiveKey& key)> use);

    // Makes a change on the transaction's keys, whose result it returns, and keeps it for the
    // commit. The change must own what it uses: it runs again at the commit.
    LONG change(HiveId hive, HiveChangeFunction change);

    // Makes every kept change on the hives as one change; ERROR_TRANSACTIONAL_CONFLICT when one
    // of them no longer applies. Ends the transaction.
    LONG commit();

    // Drops every change and ends the transaction.
    void rollback();

private:
    struct Hive {
        std::shared_ptr<const HiveKey> base; // as read at the first touch
        std::shared_ptr<const HiveKey> seen; // base, or the transaction's own
        std::shared_ptr<HiveKey> own;        // made at the first change
        std::vector<HiveChangeFunction> changes;
        bool failed = false; // a kept change failed, so the commit must find its conflict
    };

    // The hive as the transaction sees it, read at the first touch; with m_lock held.
    LONG view(HiveId hive, Hive*& out);

    std::mutex m_lock;
    bool m_active = true;
    std::map<HiveId, Hive> m_hives;
    // The key the last read found, until the next change.
    struct Found {
        HiveId hive;
        std::vector<std::u16string> path;
        const HiveKey* key;
    };
    std::optional<Found> m_found;
};

// The transaction behind a handle from CreateTransaction, or null.
std::shared_ptr<HiveTransaction> transactionOf(HANDLE handle);

} // namespace platform
