// A whole run in this process with standard output and the diagnostic stream
// caught in memory, for the per-file modes. The formatter writes to stdout
// and stderr as always; for the run those name streams into texts, so that
// nothing of a file's own text touches a descriptor, a disk or a file-size
// limit before it is known to be whole.
#include "driver/driver.h"
#include "driver/file_modes.h"

#include <cstdio>
#include <array>
#include <sys/types.h>
#include <string>
#include <vector>

namespace {

// Appends what the stream writes to its text.
ssize_t append_to_text(void* text, const char* bytes, std::size_t size)
{
    static_cast<std::string*>(text)->append(bytes, size);
    return static_cast<ssize_t>(size);
}

constexpr cookie_io_functions_t text_functions{nullptr, append_to_text, nullptr, nullptr};

// The streams' buffers, made once for the process rather than per file.
using StreamBuffer = std::array<char, 1 << 16>;
StreamBuffer output_buffer;
StreamBuffer diagnostics_buffer;

// A stream whose writes go to the end of a text, through a buffer of its own.
struct TextStream {
    FILE* stream = nullptr;

    TextStream(std::string& text, StreamBuffer& buffer)
    {
        stream = fopencookie(&text, "w", text_functions);
        if (stream != nullptr)
            std::setvbuf(stream, buffer.data(), _IOFBF, buffer.size());
    }
    ~TextStream()
    {
        if (stream != nullptr)
            std::fclose(stream);
    }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
};

} // namespace

// Runs quillfold with the arguments (argument 0 first) and catches what it writes.
int run_captured(const std::vector<std::string>& arguments, std::string& output, std::string& diagnostics)
{
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    TextStream caught_output(output, output_buffer);
    TextStream caught_diagnostics(diagnostics, diagnostics_buffer);
    if (caught_output.stream == nullptr || caught_diagnostics.stream == nullptr) {
        diagnostics += "quillfold: no memory for the formatted text\n";
        last_run_outcome = RunOutcome{true, false, false};
        return 2;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    FILE* const real_output = stdout;
    FILE* const real_diagnostics = stderr;
    stdout = caught_output.stream;
    stderr = caught_diagnostics.stream;

    const int status = run_quillfold(argc, argv.data());

    stdout = real_output;
    stderr = real_diagnostics;
    // Closing a stream writes what its buffer still holds.
    std::fclose(caught_output.stream);
    caught_output.stream = nullptr;
    std::fclose(caught_diagnostics.stream);
    caught_diagnostics.stream = nullptr;
    return status;
}
