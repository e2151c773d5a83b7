/*
 * Returns results in queue order, whichever conversion finishes first. Give appends a job, Work
 * claims the next unclaimed one and converts it outside the lock, and Take waits for the front
 * job. One mutex guards the queue, the claimed count and the spare buffers that pieces and results
 * share.
 */
#include "core/convert/ConversionWorkers.h"

namespace quorvane
{

namespace
{

// As many as the pieces and results that can be in flight at once, with room to spare.
constexpr std::size_t kMostSpare = 16;

} // namespace

ConversionWorkers::ConversionWorkers(const Converter& converter, unsigned workers)
    : m_converter(converter)
{
    // With one core there is nothing to share the work with: it is done as the pieces come.
    if (workers > 1)
        for (unsigned i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { Work(); });
}

ConversionWorkers::~ConversionWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker that has just found nothing to do cannot miss the
        // wake-up and hang the join.
        m_stopping = true;
    }
    m_toWorkers.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ConversionWorkers::Give(std::string piece)
{
    auto job = std::make_unique<Job>();
    job->input = std::move(piece);
    if (m_threads.empty())
    {
        Convert(*job);
        job->done = true;
        m_jobs.push_back(std::move(job));
        // Counted as claimed because Take subtracts one for each job it removes.
        ++m_started;
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_toWorkers.notify_one();
}

std::string ConversionWorkers::Take()
{
    std::unique_lock lock(m_mutex);
    // A piece must be pending, as front() on an empty queue is undefined.
    m_toTaker.wait(lock, [this] { return m_jobs.front()->done; });
    const std::unique_ptr<Job> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    // Removing the front job shifts the other indexes down by one, so the claimed count follows.
    --m_started;
    lock.unlock();
    if (job->error)
        std::rethrow_exception(job->error);
    return std::move(job->output);
}

std::string ConversionWorkers::Spare()
{
    const std::lock_guard lock(m_mutex);
    return SpareLocked();
}

void ConversionWorkers::GiveBack(std::string bytes)
{
    const std::lock_guard lock(m_mutex);
    GiveBackLocked(std::move(bytes));
}

std::string ConversionWorkers::SpareLocked()
{
    if (m_spare.empty())
        return {};
    std::string bytes = std::move(m_spare.back());
    m_spare.pop_back();
    return bytes;
}

void ConversionWorkers::GiveBackLocked(std::string bytes)
{
    bytes.clear();
    if (m_spare.size() < kMostSpare && bytes.capacity() > 0)
        m_spare.push_back(std::move(bytes));
}

void ConversionWorkers::Convert(Job& job)
{
    {
        const std::lock_guard lock(m_mutex);
        job.output = SpareLocked();
    }
    try
    {
        m_converter.ConvertBytes(job.input, job.output);
    }
    catch (...)
    {
        // An exception leaving a thread would end the process, so it waits in the job for Take.
        job.error = std::current_exception();
    }
    const std::lock_guard lock(m_mutex);
    GiveBackLocked(std::move(job.input));
}

void ConversionWorkers::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_toWorkers.wait(lock, [this] { return m_stopping || m_started < m_jobs.size(); });
        if (m_stopping)
            return;
        // With three jobs and two claimed, this takes index 2 and makes the count 3. The reference
        // stays good without the lock, as the queue holds pointers and Take removes only finished
        // jobs.
        Job& job = *m_jobs[m_started++];
        lock.unlock();
        Convert(job);
        lock.lock();
        job.done = true;
        m_toTaker.notify_one();
    }
}

} // namespace quorvane
