#pragma once
// Weak handles. Every stored reference to an object or component is a Ref:
// it reads empty once its target has been destroyed (at the end of the frame
// in which Destroy was called), so pools and lists see destroyed objects as
// gone instead of dangling.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

// Base of everything a Ref can point at.
class Object {
  public:
    Object() : life(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
    std::weak_ptr<const void> LifeToken() const { return life; }

  private:
    std::shared_ptr<char> life;
};

class EmptyReference : public std::runtime_error {
  public:
    explicit EmptyReference(const std::string& what) : std::runtime_error(what) {}
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        if (target) life = static_cast<const Object*>(target)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.Get()) {
        if (ptr) life = static_cast<const Object*>(ptr)->LifeToken();
    }

    T* Get() const { return (ptr && !life.expired()) ? ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Dereferencing an empty handle throws; the frame loop logs it and goes on.
    T* operator->() const {
        T* p = Get();
        if (!p) throw EmptyReference("use of an empty or destroyed reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        ptr = nullptr;
        life.reset();
    }

  private:
    T* ptr = nullptr;
    std::weak_ptr<const void> life;
};

}  // namespace engine
