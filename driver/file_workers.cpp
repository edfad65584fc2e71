// Many files on every core. The formatter keeps its state in the process, so
// the files are shared among worker processes, not threads: each worker takes
// the next index from a counter in shared memory, formats that file in runs of
// its own, and sends the outcome back through its pipe. The parent hands the
// outcomes on in index order, as soon as each one's turn comes, so the report
// reads the same whatever the number of workers.
#include "driver/driver.h"
#include "driver/file_modes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The header of one outcome on a worker's pipe; the report and the
// diagnostics follow it.
struct RecordHeader {
    std::uint64_t index;
    std::uint64_t report_size;
    std::uint64_t diagnostics_size;
    std::uint32_t status;
};

// The cores this process may run on.
unsigned usable_cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

// Sends one outcome to the parent.
bool send_outcome(int fd, std::size_t index, const FileOutcome& outcome)
{
    const RecordHeader header{index, outcome.report.size(), outcome.diagnostics.size(),
                              static_cast<std::uint32_t>(outcome.status)};
    return write_fully(fd, {reinterpret_cast<const char*>(&header), sizeof header}) &&
           write_fully(fd, outcome.report) && write_fully(fd, outcome.diagnostics);
}

// Takes every whole record from the front of what a worker has sent.
void take_records(std::string& received, std::map<std::size_t, FileOutcome>& arrived)
{
    std::size_t at = 0;
    while (received.size() - at >= sizeof(RecordHeader)) {
        RecordHeader header;
        std::memcpy(&header, received.data() + at, sizeof header);
        const std::size_t whole = sizeof header + header.report_size + header.diagnostics_size;
        if (received.size() - at < whole)
            break;
        FileOutcome outcome;
        outcome.status = static_cast<FileStatus>(header.status);
        const char* body = received.data() + at + sizeof header;
        outcome.report.assign(body, header.report_size);
        outcome.diagnostics.assign(body + header.report_size, header.diagnostics_size);
        arrived[header.index] = std::move(outcome);
        at += whole;
    }
    received.erase(0, at);
}

// A worker: formats the files whose indices it takes until none is left.
// Outcomes wait while their replacements wait for the batch's commit.
[[noreturn]] void work_until_done(std::atomic<std::size_t>& next, const std::vector<std::size_t>& order, int fd,
                                  FileOutcome (*work)(std::size_t))
{
    std::vector<std::pair<std::size_t, FileOutcome>> held;
    bool sending = true;
    const auto send_held = [&] {
        settle_replacements(held);
        for (const auto& [index, outcome] : held)
            sending = sending && send_outcome(fd, index, outcome);
        held.clear();
    };
    while (sending) {
        const std::size_t turn = next.fetch_add(1);
        if (turn >= order.size())
            break;
        const std::size_t index = order[turn];
        held.emplace_back(index, work(index));
        if (!replacements_waiting() || replacement_batch_full())
            send_held();
    }
    send_held();
    ::close(fd);
    // The parent's buffered streams are the parent's to write.
    ::_exit(0);
}

// This process alone: the same batches, each outcome handed on after its commit.
void work_alone(std::atomic<std::size_t>& next, std::size_t count, FileOutcome (*work)(std::size_t),
                void (*deliver)(std::size_t, FileOutcome&))
{
    std::vector<std::pair<std::size_t, FileOutcome>> held;
    const auto deliver_held = [&] {
        settle_replacements(held);
        for (auto& [index, outcome] : held)
            deliver(index, outcome);
        held.clear();
    };
    for (std::size_t index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
        held.emplace_back(index, work(index));
        if (!replacements_waiting() || replacement_batch_full())
            deliver_held();
    }
    deliver_held();
}

// One worker as the parent sees it.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string received;
};

// The shared counter, in memory that the workers share with the parent.
struct SharedCounter {
    void* memory = MAP_FAILED;
    std::atomic<std::size_t>* next = nullptr;
    SharedCounter()
    {
        memory = ::mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED)
            next = std::construct_at(static_cast<std::atomic<std::size_t>*>(memory), 0);
    }
    ~SharedCounter()
    {
        if (memory != MAP_FAILED)
            ::munmap(memory, sizeof(std::atomic<std::size_t>));
    }
};

} // namespace

// Formats every index, in this process when one core (or one file) is all
// there is, else in one worker per core.
void run_file_jobs(const std::vector<std::size_t>& order, FileOutcome (*work)(std::size_t),
                   void (*deliver)(std::size_t, FileOutcome&))
{
    const std::size_t count = order.size();
    const std::size_t worker_count = std::min<std::size_t>(usable_cores(), count);
    SharedCounter counter;
    if (counter.next == nullptr) {
        std::atomic<std::size_t> next{0};
        work_alone(next, count, work, deliver);
        return;
    }
    if (worker_count <= 1) {
        work_alone(*counter.next, count, work, deliver);
        return;
    }

    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<Worker> workers;
    for (std::size_t w = 0; w < worker_count; ++w) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            break;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            break;
        }
        if (pid == 0) {
            ::close(ends[0]);
            for (const Worker& other : workers)
                ::close(other.fd);
            work_until_done(*counter.next, order, ends[1], work);
        }
        ::close(ends[1]);
        workers.push_back({pid, ends[0], {}});
    }
    // Not even one worker could be made: this process does the work.
    if (workers.empty()) {
        work_alone(*counter.next, count, work, deliver);
        return;
    }

    std::map<std::size_t, FileOutcome> arrived;
    std::size_t next_to_deliver = 0;
    std::size_t open_pipes = workers.size();
    char block[1 << 16];
    while (open_pipes > 0) {
        std::vector<pollfd> watched;
        for (const Worker& worker : workers)
            if (worker.fd >= 0)
                watched.push_back({worker.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (Worker& worker : workers) {
            if (worker.fd < 0)
                continue;
            const auto found = std::find_if(watched.begin(), watched.end(),
                                            [&](const pollfd& p) { return p.fd == worker.fd; });
            if (found == watched.end() || found->revents == 0)
                continue;
            const ssize_t got = ::read(worker.fd, block, sizeof block);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(worker.fd);
                worker.fd = -1;
                --open_pipes;
                continue;
            }
            worker.received.append(block, static_cast<std::size_t>(got));
            take_records(worker.received, arrived);
        }
        for (auto ready = arrived.find(next_to_deliver); ready != arrived.end();
             ready = arrived.find(next_to_deliver)) {
            deliver(next_to_deliver, ready->second);
            arrived.erase(ready);
            ++next_to_deliver;
        }
    }
    for (const Worker& worker : workers) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A worker that died took its file with it; the rest are handed on in order.
    for (; next_to_deliver < count; ++next_to_deliver) {
        const auto found = arrived.find(next_to_deliver);
        if (found != arrived.end()) {
            deliver(next_to_deliver, found->second);
        } else {
            FileOutcome lost;
            lost.lost = true;
            deliver(next_to_deliver, lost);
        }
    }
}
