#pragma once
// The live objects behind one kind of handle. A handle is entered when its object is made and
// forgotten when it is closed, so an unknown or already closed handle is refused instead of being
// followed to memory that is gone.

#include <mutex>
#include <unordered_map>

namespace platform {

template <class T> class LiveObjects {
public:
    // Enters object under handle; most kinds use the object's own address as the handle.
    void add(const void* handle, T* object) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_objects[handle] = object;
    }
    void add(T* object) { add(object, object); }

    // The live object that handle names; null for a null, unknown or closed handle.
    T* find(const void* handle) const {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_objects.find(handle);
        return it != m_objects.end() ? it->second : nullptr;
    }

    bool contains(const void* handle) const { return find(handle) != nullptr; }

    // Forgets handle; the object it named (now the caller's to destroy), or null when it named none.
    T* remove(const void* handle) {
        const std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_objects.find(handle);
        if (it == m_objects.end())
            return nullptr;
        T* object = it->second;
        m_objects.erase(it);
        return object;
    }

private:
    mutable std::mutex m_lock;
    std::unordered_map<const void*, T*> m_objects;
};

} // namespace platform
