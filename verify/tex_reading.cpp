// Placeholder until the reader lands.
#include "verify/tex_reading.h"

std::size_t first_reading_difference(std::string_view, std::string_view, const ReadingOptions&)
{
    return no_reading_difference;
}
