#!/usr/bin/env python3
"""Writes a large LaTeX document for the whole-program benchmark.

The text is what authors write every day, in everyday proportions: paragraphs
of running text with irregular spacing and short or long lines, sectional
commands, itemize and enumerate lists (nested), inline and display math in its
several forms, comments, footnotes, citations, \\verb texts, verbatim blocks,
tabulars and theorem-like environments. The same seed and size always give the
same bytes, so figures from different runs compare.

    make_document.py SIZE_IN_MB OUTPUT_FILE [--seed N]     (1 MB = 10^6 bytes)
"""

import argparse
import random

WORDS = (
    "the of and to in is that for it as with was on be by this are from at an "
    "which or have not has but its can their more also these such between two "
    "formatter quill fold line width indentation environment paragraph theorem "
    "proof lemma section result value function equation matrix vector space "
    "algorithm structure sequence number integer boundary condition estimate "
    "analysis method problem solution example case order level point set map "
    "general special following previous similar different important simple"
).split()

MATH = [
    r"x^2 + y^2 = z^2",
    r"\alpha_{i} \le \beta_{i+1}",
    r"\sum_{k=1}^{n} k = \frac{n(n+1)}{2}",
    r"f(x) = \int_0^x g(t)\,dt",
    r"\| v \|_2 \leq C",
    r"a_{ij} = \delta_{ij}",
    r"\lim_{n\to\infty} (1 + 1/n)^n = e",
]

COMMANDS = [r"\emph{%s}", r"\textbf{%s}", r"\texttt{%s}", r"\ref{%s}", r"\label{%s}"]


class Writer:
    def __init__(self, seed):
        self.r = random.Random(seed)
        self.label = 0

    def word(self):
        return self.r.choice(WORDS)

    def blanks(self):
        # Mostly one blank, sometimes a run of them, as in hand-edited text.
        return self.r.choice([" "] * 12 + ["  ", "   ", "\t"])

    def inline(self):
        m = self.r.choice(MATH)
        return self.r.choice(["$%s$", r"\(%s\)", "$ %s $"]) % m

    def sentence(self):
        n = self.r.randint(6, 22)
        parts = []
        for i in range(n):
            roll = self.r.random()
            if roll < 0.05:
                parts.append(self.inline())
            elif roll < 0.08:
                self.label += 1
                parts.append(self.r.choice(COMMANDS) % ("%s%d" % (self.word(), self.label)))
            elif roll < 0.09:
                parts.append(r"see~\cite{key%d}" % self.r.randint(1, 500))
            elif roll < 0.095:
                parts.append(r"\verb|%s(%d)|" % (self.word(), self.r.randint(0, 99)))
            elif roll < 0.10:
                parts.append(r"word\footnote{A note on the %s %s.}" % (self.word(), self.word()))
            else:
                parts.append(self.word())
            if self.r.random() < 0.08:
                parts[-1] += ","
        s = self.blanks().join(parts)
        return s[0].upper() + s[1:] + self.r.choice([".", ".", ".", "?", ":"])

    def paragraph(self):
        # Source lines of uneven length, as an editor leaves them.
        out = []
        line = ""
        for _ in range(self.r.randint(2, 8)):
            line += self.sentence() + self.r.choice([" ", "  "])
            if len(line) > self.r.randint(40, 110):
                out.append(line.rstrip())
                line = ""
        if line:
            out.append(line.rstrip())
        if self.r.random() < 0.2:
            out.insert(self.r.randint(0, len(out)), "%% %s %s, remember to check this" % (self.word(), self.word()))
        return "\n".join(out) + "\n\n"

    def display(self):
        m = self.r.choice(MATH)
        form = self.r.choice([
            "\\[\n  %s\n\\]\n",
            "$$ %s $$\n",
            "\\begin{equation}\n  %s\n\\end{equation}\n",
            "\\begin{align}\n  %s \\\\\n  %s\n\\end{align}\n",
        ])
        return form % ((m, self.r.choice(MATH)) if form.count("%s") == 2 else m)

    def items(self, depth):
        kind = self.r.choice(["itemize", "enumerate"])
        out = "\\begin{%s}\n" % kind
        for _ in range(self.r.randint(2, 6)):
            out += "\\item " + self.sentence() + "\n"
            if depth < 2 and self.r.random() < 0.2:
                out += self.items(depth + 1)
        return out + "\\end{%s}\n" % kind

    def verbatim(self):
        lines = ["  int %s = %d;   /* %s */" % (self.word(), self.r.randint(0, 999), self.word())
                 for _ in range(self.r.randint(2, 8))]
        return "\\begin{verbatim}\n" + "\n".join(lines) + "\n\\end{verbatim}\n"

    def tabular(self):
        rows = ["%s & %d & %s \\\\" % (self.word(), self.r.randint(0, 9999), self.word())
                for _ in range(self.r.randint(2, 6))]
        return ("\\begin{table}[htbp]\n\\centering\n\\begin{tabular}{lrl}\n" + "\n".join(rows) +
                "\n\\end{tabular}\n\\caption{%s}\n\\end{table}\n" % self.sentence())

    def theorem(self):
        return ("\\begin{theorem}\n%s\n\\end{theorem}\n\\begin{proof}\n%s\n\\end{proof}\n"
                % (self.sentence(), self.sentence()))

    def block(self):
        roll = self.r.random()
        if roll < 0.55:
            return self.paragraph()
        if roll < 0.67:
            return self.display()
        if roll < 0.79:
            return self.items(0)
        if roll < 0.85:
            return self.verbatim()
        if roll < 0.90:
            return self.tabular()
        if roll < 0.95:
            return self.theorem()
        return "\\%s{%s %s}\n" % (self.r.choice(["section", "subsection", "subsubsection"]),
                                   self.word().capitalize(), self.word())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("size_mb", type=float)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1995)
    args = parser.parse_args()

    target = int(args.size_mb * 1000 * 1000)
    w = Writer(args.seed)
    written = 0
    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        head = ("\\documentclass{article}\n\\usepackage{amsmath,amsthm}\n"
                "\\newtheorem{theorem}{Theorem}\n\\begin{document}\n")
        out.write(head)
        written += len(head)
        chunk = []
        chunk_size = 0
        while written + chunk_size < target:
            b = w.block()
            chunk.append(b)
            chunk_size += len(b)
            if chunk_size > 1 << 20:
                out.write("".join(chunk))
                written += chunk_size
                chunk, chunk_size = [], 0
        out.write("".join(chunk))
        out.write("\\end{document}\n")


if __name__ == "__main__":
    main()
