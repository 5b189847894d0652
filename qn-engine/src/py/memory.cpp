// How much memory the process may still take: its address-space limit against the
// address space it holds, and its control group's memory limit against what the
// group uses.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "py/py.h"

namespace qn {

namespace {

// Room left under a limit (0 when used is past it).
uint64_t room(uint64_t limit, uint64_t used) { return used >= limit ? 0 : limit - used; }

// The address space the process holds (what the kernel weighs against RLIMIT_AS).
uint64_t address_space_used() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0;
    int got = std::fscanf(f, "%lu", &pages);
    std::fclose(f);
    return got == 1 ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// A number from a file of the control-group tree, none for "max" or an unreadable file.
std::optional<uint64_t> cgroup_number(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    if (!(in >> text) || text == "max") return std::nullopt;
    try {
        return std::stoull(text);
    } catch (...) {
        return std::nullopt;
    }
}

// The folder of this process's control group (version 2), found once.
const std::string& cgroup_dir() {
    static const std::string dir = [] {
        std::ifstream in("/proc/self/cgroup");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("0::", 0) == 0) return "/sys/fs/cgroup" + line.substr(3);
        return std::string();
    }();
    return dir;
}

// Kept free beyond every grant: the allocations between two checks (small numbers,
// growing lists, the text of an error) come out of it.
constexpr uint64_t kMemoryMargin = uint64_t{8} << 20;
// A reading serves small grants until they add up to this, or until this many grants;
// a grant this large always reads afresh (its own work dwarfs the reading).
constexpr uint64_t kGrantedBetweenReadings = uint64_t{16} << 20;
constexpr uint32_t kGrantsBetweenReadings = 1024;
constexpr uint64_t kLargeGrant = uint64_t{1} << 20;

struct MemoryReading {
    bool taken = false;
    uint64_t left = 0;      // the last reading, less what was granted since
    uint64_t granted = 0;   // bytes granted since the reading
    uint32_t grants = 0;    // grants since the reading
};
thread_local MemoryReading tls_memory;

}  // namespace

uint64_t memory_headroom() {
    uint64_t left = ~uint64_t{0};
    rlimit lim{};
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        left = std::min<uint64_t>(left, room(lim.rlim_cur, address_space_used()));
    if (!cgroup_dir().empty()) {
        if (auto max = cgroup_number(cgroup_dir() + "/memory.max"))
            left = std::min(left, room(*max, cgroup_number(cgroup_dir() + "/memory.current").value_or(0)));
    }
    return left;
}

bool memory_allows(uint64_t bytes) {
    MemoryReading& m = tls_memory;
    uint64_t need = bytes > ~uint64_t{0} - kMemoryMargin ? ~uint64_t{0} : bytes + kMemoryMargin;
    if (!m.taken || m.left < need || bytes >= kLargeGrant || m.granted >= kGrantedBetweenReadings ||
        m.grants >= kGrantsBetweenReadings) {
        m = MemoryReading{true, memory_headroom(), 0, 0};
    }
    if (m.left < need) return false;
    if (m.left != ~uint64_t{0}) m.left -= bytes;
    m.granted += bytes;
    ++m.grants;
    return true;
}

}  // namespace qn
