// A few threads that run numbered tasks beside the calling thread, which takes their results in
// order as they come.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TSamplePool {
public:
    // Task(Index, Thread): runs on any thread of the pool, Thread telling which (0 the calling
    // thread, 1 .. Threads() − 1 the workers); tasks of one thread never overlap.
    using TTask = std::function<void(size_t Index, unsigned Thread)>;
    // Done(Index): on the calling thread, for each index in increasing order once the tasks
    // up to it have all finished.
    using TDone = std::function<void(size_t Index)>;

    // Threads in all, the calling thread counted; 0 takes the machine's processor count.
    explicit TSamplePool(unsigned Threads = 0);
    ~TSamplePool(); // waits for the workers to end
    TSamplePool(const TSamplePool&) = delete;
    TSamplePool& operator=(const TSamplePool&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(Workers.size()) + 1; }

    // Runs Task for every index below Count and returns when all have run and Done has seen
    // each: Start, then Finish.
    void Run(size_t Count, TTask Task, const TDone& Done);

    // Hands the tasks to the workers, which begin at once, and returns; the calling thread may
    // do other work meanwhile. Then Finish: the calling thread takes tasks too whenever the next
    // result is not ready, and returns when Done has seen each. Neither Task nor Done may raise.
    // One job at a time, started and finished on the same thread, never from a task.
    void Start(size_t Count, TTask Task);
    void Finish(const TDone& Done);
    // Whether a started job waits for Finish.
    bool Started() const { return Job != nullptr; }

private:
    struct TJob;
    void WorkerLoop(unsigned Thread);
    // Takes and runs tasks of Running until none is left.
    static void Work(TJob& Running, unsigned Thread);

    std::mutex Mutex;
    std::condition_variable Wake;     // a job came, or the pool ends
    std::condition_variable Finished; // a task finished, or a worker left the job
    std::unique_ptr<TJob> Job;        // started and not yet finished
    TJob* Current = nullptr;          // the job the workers may join
    unsigned long long Generation = 0;
    unsigned Active = 0; // workers inside the current job
    bool Stopping = false;
    std::vector<std::thread> Workers;
};
