// How fast the scanner engine cuts LaTeX-like text into tokens, with every
// rule's action reduced to counting the token.
//
// The input is generated once into the temporary directory (its path is
// printed with the results), so that other tools can be timed on the same
// file, e.g. `cat FILE > /dev/null`.
#include "driver/settings.h"
#include "scanner/scan_buffer.h"
#include "scanner/scanner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

int line_number = 1;

void end_process(int status)
{
    std::exit(status);
}

int yywrap()
{
    return 1;
}

namespace {

long token_count = 0;

void count_token()
{
    ++token_count;
}

// Paragraphs of words with the commands, environments, math and comments
// of an ordinary LaTeX paper, about size bytes in all.
std::string latex_like_text(std::size_t size)
{
    static const char* const words[] = {"the", "scanner", "reads", "text", "of", "a", "paper,", "and",
                                        "every", "word", "is", "a", "token.", "Results", "(see", "Table",
                                        "2)", "are", "shown", "below;", "e.g.", "3.14", "or", "42"};
    static const char* const inserts[] = {
        "\\emph{important}", "$x^2 + y_i = \\alpha$", "\\cite{knuth84}", "~\\ref{fig:1}",
        "\\footnote{A note.}", "\\textbf{bold}", "\\\\", "\\[ E = mc^2 \\]", "% a comment\n", "\\& ",
    };
    static const char* const blocks[] = {
        "\\section{Introduction}\n", "\\begin{itemize}\n\\item First point.\n\\item[b)] Second one.\n\\end{itemize}\n",
        "\\begin{equation}\n  a = b + c\n\\end{equation}\n", "\\begin{tabular}{ll}\na & b \\\\\n\\end{tabular}\n",
        "\\subsection*{Details}\n", "\\begin{figure}[ht]\n\\centering\n\\end{figure}\n",
    };
    std::mt19937 random(7);
    std::string text;
    text.reserve(size + 1024);
    while (text.size() < size) {
        text += blocks[random() % std::size(blocks)];
        int sentences = 3 + static_cast<int>(random() % 6);
        for (int s = 0; s < sentences; ++s) {
            int length = 6 + static_cast<int>(random() % 14);
            for (int w = 0; w < length; ++w) {
                text += random() % 9 == 0 ? inserts[random() % std::size(inserts)] : words[random() % std::size(words)];
                text += random() % 12 == 0 ? "\n" : " ";
            }
            text += ".  ";
        }
        text += "\n\n";
    }
    return text;
}

std::string input_path()
{
    return (std::filesystem::temp_directory_path() / "quillfold-scanner-bench.tex").string();
}

std::size_t write_input()
{
    static std::size_t size = [] {
        std::string text = latex_like_text(std::size_t{64} << 20);
        FILE* f = std::fopen(input_path().c_str(), "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size())
            std::abort();
        std::fclose(f);
        return text.size();
    }();
    return size;
}

// The engine on the file, read through the stream as the program reads its input.
void scan_file(benchmark::State& state)
{
    std::size_t size = write_input();
    for (auto _ : state) {
        token_count = 0;
        yyin = std::fopen(input_path().c_str(), "rb");
        restart_input(yyin);
        yylex();
        std::fclose(yyin);
        benchmark::DoNotOptimize(token_count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["tokens"] = static_cast<double>(token_count);
}

// Reading the same file in blocks of the scanner's read size, for scale.
void read_file(benchmark::State& state)
{
    std::size_t size = write_input();
    static char block[largest_read];
    for (auto _ : state) {
        FILE* f = std::fopen(input_path().c_str(), "rb");
        while (std::fread(block, 1, sizeof block, f) > 0)
            benchmark::DoNotOptimize(block);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

} // namespace

// Every rule counts its token and does nothing else.
const RuleAction rule_actions[119] = {
    nullptr,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token, count_token, count_token,
    count_token, count_token, count_token, count_token,
};

BENCHMARK(scan_file)->Unit(benchmark::kMillisecond);
BENCHMARK(read_file)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("input", input_path());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
