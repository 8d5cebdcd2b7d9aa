#pragma once
// The live objects behind one kind of handle. A handle is entered when its object is made and
// forgotten when it is closed, so an unknown or already closed handle is refused instead of being
// followed to memory that is gone.

#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace platform {

// Holder is what the table keeps for a handle: the object's address (the closer destroys the
// object), or a shared pointer when a call may still use the object while another thread closes it.
template <class T, class Holder = T*> class LiveObjects {
public:
    // Enters object under handle; most kinds use the object's own address as the handle.
    void add(const void* handle, Holder object) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_objects[handle] = std::move(object);
    }
    void add(T* object) requires std::is_same_v<Holder, T*> { add(object, object); }

    // The live object that handle names; empty for a null, unknown or closed handle.
    Holder find(const void* handle) const {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_objects.find(handle);
        return it != m_objects.end() ? it->second : Holder{};
    }

    bool contains(const void* handle) const {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_objects.count(handle) != 0;
    }

    // Forgets handle; what it named (for a plain address now the caller's to destroy), or empty
    // when it named nothing.
    Holder remove(const void* handle) {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_objects.find(handle);
        if (it == m_objects.end())
            return Holder{};
        Holder object = std::move(it->second);
        m_objects.erase(it);
        return object;
    }

private:
    mutable std::mutex m_lock;
    std::unordered_map<const void*, Holder> m_objects;
};

} // namespace platform
