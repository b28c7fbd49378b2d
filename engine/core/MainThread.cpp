/*
 * Queues calls from other threads under a lock and runs them in posting order when Drain is
 * called.
 */
#include "engine/core/MainThread.h"

#include <deque>
#include <mutex>

#include "engine/core/Debug.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
std::thread::id g_main = std::this_thread::get_id();
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == g_main; }

void MainThread::SetMainThread(std::thread::id id) { g_main = id; }

size_t MainThread::Pending() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

void MainThread::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        // Swapping keeps the lock short: the calls run unlocked, so one of them can Post without a
        // deadlock, and its call lands in the next batch.
        batch.swap(g_queue);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            // A std::exception ends only its own call; the rest of the batch still runs.
            Debug::LogException(e);
        }
    }
}

void MainThread::Clear() {
    std::lock_guard lock(g_mutex);
    g_queue.clear();
}

}  // namespace engine
