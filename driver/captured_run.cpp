// A whole run in this process with standard output and the diagnostic stream
// caught in memory, for the per-file modes. The formatter writes to stdout
// and stderr as always; for the run those name streams over memory, so that
// nothing of a file's own text touches a descriptor, a disk or a file-size
// limit before it is known to be whole.
#include "driver/driver.h"
#include "driver/file_modes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A stream over memory and the text it has taken in.
struct MemoryStream {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* stream = nullptr;

    MemoryStream() { stream = open_memstream(&text, &size); }
    // Closes the stream and appends what it took in to out.
    void take(std::string& out)
    {
        if (stream != nullptr && std::fclose(stream) == 0 && text != nullptr)
            out.append(text, size);
        stream = nullptr;
    }
    ~MemoryStream()
    {
        if (stream != nullptr)
            std::fclose(stream);
        std::free(text);
    }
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

    MemoryStream caught_output;
    MemoryStream caught_diagnostics;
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
    caught_output.take(output);
    caught_diagnostics.take(diagnostics);
    return status;
}
