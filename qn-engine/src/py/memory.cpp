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
#include <vector>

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

// The files of the memory limit and the memory use of this process's control group
// (version 2, or the memory controller of version 1), found once; empty without one.
// A container may show its own group at the root of the tree rather than at the path
// /proc/self/cgroup names, so the root is tried too.
struct CgroupFiles {
    std::string limit, usage, stat;
    const char* reclaimable = "";  // the key in `stat` of file pages the kernel can drop
};
const CgroupFiles& cgroup_files() {
    static const CgroupFiles files = [] {
        std::vector<CgroupFiles> tried;
        std::ifstream in("/proc/self/cgroup");
        std::string line;
        while (std::getline(in, line)) {
            size_t colon = line.find(':');
            size_t colon2 = colon == std::string::npos ? colon : line.find(':', colon + 1);
            if (colon2 == std::string::npos) continue;
            std::string controllers = line.substr(colon + 1, colon2 - colon - 1);
            std::string path = line.substr(colon2 + 1);
            if (line.rfind("0::", 0) == 0) {
                for (const std::string& dir : {"/sys/fs/cgroup" + path, std::string("/sys/fs/cgroup")})
                    tried.push_back({dir + "/memory.max", dir + "/memory.current", dir + "/memory.stat", "inactive_file"});
            } else if (controllers == "memory") {
                for (const std::string& dir : {"/sys/fs/cgroup/memory" + path, std::string("/sys/fs/cgroup/memory")})
                    tried.push_back({dir + "/memory.limit_in_bytes", dir + "/memory.usage_in_bytes", dir + "/memory.stat",
                                     "total_inactive_file"});
            }
        }
        for (const CgroupFiles& f : tried)
            if (std::ifstream(f.limit).good() && std::ifstream(f.usage).good()) return f;
        return CgroupFiles{};
    }();
    return files;
}

// The value of one key of a control group's memory.stat (0 when absent).
uint64_t cgroup_stat(const CgroupFiles& cg) {
    std::ifstream in(cg.stat);
    std::string key;
    uint64_t value = 0;
    while (in >> key >> value)
        if (key == cg.reclaimable) return value;
    return 0;
}

// Kept free beyond every grant: the allocations between two checks (small numbers,
// growing lists, the text of an error) come out of it.
constexpr uint64_t kMemoryMargin = uint64_t{8} << 20;
// A reading serves small grants until they add up to this, or until this many grants;
// a grant this large always reads afresh (its own work dwarfs the reading).
constexpr uint64_t kGrantedBetweenReadings = uint64_t{4} << 20;
constexpr uint32_t kGrantsBetweenReadings = 16384;
constexpr uint64_t kLargeGrant = uint64_t{64} << 10;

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
    const CgroupFiles& cg = cgroup_files();
    if (!cg.limit.empty()) {
        if (auto max = cgroup_number(cg.limit)) {
            // The group's use counts file pages the kernel drops before it runs out.
            uint64_t used = cgroup_number(cg.usage).value_or(0);
            used -= std::min(used, cgroup_stat(cg));
            left = std::min(left, room(*max, used));
        }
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
