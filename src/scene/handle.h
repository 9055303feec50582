#pragma once
// Checkable references. Scene nodes and components can be removed while a timer, a widget binding or another
// component still points at them; a Handle turns into null when its object dies instead of dangling.
#include <memory>

namespace scene {

// Held by the object itself; handles observe it.
template <class T>
class Lifetime {
public:
    explicit Lifetime(T* self) : self_(std::make_shared<T*>(self)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    std::weak_ptr<T*> watch() const { return self_; }

private:
    std::shared_ptr<T*> self_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    explicit Handle(std::weak_ptr<T*> ref) : ref_(std::move(ref)) {}
    T* get() const {
        auto p = ref_.lock();
        return p ? *p : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    std::weak_ptr<T*> ref_;
};

}  // namespace scene
