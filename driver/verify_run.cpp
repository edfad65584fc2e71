// The equivalence check of a run (--verify): the input as the scanner reads
// it and the output as it is written are kept, and once the last line is out
// the two are compared as TeX (or makeinfo) reads them. The first place where
// they differ is reported at its input file and line.
#include "driver/driver.h"
#include "driver/settings.h"
#include "verify/tex_reading.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

int verify_reading = 0;
int check_stability = 1;
int reading_differs = 0;

namespace {

// Where each input file begins in the kept input.
struct InputSegment {
    std::size_t offset;
    const char* file_name;
};

std::string kept_input;
std::string kept_output;
std::size_t output_start = 0;   // the text after the banner
std::vector<InputSegment> segments;

constexpr const char* differs_message = "formatted text reads differently to TeX";
constexpr const char* unstable_message = "formatted text changes when formatted again";

// Whether the file's own conventions make '@' a letter from its first line.
bool at_is_letter_in(const char* file_name)
{
    if (file_name == nullptr)
        return false;
    std::string_view name{file_name};
    for (std::string_view extension : {".sty", ".cls", ".dtx"})
        if (name.ends_with(extension))
            return true;
    return false;
}

} // namespace

// Forgets everything kept, for a run that starts afresh.
void forget_kept_texts()
{
    kept_input.clear();
    kept_output.clear();
    output_start = 0;
    segments.clear();
}

// No check asked for and nothing kept. check_stability is no run state: the
// program that embeds the run sets it (a test program or the fuzzer cannot be
// run again as the formatter), and a run never changes it.
void reset_verify_run()
{
    verify_reading = 0;
    reading_differs = 0;
    forget_kept_texts();
}

// Keeps a block of input as the scanner has read it.
void record_input(const char* bytes, std::size_t count)
{
    kept_input.append(bytes, count);
}

// Keeps a block of output as it is written.
void record_output(const char* bytes, std::size_t count)
{
    kept_output.append(bytes, count);
}

// Notes that the next input comes from the named file.
void start_input_segment(const char* file_name)
{
    segments.push_back({kept_input.size(), file_name});
}

// Marks the end of the banner: the banner is no text of the author's.
void mark_output_start()
{
    output_start = kept_output.size();
}

namespace {

// Reports message at the input file and line that hold offset at of the kept input.
void report_at_input(std::size_t at, const char* message)
{
    const char* file_name = banner_file_name;
    std::size_t segment_start = 0;
    for (const InputSegment& segment : segments) {
        if (segment.offset > at)
            break;
        file_name = segment.file_name;
        segment_start = segment.offset;
    }
    const std::size_t end = std::min(at, kept_input.size());
    const auto line_feeds = std::count(kept_input.begin() + static_cast<std::ptrdiff_t>(segment_start),
                                       kept_input.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    const char* saved_name = banner_file_name;
    const int saved_line = line_number;
    banner_file_name = file_name;
    line_number = static_cast<int>(line_feeds) + 1;
    error_message(message);
    banner_file_name = saved_name;
    line_number = saved_line;
}

// The place in the input that the output's text at output_at came from: the
// input token that stands where the output token holding that offset stands
// in the reading.
std::size_t input_offset_of(std::string_view output, std::size_t output_at, const ReadingOptions& options)
{
    const std::vector<ReadingToken> written = read_tokens(output, options);
    std::size_t index = 0;
    while (index + 1 < written.size() && written[index + 1].offset <= output_at)
        ++index;
    const std::vector<ReadingToken> read = read_tokens(kept_input, options);
    return index < read.size() ? read[index].offset : kept_input.size();
}

// The offset of the first byte where two texts differ.
std::size_t first_byte_difference(std::string_view a, std::string_view b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

} // namespace

// Compares the kept input with the kept output and reports the first
// difference at the input file and line where it begins; then formats the
// output again and reports the first place where that changes it.
void verify_formatted_text()
{
    if (!verify_reading)
        return;
    ReadingOptions options;
    options.texinfo = texinfo_mode != 0;
    options.math_by_kind = display_for_inline != 0 || inline_math_open != nullptr ||
                           display_math_open != nullptr;
    options.at_is_letter = !segments.empty() && at_is_letter_in(segments.front().file_name);
    options.tabular_verbatim = copy_tabular_verbatim != 0;
    std::string_view output{kept_output};
    output.remove_prefix(std::min(output_start, output.size()));
    const std::size_t at = first_reading_difference(kept_input, output, options);
    if (at != no_reading_difference) {
        reading_differs = 1;
        report_at_input(at, differs_message);
    }

    if (!check_stability)
        return;
    std::string again;
    if (!format_again(output, again) || again == output)
        return;
    report_at_input(input_offset_of(output, first_byte_difference(output, again), options), unstable_message);
}
