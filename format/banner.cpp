// The comment banner: a few TeX comment lines that head the output, naming
// the Emacs mode, the input file, the formatter and the time of the run.
#include "format/banner.h"

#include "driver/settings.h"
#include "format/format.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr const char* comment_prefix = "%%% ";
constexpr const char* mode_bracket = "-*-";

constexpr const char* day_names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A name from one of the tables above; a field out of its range (which no
// time from the C library has) still picks a name instead of reading past the end.
const char* table_name(const char* const* names, int count, int index)
{
    return names[((index % count) + count) % count];
}

// The current local time; the epoch when the clock cannot be read.
std::tm local_time_now()
{
    std::tm when{};
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &when) == nullptr) {
        std::time_t epoch = 0;
        gmtime_r(&epoch, &when);
    }
    return when;
}

} // namespace

// Formats the date as "Sat Jun 03 09:05:07 1995": fixed fields, 24 characters.
void format_banner_date(const std::tm& when, char (&text)[banner_date_length + 1])
{
    // Room for any int in every field; a time from the C library fills exactly
    // 24 characters, and anything longer is cut to the banner's fixed width.
    char full[96];
    long long year = static_cast<long long>(when.tm_year) + 1900;
    std::snprintf(full, sizeof full, "%s %s %02d %02d:%02d:%02d %4lld",
                  table_name(day_names, 7, when.tm_wday), table_name(month_names, 12, when.tm_mon),
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, year);
    std::snprintf(text, sizeof text, "%.24s", full);
}

// Writes the banner at the top of the output. While in_comment is set no line
// is broken or indented, however long the file name or mode name.
void write_banner()
{
    in_comment = 1;

    out_token(comment_prefix);
    out_token(mode_bracket);
    out_token(emacs_mode_name != nullptr ? emacs_mode_name : "");
    out_token(mode_bracket);
    out_newline();

    if (banner_file_name != nullptr && banner_file_name[0] != '\0') {
        out_token(comment_prefix);
        out_token(banner_file_name);
        out_newline();
    }

    out_token(comment_prefix);
    out_token("Prettyprinted by ");
    out_token("quillfold");
    out_token(" lex version ");
    out_token("0.00");
    out_token(" ");
    out_token("[12-Jun-1995]");
    out_newline();

    char date[banner_date_length + 1];
    format_banner_date(local_time_now(), date);
    out_token(comment_prefix);
    out_token("on ");
    out_token(date);
    out_newline();

    out_newline();
    in_comment = 0;
}
