// The hook's requests on their way from the hook procedure to the volume
// thread: a fixed ring for one producer and one consumer, without a lock, so
// that the hook never waits for the thread that makes the steps and never
// allocates.
#pragma once

#include <atomic>

template <typename Item, unsigned Capacity>
class StepRing {
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two, so the counters may wrap");

public:
    // Producer only. False when the ring is full: the step is not taken.
    bool Push(const Item& item)
    {
        const unsigned tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_items[tail % Capacity] = item;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only. False when the ring is empty.
    bool Pop(Item* item)
    {
        const unsigned head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        *item = m_items[head % Capacity];
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only: whether a Pop would find nothing.
    bool Empty() const
    {
        return m_head.load(std::memory_order_relaxed) == m_tail.load(std::memory_order_acquire);
    }

private:
    std::atomic<unsigned> m_head{0}; // next to take, written by the consumer
    std::atomic<unsigned> m_tail{0}; // next free, written by the producer
    Item m_items[Capacity] = {};
};
