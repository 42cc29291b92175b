#include "reader_confinement.h"

#include "jet_conversion.h"

#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>

namespace ReaderConfinement
{
namespace
{

[[noreturn]] void refuse(const std::string &what)
{
    throw JetConversion::Failure("confine", what + ": " + std::strerror(errno));
}

// --- Files (Landlock) ---

// The rights of each Landlock version; the headers of the oldest kernel the station runs
// on may not name the later ones.
constexpr uint64_t kFsRightsV1 = (1ULL << 13) - 1; // execute … make symlink
constexpr uint64_t kFsRefer = 1ULL << 13;          // version 2
constexpr uint64_t kFsTruncate = 1ULL << 14;       // version 3
constexpr uint64_t kFsIoctlDev = 1ULL << 15;       // version 5
constexpr uint64_t kNetBindTcp = 1ULL << 0;        // version 4
constexpr uint64_t kNetConnectTcp = 1ULL << 1;

constexpr uint64_t kReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr uint64_t kReadDir = LANDLOCK_ACCESS_FS_READ_DIR;
constexpr uint64_t kWriteFile = LANDLOCK_ACCESS_FS_WRITE_FILE;

// The ruleset attribute as version 4 has it; older kernels are given its first field.
struct RulesetAttr {
    uint64_t handledAccessFs;
    uint64_t handledAccessNet;
};

struct PathBeneathAttr {
    uint64_t allowedAccess;
    int32_t parentFd;
} __attribute__((packed));

// The character-set converters the Jet library loads when it opens a file, and glibc's
// index of them. Read only.
const char *const kConverterFolders[] = {
    "/usr/lib/x86_64-linux-gnu/gconv",
    "/usr/lib/aarch64-linux-gnu/gconv",
    "/usr/lib/i386-linux-gnu/gconv",
    "/usr/lib/gconv",
};

int landlockAbi()
{
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi < 0 ? 0 : static_cast<int>(abi);
}

uint64_t handledFsRights(int abi)
{
    uint64_t rights = kFsRightsV1;
    if (abi >= 2)
        rights |= kFsRefer;
    if (abi >= 3)
        rights |= kFsTruncate;
    if (abi >= 5)
        rights |= kFsIoctlDev;
    return rights;
}

// Allows `rights` on `path` (a file) or beneath it (a folder). A folder that is not there
// is skipped; a file that is not there is refused.
void allow(int ruleset, const char *path, uint64_t rights, bool required)
{
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) {
        if (required)
            refuse(std::string("landlock ") + path);
        return;
    }
    PathBeneathAttr rule{rights, fd};
    const long added =
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    const int error = errno;
    close(fd);
    if (added != 0) {
        errno = error;
        refuse(std::string("landlock rule ") + path);
    }
}

int confineFiles(const std::string &input, const std::string &output)
{
    const int abi = landlockAbi();
    if (abi == 0)
        return 0;
    RulesetAttr attr{handledFsRights(abi), kNetBindTcp | kNetConnectTcp};
    const size_t attrSize = abi >= 4 ? sizeof attr : sizeof attr.handledAccessFs;
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attr, attrSize, 0);
    if (ruleset < 0)
        refuse("landlock ruleset");
    const int fd = static_cast<int>(ruleset);
    const uint64_t truncate = abi >= 3 ? kFsTruncate : 0;
    allow(fd, input.c_str(), kReadFile, true);
    allow(fd, output.c_str(), kReadFile | kWriteFile | truncate, true);
    for (const char *folder : kConverterFolders)
        allow(fd, folder, kReadFile | kReadDir, false);
    const long restricted = syscall(SYS_landlock_restrict_self, fd, 0);
    const int error = errno;
    close(fd);
    if (restricted != 0) {
        errno = error;
        refuse("landlock restrict");
    }
    return abi;
}

// --- System calls (seccomp) ---

