// Runs a program as on a kernel without Landlock: its Landlock calls answer ENOSYS, as an
// old kernel's or one with Landlock turned off do. For tst_jet_reader_confinement.
//
//   without-landlock <program> [arguments]...

#include <seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <initializer_list>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments]...\n", argv[0]);
        return 64;
    }
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return 70;
    for (int call : {SCMP_SYS(landlock_create_ruleset), SCMP_SYS(landlock_add_rule),
                     SCMP_SYS(landlock_restrict_self)})
        if (seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), call, 0) != 0)
            return 70;
    if (seccomp_load(ctx) != 0)
        return 70;
    seccomp_release(ctx);
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
