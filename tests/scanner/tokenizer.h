// Running the two tokenize-only scanners on sets of input files.
#pragma once

#include "e2e/harness.h"

#include <string>
#include <utility>
#include <vector>

using InputFiles = std::vector<std::pair<std::string, std::string>>;

// Names the inputs f00000.tex, f00001.tex, ... in order.
inline InputFiles numbered_files(const std::vector<std::string>& inputs)
{
    InputFiles files;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%05zu.tex", i);
        files.emplace_back(name, inputs[i]);
    }
    return files;
}

// Runs one tokenizer over the files, with the given options before their names.
inline RunResult run_tokenizer(const char* executable, std::vector<std::string> options, const InputFiles& files)
{
    RunSpec run;
    run.executable = executable;
    run.args = std::move(options);
    for (const auto& file : files)
        run.args.push_back(file.first);
    run.files = files;
    run.timeout_seconds = 240;
    return run_quillfold(run);
}

inline RunResult run_engine(std::vector<std::string> options, const InputFiles& files)
{
    return run_tokenizer(SCANNER_ENGINE_TOKENIZER, std::move(options), files);
}

inline RunResult run_reference(std::vector<std::string> options, const InputFiles& files)
{
    return run_tokenizer(SCANNER_REFERENCE, std::move(options), files);
}
