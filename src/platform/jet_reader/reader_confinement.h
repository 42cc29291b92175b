#pragma once

#include <string>

// What the Jet reader gives up before it parses a byte of an outside file, so that a file
// crafted to take over the Jet library gets nothing the reader did not already hold:
//
// - no new privileges (no set-user-id program can lend it rights);
// - files (Landlock): it may read its input and read and write its output, both named
//   here, and read the character-set converters the Jet library loads; it may not open,
//   create, remove or rename any other file, nor run one;
// - system calls (seccomp, an allow-list): what reading, writing and its own threads
//   need; no socket, no new process or program, no ptrace, no signal to another process.
//   Anything else ends the process at once (SIGSYS);
// - memory and CPU time: limits measured on large catalogues, with room.
//
// A kernel without Landlock (older than 5.13, or with Landlock turned off) gets the rest;
// `landlockAbi` then says 0. Seccomp and the limits are required: without them the reader
// does not read.
namespace ReaderConfinement
{

struct Limits {
    unsigned long addressSpaceBytes;
    unsigned long cpuSeconds;
};

// Measured on big/Stok.Mdb (200,000 items, 65 MiB): peak address space 170 MiB (resident
// 61 MiB), 2.5 s of CPU. What grows with the rows is bounded (rows travel in batches,
// SQLite's cache is 32 MiB), so 1,000,000 items take about the same memory and 13 s of CPU.
// The room: 255 Memo fields bound at 1 MiB each, and a till PC several times slower.
constexpr Limits kLimits{1024ul << 20, 120};

struct Outcome {
    int landlockAbi = 0; // 0: the kernel offers no Landlock
};

// Call with the output already open, and before the input is opened. Throws
// JetConversion::Failure("confine", …) when a required part cannot be put in place.
Outcome apply(const std::string &input, const std::string &output, Limits limits = kLimits);

} // namespace ReaderConfinement
