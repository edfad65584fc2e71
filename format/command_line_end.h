// A control word that ends an input line keeps that line end where joining
// the next line to it would make the next reading take a longer token.
#pragma once

// Whether the single line end being handled must stay a line end: a control
// word ends the output line, only blanks followed it in the input, and it
// would begin a longer token (`\let \csname`, `\begin {name}`) with a blank
// in place of the line end.
bool line_end_stays_after_command();
