#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Errors.hpp"

namespace engine {

class GameObject;
class Component;

namespace detail {
// Remaps references while a template is being copied: every Ref copied in that
// window registers itself, and the copier points those that aim inside the
// template at the matching part of the copy.
class RefBase;
struct CopyScope {
    std::vector<RefBase*> copied;
};
inline thread_local CopyScope* active_copy = nullptr;

class RefBase {
public:
    virtual ~RefBase() = default;
    // Called by the template copier with lookups from original to copy.
    virtual void remap(const void* lookup) = 0;

protected:
    void note_copy() {
        if (active_copy) active_copy->copied.push_back(this);
    }
};
}  // namespace detail

// A weak handle to a scene object or component, as a scene editor field holds
// it. A destroyed target reads as missing; following a missing reference
// throws MissingReference naming the field.
template <class T>
class Ref final : public detail::RefBase {
public:
    Ref() = default;
    // A named field: `Ref<GameObject> Fade{"Fade"};` keeps its name when assigned.
    explicit Ref(const char* field_name) : name_(field_name) {}
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const std::shared_ptr<U>& target) {
        reset(target.get());
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.try_get());
        note_copy();
    }

    Ref(const Ref& other) : weak_(other.weak_), ptr_(other.ptr_), base_(other.base_), name_(other.name_) {
        note_copy();
    }
    Ref& operator=(const Ref& other) {
        weak_ = other.weak_;
        ptr_ = other.ptr_;
        base_ = other.base_;
        if (!name_) name_ = other.name_;
        return *this;
    }
    Ref(Ref&& other) noexcept = default;
    Ref& operator=(Ref&& other) noexcept {
        weak_ = std::move(other.weak_);
        ptr_ = other.ptr_;
        base_ = other.base_;
        if (!name_) name_ = other.name_;
        return *this;
    }

    void reset(T* target) {
        if (!target) {
            weak_.reset();
            ptr_ = nullptr;
            base_ = nullptr;
            return;
        }
        auto owner = target->shared_from_this();
        base_ = owner.get();
        weak_ = std::shared_ptr<T>(std::move(owner), target);
        ptr_ = target;
    }

    bool alive() const { return ptr_ && !weak_.expired(); }
    explicit operator bool() const { return alive(); }

    // The target, or nullptr when missing.
    T* try_get() const { return alive() ? ptr_ : nullptr; }
    // The target; throws MissingReference when missing.
    T& get() const {
        if (!alive()) throw MissingReference(describe());
        return *ptr_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

    bool operator==(const Ref& o) const { return try_get() == o.try_get(); }
    bool operator==(const T* p) const { return try_get() == p; }

    const std::weak_ptr<T>& weak() const { return weak_; }
    T* raw() const { return ptr_; }
    const char* name() const { return name_; }

    void remap(const void* lookup) override;

private:
    std::string describe() const {
        std::string what = "missing scene reference";
        if (name_) {
            what += " '";
            what += name_;
            what += "'";
        }
        what += " (";
        what += type_label();
        what += ptr_ ? ", destroyed)" : ", never set)";
        return what;
    }
    static std::string type_label();

    std::weak_ptr<T> weak_;
    T* ptr_ = nullptr;
    // The target as the object or component that owns it. Kept so a copy can
    // be re-pointed without knowing T's full definition: a field may refer to
    // a class that is only declared where the field is.
    const void* base_ = nullptr;
    const char* name_ = nullptr;
};

// A singleton or other plain pointer the game relies on, with the same error
// as a missing scene reference when it is not there.
template <class T>
T& require(T* target, const char* name) {
    if (!target) throw MissingReference(std::string("missing scene reference '") + name + "'");
    return *target;
}

// A list element by index, with a clear error for an index outside the list.
template <class V>
decltype(auto) at(V& list, long long index, const char* what = "list") {
    if (index < 0 || static_cast<unsigned long long>(index) >= list.size())
        throw BadIndex(std::string("index ") + std::to_string(index) + " is outside " + what + " of " +
                       std::to_string(list.size()));
    return list[static_cast<std::size_t>(index)];
}

}  // namespace engine
