// Writing the tables as a C++ header for the engine.
#pragma once

#include "tables.h"

#include <string>

// Writes the header; returns false when the file cannot be written.
bool write_tables_header(const ScannerTables& tables, const std::string& source, const std::string& path);
