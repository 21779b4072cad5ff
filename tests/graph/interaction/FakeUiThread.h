// A stand-in for the user-interface thread's event queue: calls posted from any thread run when
// the test's own thread drains the queue.
#pragma once

#include "graph/ZoomThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class TFakeUiThread {
public:
    TUiPost Poster() {
        return [this](std::function<void()> Call) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                Queue.push_back(std::move(Call));
            }
            Posted.notify_all();
        };
    }

    // Runs queued calls, waiting for new ones, until Done() holds or Limit has passed;
    // returns Done().
    bool RunUntil(const std::function<bool()>& Done,
                  std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + Limit;
        while (!Done()) {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> guard(Lock);
                if (!Posted.wait_until(guard, end, [&] { return !Queue.empty(); })) return Done();
                call = std::move(Queue.front());
                Queue.pop_front();
            }
            call();
        }
        return true;
    }

    // Runs what is queued now and what those calls queue, without waiting.
    void RunPending() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Queue.empty()) return;
                call = std::move(Queue.front());
                Queue.pop_front();
            }
            call();
        }
    }

    // Waits until at least one call is queued.
    bool WaitForPost(std::chrono::milliseconds Limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> guard(Lock);
        return Posted.wait_for(guard, Limit, [&] { return !Queue.empty(); });
    }

private:
    std::mutex Lock;
    std::condition_variable Posted;
    std::deque<std::function<void()>> Queue;
};
