#include "OutsideFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outsideFile
{
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
    {
        if (fd >= 0)
            ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

Opened open(const juce::File& file, juce::int64 largestBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer that never comes. A regular file reads the same either way.
    Descriptor fd(
        ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return {{}, 0, errno == ENOENT ? Refusal::missing : Refusal::unreadable};

    struct stat status
    {
    };
    if (::fstat(fd.get(), &status) != 0)
        return {{}, 0, Refusal::unreadable};
    if (!S_ISREG(status.st_mode))
        return {{}, 0, Refusal::notRegular};
    if (status.st_size > largestBytes)
        return {{}, 0, Refusal::tooLarge};
    return {std::move(fd), static_cast<juce::int64>(status.st_size), Refusal::none};
}

std::optional<juce::MemoryBlock> read(const juce::File& file, juce::int64 largestBytes)
{
    auto opened = open(file, largestBytes);
    if (opened.refusal != Refusal::none)
        return std::nullopt;

    // One byte more than fstat reported is asked for: a file that grows
    // while it is read is refused rather than read past its cap.
    juce::MemoryBlock data(static_cast<size_t>(opened.size) + 1);
    size_t filled = 0;
    while (filled < data.getSize())
    {
        const auto got =
            ::read(opened.descriptor.get(), static_cast<char*>(data.getData()) + filled,
                   data.getSize() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (filled > static_cast<size_t>(opened.size))
        return std::nullopt;
    data.setSize(filled);
    return data;
}

const char* describe(Refusal refusal)
{
    switch (refusal)
    {
    case Refusal::none:
        return "readable";
    case Refusal::missing:
        return "no such file";
    case Refusal::notRegular:
        return "not a regular file";
    case Refusal::tooLarge:
        return "too large";
    case Refusal::unreadable:
        break;
    }
    return "cannot read it";
}

bool existsAsOtherThanRegularFile(const juce::File& file)
{
    struct stat status
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && !S_ISREG(status.st_mode);
}
} // namespace outsideFile
