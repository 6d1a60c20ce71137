#pragma once

// What the module of crossing_module.cpp gives the test that loads it: one
// object of this type named crossing_module_symbol. Each function counts in
// `cleanups` the frames of its own that an exception leaves.
struct CrossingModule {
    // Throws host::HostFailure("thrown in the module").
    void (*throws)(int* cleanups);
    // Calls `thrower`, and returns what() of the host::HostFailure it
    // throws, or "nothing was caught".
    const char* (*catches)(void (*thrower)(int* cleanups), int* cleanups);
    // Calls `thrower`, and lets what it throws go on.
    void (*passes_on)(void (*thrower)(int* cleanups), int* cleanups);
};

inline constexpr char crossing_module_symbol[] = "velmoq_crossing_module";

// Counts one cleanup when an exception takes its frame away.
struct Cleanup {
    int* cleanups;
    ~Cleanup() { ++*cleanups; }
};
