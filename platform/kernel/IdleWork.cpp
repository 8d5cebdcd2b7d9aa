#include "platform/kernel/IdleWork.h"

#include <atomic>
#include <thread>

namespace platform {

namespace {

// Only the thread that installed the work runs it, so other threads never touch the function.
struct Installed {
    IdleWork work;
    std::atomic<std::thread::id> thread{};
};

Installed& installed() {
    static Installed i;
    return i;
}

} // namespace

void setIdleWork(IdleWork work) {
    Installed& i = installed();
    i.thread = std::thread::id();
    i.work = std::move(work);
    if (i.work)
        i.thread = std::this_thread::get_id();
}

std::optional<std::chrono::milliseconds> doIdleWork(bool longWait) {
    Installed& i = installed();
    if (i.thread.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return std::nullopt;
    return i.work(longWait);
}

} // namespace platform
