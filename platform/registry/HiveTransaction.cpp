/*
 * Runs registry changes on private copies of the hives and replays them on the real ones at the
 * commit. view() takes a snapshot of a hive at its first use, read() looks keys up in it, and
 * change() copies it once, works on the copy and stores the change functions that altered
 * something. commit() hands the stored functions to changeHives() in a single call, while
 * rollback() discards them. Both clear m_active, after which reads and changes get
 * ERROR_TRANSACTION_NOT_ACTIVE.
 */
#include "platform/registry/HiveTransaction.h"

#include "platform/kernel/LastError.h"
#include "platform/registry/Transaction.h"

namespace platform {

namespace {

constexpr LONG kSuccess = static_cast<LONG>(ERROR_SUCCESS);

// The kernel object behind a transaction's handle; closing it rolls back what was not committed.
class TransactionObject : public KernelObject {
public:
    TransactionObject() : m_transaction(std::make_shared<HiveTransaction>()) {}
    // Open keys share the HiveTransaction and can outlive this object; the rollback makes their
    // later calls fail. After a commit there is nothing left to drop.
    ~TransactionObject() override { m_transaction->rollback(); }
    const std::shared_ptr<HiveTransaction>& transaction() const { return m_transaction; }

private:
    std::shared_ptr<HiveTransaction> m_transaction;
};

} // namespace

LONG HiveTransaction::view(HiveId hive, Hive*& out) {
    if (!m_active)
        return static_cast<LONG>(ERROR_TRANSACTION_NOT_ACTIVE);
    Hive& h = m_hives[hive];
    if (!h.seen) {
        if (const LONG rc = snapshotHive(hive, h.seen); rc != kSuccess) {
            // The lookup above has already inserted an empty entry; a hive that could not be read
            // leaves none behind.
            m_hives.erase(hive);
            return rc;
        }
        h.base = h.seen;
    }
    out = &h;
    return kSuccess;
}

LONG HiveTransaction::read(HiveId hive, const std::vector<std::u16string>& path,
                           FunctionRef<LONG(const HiveKey& key)> use) {
    std::lock_guard guard(m_lock);
    // A path that was not found is remembered too, with a null key, so asking for it again does
    // not walk the tree.
    if (!m_found || m_found->hive != hive || m_found->path != path) {
        Hive* h = nullptr;
        if (const LONG rc = view(hive, h); rc != kSuccess)
            return rc;
        m_found = Found{hive, path, h->seen->descendant(path)};
    }
    return m_found->key ? use(*m_found->key) : static_cast<LONG>(ERROR_KEY_DELETED);
}

LONG HiveTransaction::change(HiveId hive, HiveChangeFunction change) {
    std::lock_guard guard(m_lock);
    Hive* h = nullptr;
    if (const LONG rc = view(hive, h); rc != kSuccess)
        return rc;
    if (!h->own) {
        // A change the user may not make fails at once, as it would outside the transaction;
        // the commit asks again.
        if (!mayChangeHive(hive))
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        // The only full copy. From here seen follows own, so reads show the changes, while base
        // still holds the snapshot.
        h->own = std::make_shared<HiveKey>(*h->seen);
        h->seen = h->own;
    }
    // The change may remove the very key m_found points to.
    m_found.reset();
    bool changed = false;
    const LONG rc = change(*h->own, changed);
    // A change that fails without altering anything is not kept, so it cannot make the commit
    // fail.
    if (changed) {
        h->changes.push_back(std::move(change));
        h->failed = h->failed || rc != kSuccess;
    }
    return rc;
}

LONG HiveTransaction::commit() {
    std::lock_guard guard(m_lock);
    if (!m_active)
        return static_cast<LONG>(ERROR_TRANSACTION_NOT_ACTIVE);
    // Cleared before the outcome is known: a commit that fails ends the transaction as well.
    m_active = false;
    m_found.reset();
    std::vector<HiveChange> changes;
    for (auto& [hive, h] : m_hives) {
        if (h.changes.empty())
            continue;
        // Made again on the hive as it is at the commit; on the hive as it was read, the
        // transaction's own keys are their result already.
        changes.push_back({hive,
                           [&h](HiveKey& root, bool& changed) {
                               for (const auto& change : h.changes)
                                   if (change(root, changed) != kSuccess)
                                       return static_cast<LONG>(ERROR_TRANSACTIONAL_CONFLICT);
                               return kSuccess;
                           },
                           h.base, h.failed ? nullptr : h.own});
    }
    const LONG rc = changes.empty() ? kSuccess : changeHives(changes);
    // Not before changeHives() has returned, since the functions in changes refer to entries of
    // m_hives.
    m_hives.clear();
    return rc;
}

void HiveTransaction::rollback() {
    std::lock_guard guard(m_lock);
    m_active = false;
    m_found.reset();
    m_hives.clear();
}

std::shared_ptr<HiveTransaction> transactionOf(HANDLE handle) {
    const auto* object = objectAs<TransactionObject>(handle);
    return object ? object->transaction() : nullptr;
}

} // namespace platform

HANDLE CreateTransaction(void* /*transactionAttributes*/, void* /*unitOfWork*/, DWORD /*createOptions*/,
                         DWORD /*isolationLevel*/, DWORD /*isolationFlags*/, DWORD timeout,
                         LPWSTR /*description*/) {
    // Nothing here would end a transaction when its time ran out, so a timeout is refused rather
    // than ignored.
    if (timeout != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    return platform::makeHandle(std::make_unique<platform::TransactionObject>());
}

BOOL CommitTransaction(HANDLE transaction) {
    const auto t = platform::transactionOf(transaction);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const LONG rc = t->commit();
    if (rc != platform::kSuccess) {
        SetLastError(static_cast<DWORD>(rc));
        return FALSE;
    }
    return TRUE;
}

BOOL RollbackTransaction(HANDLE transaction) {
    const auto t = platform::transactionOf(transaction);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    t->rollback();
    return TRUE;
}
