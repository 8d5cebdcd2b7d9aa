#pragma once
// Transactions of the registry: changes made through keys opened in one transaction reach the
// hives together when it is committed, as one replacement of each hive file, or not at all.
// Reads through such keys see the hive as it was when the transaction first touched it, with the
// transaction's own changes. Closing the handle of a transaction that was not committed rolls
// it back (CloseHandle, as for every kernel object).

#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelObject.h"

constexpr DWORD ERROR_TRANSACTION_NOT_ACTIVE = 6701;
constexpr DWORD ERROR_TRANSACTIONAL_CONFLICT = 6800;

// A new transaction; every argument is taken as the platform defines it and may be null or 0
// (no time-out is supported: timeout must be 0). INVALID_HANDLE_VALUE with the last error on failure.
HANDLE CreateTransaction(void* transactionAttributes, void* unitOfWork, DWORD createOptions,
                         DWORD isolationLevel, DWORD isolationFlags, DWORD timeout, LPWSTR description);

// Writes the transaction's changes. FALSE with the last error when they could not be written
// (ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ...); nothing of them is then in the hives. Either way
// the transaction is over: its keys fail with ERROR_TRANSACTION_NOT_ACTIVE.
BOOL CommitTransaction(HANDLE transaction);

// Drops the transaction's changes; its keys fail with ERROR_TRANSACTION_NOT_ACTIVE.
BOOL RollbackTransaction(HANDLE transaction);
