#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The one way to open a file that comes from outside: a preset someone
// shared, a settings file, a state or audio file handed to the renderer.
// Only a regular file is read, checked on the descriptor that was opened (so
// a name swapped for a FIFO or a device between a check and the open changes
// nothing), opened without blocking, and never read past a size cap.
namespace outsideFile
{
// An open descriptor, closed when it goes.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd_) : fd(fd_) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    ~Descriptor();

    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }
    bool isOpen() const { return fd >= 0; }

private:
    int fd = -1;
};

enum class Refusal
{
    none,
    missing,
    notRegular,
    tooLarge,
    unreadable
};

struct Opened
{
    Descriptor descriptor;
    juce::int64 size = 0;
    Refusal refusal = Refusal::none;
};

// Opens a regular file of at most largestBytes for reading.
Opened open(const juce::File& file, juce::int64 largestBytes);

// The whole of a regular file of at most largestBytes, or nothing.
std::optional<juce::MemoryBlock> read(const juce::File& file, juce::int64 largestBytes);

// Words for a refusal, to follow a file's name in a message.
const char* describe(Refusal refusal);

// Whether the name exists as anything but a regular file (a device, a FIFO,
// a folder, a symbolic link), which must never be replaced by writing to it.
bool existsAsOtherThanRegularFile(const juce::File& file);
} // namespace outsideFile
