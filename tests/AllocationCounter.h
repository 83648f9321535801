#pragma once

#include <cstddef>

// Counts calls to the global allocation functions made by this thread while a
// scope is open, so a test can prove that a call allocates nothing.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    size_t count() const;
};
