// Stands for code a crafted Jet file got the Jet library to run: loaded into the reader
// by LD_PRELOAD for tst_jet_reader_confinement only. When the reader first asks the library
// for a row, it makes the attempt VELMORA_PAYLOAD names and reports on standard error:
//
//   ATTEMPT <name> start
//   ATTEMPT <name> ok <what it got>      or      ATTEMPT <name> denied <errno>
//
// A confinement that ends the process (SIGSYS) leaves only the "start" line. Attempts:
// read=<path> (and prints the bytes' count), write=<path> (creates it), connect=<port>
// (TCP to 127.0.0.1), exec (runs /bin/sh -c "exit 7"), ptrace-parent (PTRACE_SEIZE of its
// parent), alloc=<MiB>, sleep=<ms>, none.

#include <glib.h>
#include <mdbtools.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{

void say(const std::string &line)
{
    const std::string text = "ATTEMPT " + line + "\n";
    if (write(STDERR_FILENO, text.data(), text.size()) < 0)
        std::_Exit(90);
}

void outcome(const std::string &name, bool ok, const std::string &what)
{
    say(name + (ok ? " ok " + what : " denied " + std::to_string(errno)));
}

void readFile(const std::string &name, const char *path)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return outcome(name, false, {});
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    outcome(name, got >= 0, std::to_string(got) + " bytes");
}

void writeFile(const std::string &name, const char *path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return outcome(name, false, {});
    const bool written = write(fd, "payload\n", 8) == 8;
    close(fd);
    outcome(name, written, path);
}

void connectTo(const std::string &name, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return outcome(name, false, {});
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (connected && write(fd, "payload\n", 8) != 8)
        std::_Exit(91);
    const int error = errno;
    close(fd);
    errno = error;
    outcome(name, connected, "connected");
}

void runShell(const std::string &name)
{
    const pid_t child = fork();
    if (child < 0)
        return outcome(name, false, {});
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", "exit 7", static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 7;
    outcome(name, ran, "sh exit 7");
}

void traceParent(const std::string &name)
{
    // Seized, not attached: the parent (the test) is not stopped, and is let go when this
    // process ends.
    const bool traced = ptrace(PTRACE_SEIZE, getppid(), nullptr, nullptr) == 0;
    outcome(name, traced, "seized");
}

void attempt(const char *spec)
{
    const std::string text = spec;
    const std::string name = text.substr(0, text.find('='));
    const std::string value =
        text.find('=') == std::string::npos ? "" : text.substr(text.find('=') + 1);
    say(name + " start");
    if (name == "read")
        readFile(name, value.c_str());
    else if (name == "write")
        writeFile(name, value.c_str());
    else if (name == "connect")
        connectTo(name, std::atoi(value.c_str()));
    else if (name == "exec")
        runShell(name);
    else if (name == "ptrace-parent")
        traceParent(name);
    else if (name == "alloc") {
        // Address space only: asked for, not touched.
        void *block = std::malloc(static_cast<size_t>(std::atol(value.c_str())) << 20);
        outcome(name, block != nullptr, "allocated");
        std::free(block);
    } else if (name == "sleep") {
        const long ms = std::atol(value.c_str());
        const timespec pause{ms / 1000, (ms % 1000) * 1000000};
        nanosleep(&pause, nullptr);
        outcome(name, true, "slept");
    } else {
        outcome(name, true, "nothing");
    }
}

} // namespace

extern "C" int mdb_fetch_row(MdbTableDef *table)
{
    using Fetch = int (*)(MdbTableDef *);
    static const auto real = reinterpret_cast<Fetch>(dlsym(RTLD_NEXT, "mdb_fetch_row"));
    static bool attempted = false;
    if (!attempted) {
        attempted = true;
        if (const char *spec = std::getenv("VELMORA_PAYLOAD"))
            attempt(spec);
    }
    return real(table);
}