// What the reader, the Jet library, SQLite and glibc call once the reader is confined,
// as traced on catalogues of every kind and on damaged ones.
const int kAllowed[] = {
    // files already open, and opening the ones Landlock lets through
    SCMP_SYS(read),
    SCMP_SYS(pread64),
    SCMP_SYS(readv),
    SCMP_SYS(write),
    SCMP_SYS(pwrite64),
    SCMP_SYS(writev),
    SCMP_SYS(lseek),
    SCMP_SYS(close),
    SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(statx),
    SCMP_SYS(stat),
    SCMP_SYS(lstat),
    SCMP_SYS(access),
    SCMP_SYS(faccessat),
    SCMP_SYS(faccessat2),
    SCMP_SYS(openat),
    SCMP_SYS(open),
    SCMP_SYS(fcntl),
    SCMP_SYS(ftruncate),
    SCMP_SYS(fsync),
    SCMP_SYS(fdatasync),
    SCMP_SYS(getdents64),
    SCMP_SYS(readlink),
    SCMP_SYS(getcwd),
    // memory
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    // its own threads
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(gettid),
    SCMP_SYS(exit),
    // signals within the process, time, identity, the end
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_nanosleep),
    SCMP_SYS(nanosleep),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(getpid),
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getrandom),
    SCMP_SYS(prlimit64),
    SCMP_SYS(exit_group),
};

void allowOrRefuse(scmp_filter_ctx ctx, int rc, const char *what)
{
    if (rc != 0) {
        seccomp_release(ctx);
        errno = -rc;
        refuse(std::string("seccomp ") + what);
    }
}

void confineSystemCalls()
{
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (!ctx)
        refuse("seccomp");
    // The Jet library asks for a file's size at every page it reads: the filter is a
    // binary tree, so each of those hundreds of thousands of calls is a few comparisons.
    allowOrRefuse(ctx, seccomp_attr_set(ctx, SCMP_FLTATR_CTL_OPTIMIZE, 2), "optimize");
    for (int call : kAllowed)
        allowOrRefuse(ctx, seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0), "rule");
    // Threads of its own only: a clone without CLONE_THREAD would be a new process. The
    // newer clone3 passes its flags in memory a filter cannot read: glibc falls back to
    // clone when told it is not there.
    allowOrRefuse(ctx,
                  seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                                   SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)),
                  "clone");
    allowOrRefuse(ctx, seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0),
                  "clone3");
    // stdio asks whether an output is a terminal before its first write (the Jet library
    // prints to a standard output that is /dev/null), and glib's log asks whether standard
    // error is the journal's socket: questions about descriptors already held.
    allowOrRefuse(
        ctx,
        seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(ioctl), 1, SCMP_A1(SCMP_CMP_EQ, TCGETS)),
        "ioctl");
    allowOrRefuse(ctx, seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(getsockname), 0),
                  "getsockname");
    // abort() signals its own process; no other process may be signalled.
    const auto self = static_cast<scmp_datum_t>(getpid());
    allowOrRefuse(
        ctx, seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self)),
        "tgkill");
    allowOrRefuse(
        ctx, seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, self)),
        "kill");
    allowOrRefuse(ctx, seccomp_load(ctx), "load");
    seccomp_release(ctx);
}

void limitResources(Limits limits)
{
    const rlimit memory{limits.addressSpaceBytes, limits.addressSpaceBytes};
    // Past the soft limit the kernel sends SIGXCPU, a second later SIGKILL.
    const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
    const rlimit core{0, 0};
    if (setrlimit(RLIMIT_AS, &memory) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0 ||
        setrlimit(RLIMIT_CORE, &core) != 0)
        refuse("limits");
}

} // namespace

Outcome apply(const std::string &input, const std::string &output, Limits limits)
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        refuse("no_new_privs");
    limitResources(limits);
    Outcome outcome;
    outcome.landlockAbi = confineFiles(input, output);
    confineSystemCalls();
    return outcome;
}

} // namespace ReaderConfinement
