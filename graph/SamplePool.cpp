#include "graph/SamplePool.h"

#include <atomic>

struct TSamplePool::TJob {
    TJob(size_t Count, const TTask& Task, std::mutex& Mutex, std::condition_variable& Finished)
        : Count(Count), Task(Task), Ready(std::make_unique<std::atomic<bool>[]>(Count)),
          Mutex(Mutex), Finished(Finished) {}
    const size_t Count;
    const TTask& Task;
    std::atomic<size_t> Next{0};
    std::unique_ptr<std::atomic<bool>[]> Ready;
    std::mutex& Mutex;
    std::condition_variable& Finished;
};

TSamplePool::TSamplePool(unsigned Threads) {
    if (Threads == 0) Threads = std::thread::hardware_concurrency();
    if (Threads == 0) Threads = 1;
    Workers.reserve(Threads - 1);
    for (unsigned t = 1; t < Threads; ++t)
        Workers.emplace_back([this, t] { WorkerLoop(t); });
}

TSamplePool::~TSamplePool() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    for (std::thread& w : Workers)
        w.join();
}

void TSamplePool::Work(TJob& Job, unsigned Thread) {
    for (;;) {
        const size_t i = Job.Next.fetch_add(1, std::memory_order_relaxed);
        if (i >= Job.Count) return;
        Job.Task(i, Thread);
        Job.Ready[i].store(true, std::memory_order_release);
        if (Thread != 0) {
            // The lock orders the store before a waiting caller's check of it.
            std::lock_guard lock(Job.Mutex);
            Job.Finished.notify_one();
        }
    }
}

void TSamplePool::WorkerLoop(unsigned Thread) {
    unsigned long long seen = 0;
    for (;;) {
        TJob* job;
        {
            std::unique_lock lock(Mutex);
            Wake.wait(lock, [&] { return Stopping || (Current && Generation != seen); });
            if (Stopping) return;
            seen = Generation;
            job = Current;
            ++Active;
        }
        Work(*job, Thread);
        {
            std::lock_guard lock(Mutex);
            --Active;
        }
        Finished.notify_one();
    }
}

void TSamplePool::Run(size_t Count, const TTask& Task, const TDone& Done) {
    if (Count == 0) return;
    TJob job(Count, Task, Mutex, Finished);
    if (!Workers.empty()) {
        {
            std::lock_guard lock(Mutex);
            Current = &job;
            ++Generation;
        }
        Wake.notify_all();
    }
    size_t reported = 0;
    while (reported < Count) {
        if (job.Ready[reported].load(std::memory_order_acquire)) {
            Done(reported++);
            continue;
        }
        const size_t i = job.Next.fetch_add(1, std::memory_order_relaxed);
        if (i < Count) {
            Task(i, 0);
            job.Ready[i].store(true, std::memory_order_release);
            continue;
        }
        std::unique_lock lock(Mutex);
        Finished.wait(lock, [&] { return job.Ready[reported].load(std::memory_order_acquire); });
    }
    if (!Workers.empty()) {
        // No worker may still hold the job when it goes.
        std::unique_lock lock(Mutex);
        Current = nullptr;
        Finished.wait(lock, [&] { return Active == 0; });
    }
}
