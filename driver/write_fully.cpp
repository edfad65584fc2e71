// Writing a whole text to a descriptor, for the parts of the driver that work
// below the standard streams: the per-file modes and the second formatting.
#include "driver/driver.h"

#include <cerrno>
#include <unistd.h>

// Writes all of text; returns false with errno set when that fails.
bool write_fully(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
