// An owning intrusive list: the elements carry their own links (`T* next`, and `T* prev` when the
// record has one), so the game's short-lived records (shots, bursting balls, fish, bonus tokens,
// one-shot sounds, emitters) are linked without a second allocation. The list owns what is in it:
// it deletes its elements on Erase and Clear and when it is destroyed; Unlink and PopFront hand
// one back to the caller, who then owns it.
//
// Iteration survives the removal of the current element: an iterator reads the next link before
// the loop body runs, so a body may Erase or Unlink the element it is looking at (but no other).
#pragma once

namespace bw {

template <class T>
class IntrusiveList {
    // Asked inside the member functions, where T is complete (a list may be declared with a
    // forward-declared T).
    static constexpr bool Doubly() { return requires(T& t) { t.prev = &t; }; }

public:
    class Iterator {
    public:
        Iterator() = default;
        T* operator*() const { return cur_; }
        Iterator& operator++() {
            // The element before the next one is cur_, unless the body unlinked cur_.
            if (cur_ && LinkToCurrent() == cur_) before_ = cur_;
            cur_ = next_;
            next_ = cur_ ? cur_->next : nullptr;
            return *this;
        }
        bool operator==(const Iterator& o) const { return cur_ == o.cur_; }

    private:
        friend class IntrusiveList;
        Iterator(const IntrusiveList* list, T* cur) : list_(list), cur_(cur), next_(cur ? cur->next : nullptr) {}
        // What the front side links to where cur_ was: cur_ itself unless the body unlinked it.
        T* LinkToCurrent() const { return before_ ? before_->next : list_->head_; }

        const IntrusiveList* list_ = nullptr;
        T* before_ = nullptr;  // the last element passed that is still linked
        T* cur_ = nullptr;
        T* next_ = nullptr;
    };

    IntrusiveList() = default;
    ~IntrusiveList() { Clear(); }
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    // The first and last elements, or nullptr when empty. Owned by the list.
    T* First() const { return head_; }
    T* Last() const { return tail_; }
    bool Empty() const { return head_ == nullptr; }
    int Count() const { return count_; }

    Iterator begin() const { return Iterator(this, head_); }
    Iterator end() const { return Iterator(this, nullptr); }

    // Links item (not in any list) at the end, in O(1); the list takes ownership.
    void PushBack(T* item) {
        item->next = nullptr;
        if constexpr (Doubly()) item->prev = tail_;
        if (tail_) tail_->next = item;
        else head_ = item;
        tail_ = item;
        ++count_;
    }

    // Unlinks and returns the first element (the caller owns it), or nullptr when empty.
    T* PopFront() { return head_ ? Unlink(nullptr, head_) : nullptr; }

    // Unlinks item, which must be in this list, and returns it: the caller owns it. O(1) for a
    // record with a prev link; otherwise the list is walked to find the element before it.
    T* Unlink(T* item) {
        T* before = nullptr;
        if constexpr (Doubly()) before = item->prev;
        else
            for (T* x = head_; x != item; x = x->next) before = x;
        return Unlink(before, item);
    }
    // Unlinks the element at it in O(1), whatever its links; the loop may go on with ++it.
    T* Unlink(const Iterator& it) { return Unlink(it.before_, it.cur_); }

    // Unlinks item (or the element at it) and deletes it.
    void Erase(T* item) { delete Unlink(item); }
    void Erase(const Iterator& it) { delete Unlink(it); }

    // Deletes every element, first to last.
    void Clear() {
        while (T* x = PopFront()) delete x;
    }

private:
    T* Unlink(T* before, T* item) {
        T* after = item->next;
        if (before) before->next = after;
        else head_ = after;
        if (after) {
            if constexpr (Doubly()) after->prev = before;
        } else {
            tail_ = before;
        }
        item->next = nullptr;
        if constexpr (Doubly()) item->prev = nullptr;
        --count_;
        return item;
    }

    T* head_ = nullptr;
    T* tail_ = nullptr;
    int count_ = 0;
};

}  // namespace bw
