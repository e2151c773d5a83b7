#pragma once

#include "core/convert/Converter.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvane
{

// Converts pieces of bytes on worker threads, each piece on its own, and gives the results back
// in the order the pieces came. The workers do byte work only and share nothing but the queue.
// One worker is the caller's own thread: each piece is converted as it is given.
class ConversionWorkers
{
public:
    ConversionWorkers(const Converter& converter, unsigned workers);
    // Stops the workers: a piece under way is finished first, the rest are dropped.
    ~ConversionWorkers();
    ConversionWorkers(const ConversionWorkers&) = delete;
    ConversionWorkers& operator=(const ConversionWorkers&) = delete;

    // Queues a piece; its result comes from Take() after those of every piece queued before it.
    void Give(std::string piece);
    // The oldest piece's result, once it is made; rethrows what its conversion threw.
    std::string Take();
    // Pieces queued whose results have not been taken.
    std::size_t Pending() const { return m_jobs.size(); }

    // Buffers are used again, for pieces and results alike: a fresh one of a few MiB would
    // come from the system and go back each time, at the cost of page faults on every core.
    // An empty buffer, with the room of one given back if there is one.
    std::string Spare();
    // Keeps a buffer no longer needed for a later piece or result (a few at most).
    void GiveBack(std::string bytes);

private:
    struct Job
    {
        std::string input;
        std::string output;
        bool done = false;
        std::exception_ptr error;
    };

    void Work();
    void Convert(Job& job);
    std::string SpareLocked();
    void GiveBackLocked(std::string bytes);

    const Converter m_converter;
    std::mutex m_mutex;
    std::condition_variable m_toWorkers;
    std::condition_variable m_toTaker;
    // In the order given; the first m_started of them are being made or made.
    std::deque<std::unique_ptr<Job>> m_jobs;
    std::size_t m_started = 0;
    bool m_stopping = false;
    std::vector<std::string> m_spare;
    std::vector<std::thread> m_threads;
};

} // namespace quorvane
