#!/usr/bin/env bash
# Typeset fidelity: a document must typeset to the same text before and after
# quillfold formats it with the shipped style file.
#
#   check_typeset.sh texinfo|latex QUILLFOLD STYLE_FILE DOCUMENT
#
# The document's folder (with any files it includes) is copied twice; one copy
# of the document is replaced by quillfold's output. Texinfo goes through
# makeinfo --plaintext, LaTeX through pdflatex (twice, for references) and
# pdftotext. quillfold runs with --verify and must report nothing: a correct
# document gives no diagnostic, and TeX reads its output as it reads the file. Exit 77 when the typesetting tools are not installed.
set -euo pipefail

kind=$1 quillfold=$2 style=$3 document=$4
name=$(basename "$document")

case $kind in
  texinfo) tools=(makeinfo); options=(-@) ;;
  latex) tools=(pdflatex pdftotext); options=() ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped (tests/run_all.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/original" "$work/formatted"
cp -R "$(dirname "$document")/." "$work/original/"
cp -R "$(dirname "$document")/." "$work/formatted/"

# Formats the copy in place of the original text.
status=0
"$quillfold" "${options[@]}" --verify -s "$style" "$work/original/$name" \
  >"$work/formatted/$name" 2>"$work/diagnostics" || status=$?
if [ "$status" -ne 0 ] || [ -s "$work/diagnostics" ]; then
  echo "quillfold ended with status $status and reported:"
  cat "$work/diagnostics"
  exit 1
fi

# Typesets the document in folder $1 and writes its text to $1/text.
typeset() {
  local folder=$1 base=${name%.*}
  case $kind in
    texinfo)
      (cd "$folder" && makeinfo --plaintext --no-split -o text "$name") ;;
    latex)
      (cd "$folder" &&
       for pass in 1 2; do
         pdflatex -interaction=nonstopmode -halt-on-error -no-shell-escape "$name" >log.txt 2>&1 ||
           { echo "pdflatex failed in $folder:"; tail -n 20 log.txt; return 1; }
       done &&
       pdftotext -enc UTF-8 "$base.pdf" text) ;;
  esac
}

typeset "$work/original"
typeset "$work/formatted"
# quillfold ends its lines with CR LF; makeinfo keeps the CR of a line that
# @verbatim copies. Line ends are compared as line ends.
for folder in original formatted; do
  sed 's/\r$//' "$work/$folder/text" >"$work/$folder/text.lf"
done
if ! cmp -s "$work/original/text.lf" "$work/formatted/text.lf"; then
  echo "$name typesets differently after formatting (original < > formatted):"
  diff "$work/original/text.lf" "$work/formatted/text.lf" || true
  echo "formatted source:"
  cat "$work/formatted/$name"
  exit 1
fi
echo "$name: same text before and after formatting"
