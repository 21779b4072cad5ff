/*
 * Runs numbered tasks on worker threads and the calling thread together. Start publishes the job
 * under the mutex and raises Generation so that each worker joins it at most once. Workers and the
 * caller take indices from the job's shared counter and set each index's Ready flag after its task
 * has run. Finish walks the flags in index order, reports each to Done, and runs spare tasks
 * itself while the next result is not ready. It then withdraws the job and waits until no worker
 * is inside it before freeing it.
 */
#include "graph/SamplePool.h"

#include <atomic>
#include <utility>

struct TSamplePool::TJob {
    TJob(size_t Count, TTask Task, std::mutex& Mutex, std::condition_variable& Finished)
        : Count(Count), Task(std::move(Task)), Ready(std::make_unique<std::atomic<bool>[]>(Count)),
          Mutex(Mutex), Finished(Finished) {}
    const size_t Count;
    const TTask Task;
    std::atomic<size_t> Next{0};
    // Each flag starts false and is set with release once its task has run. Finish reads them with
    // acquire, so a task's writes are visible when Done sees its index.
    std::unique_ptr<std::atomic<bool>[]> Ready;
    std::mutex& Mutex;
    std::condition_variable& Finished;
};

TSamplePool::TSamplePool(unsigned Threads) {
    if (Threads == 0) Threads = std::thread::hardware_concurrency();
    if (Threads == 0) Threads = 1;
    // With one thread in all there are no workers, and Start wakes nobody: the caller runs every
    // task inside Finish.
    Workers.reserve(Threads - 1);
    for (unsigned t = 1; t < Threads; ++t)
        Workers.emplace_back([this, t] { WorkerLoop(t); });
}

TSamplePool::~TSamplePool() {
    Finish([](size_t) {});
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    for (std::thread& w : Workers)
        w.join();
}

void TSamplePool::Work(TJob& Running, unsigned Thread) {
    for (;;) {
        const size_t i = Running.Next.fetch_add(1, std::memory_order_relaxed);
        if (i >= Running.Count) return;
        Running.Task(i, Thread);
        Running.Ready[i].store(true, std::memory_order_release);
        // Only workers notify. Thread 0 is the caller itself, which never waits on a result it
        // produced.
        if (Thread != 0) {
            // The lock orders the store before a waiting caller's check of it.
            std::lock_guard lock(Running.Mutex);
            Running.Finished.notify_one();
        }
    }
}

void TSamplePool::WorkerLoop(unsigned Thread) {
    unsigned long long seen = 0;
    for (;;) {
        TJob* job;
        {
            std::unique_lock lock(Mutex);
            // Comparing Generation with seen keeps a worker that has drained a job from joining
            // that same job again.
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

void TSamplePool::Run(size_t Count, TTask Task, const TDone& Done) {
    Start(Count, std::move(Task));
    Finish(Done);
}

void TSamplePool::Start(size_t Count, TTask Task) {
    // A job that was started and never finished is finished first, and its results are discarded.
    if (Job) Finish([](size_t) {});
    Job = std::make_unique<TJob>(Count, std::move(Task), Mutex, Finished);
    if (Count > 0 && !Workers.empty()) {
        {
            std::lock_guard lock(Mutex);
            Current = Job.get();
            ++Generation;
        }
        Wake.notify_all();
    }
}

void TSamplePool::Finish(const TDone& Done) {
    if (!Job) return;
    TJob& job = *Job;
    size_t reported = 0;
    while (reported < job.Count) {
        if (job.Ready[reported].load(std::memory_order_acquire)) {
            Done(reported++);
            continue;
        }
        const size_t i = job.Next.fetch_add(1, std::memory_order_relaxed);
        if (i < job.Count) {
            job.Task(i, 0);
            job.Ready[i].store(true, std::memory_order_release);
            continue;
        }
        std::unique_lock lock(Mutex);
        // Every index is taken and the next result is still running on a worker, so sleep until a
        // worker's notify shows it ready.
        Finished.wait(lock, [&] { return job.Ready[reported].load(std::memory_order_acquire); });
    }
    if (!Workers.empty()) {
        // No worker may still hold the job when it goes.
        std::unique_lock lock(Mutex);
        Current = nullptr;
        Finished.wait(lock, [&] { return Active == 0; });
    }
    Job.reset();
}
