// The built-in vocabulary: the style lines that come before any style file,
// under the name "internal-table". They use the style-file format, so a style
// file can move any of these commands to another category; later entries win.
// A line's index is its line number, so each is marked.
//
// They are read once, while the program is compiled, into the entries they
// give and the index of their keys (builtin_vocabulary): a start costs no
// parsing and no allocation per word, and every run of a process starts from
// the same tables.
//
// Lines 0 to 44 are control words of plain TeX, LaTeX, AMS-TeX and related
// macro packages; lines 45 to 60 are Texinfo @-commands, which count only in
// Texinfo mode. Line 60 makes Texinfo's other unfilled blocks verbatim like
// @example. Line 34 keeps its colon attached to the category name, and
// \magnifiction (line 41) is spelled as it always has been.
#include "style/style.h"
#include "style/style_line.h"
#include "style/vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

// Each line is a category name, a colon and the words filed under it. The null pointer after the
// last line is the end mark that every loop below stops at. The index comments have to stay in
// step with the lines: moving a line changes which later line wins for a repeated key.
constexpr const char* builtin_style_lines[] = {
    // 0
    "newline-before : \\DeclareMathOperator \\DeclareMathSymbol \\DeclareSymbolFont "
        "\\numberwithin \\swapnumbers \\newtheoremstyle \\theoremstyle",
    // 1
    "standalone : \\allowdisplaybreaks",
    // 2
    "environment : \\CD \\Refs \\Sb \\Sp \\Vmatrix \\abstract \\affil \\align \\alignat \\aligned "
        "\\alignedat \\block \\bmatrix \\cases \\cfrac \\comment \\curraddr \\dedicatory \\definition "
        "\\demo \\document \\email \\example \\gather \\gathered \\graf \\head \\keywords \\matrix "
        "\\multline \\pmatrix \\proclaim \\remark \\smallmatrix \\specialhead \\split \\subhead "
        "\\subjclass \\subsubhead \\toc \\topmatter \\translator \\vmatrix \\xalignat",
    // 3
    "environment : \\xxalignat \\endCD \\endRefs \\endSb \\endSp \\endVmatrix \\endabstract "
        "\\endaffil \\endalign \\endalignat \\endaligned \\endalignedat \\endblock \\endbmatrix "
        "\\endcases",
    // 4
    "environment : \\endcfrac \\endcomment \\endcurraddr \\enddedicatory \\enddefinition "
        "\\enddemo \\enddocument \\endemail \\endexample \\endgather \\endgathered \\endgraf "
        "\\endhead \\endkeywords \\endmatrix \\endmultline \\endpmatrix \\endproclaim \\endremark "
        "\\endsmallmatrix \\endspecialhead \\endsplit \\endsubhead \\endsubjclass \\endsubsubhead "
        "\\endtoc \\endtopmatter \\endtranslator \\endvmatrix \\endxalignat \\endxxalignat",
    // 5
    "footnote : \\plainfootnote \\plainproclaim",
    // 6
    "list : \\roster \\endroster",
    // 7
    "list-item : \\runinitem",
    // 8
    "newline-before : \\endaddress \\endauthor \\endcaption \\enddate \\endref \\endthanks "
        "\\endtitle",
    // 9
    "newline-before : \\adjustfootnotemark \\book \\bookinfo \\bookinquotes \\botcaption \\by "
        "\\bysame \\captionwidth \\define \\ed \\eds \\finalinfo \\inbook \\issue \\jour \\lang "
        "\\moreref \\newsymbol \\no \\noquotes \\page \\pages \\paper \\paperinfo \\paperinquotes "
        "\\parshape \\preaffil \\preauthor \\predate \\predefine \\prepaper \\pretitle \\publ "
        "\\publaddr \\redefine \\shoveleft \\shoveright \\toappear \\topcaption \\transl \\undefine "
        "\\vol \\yr",
    // 10
    "standalone : \\BlackBoxes \\CenteredTagsOnSplits \\LimitsOnInts \\LimitsOnNames "
        "\\LimitsOnSums \\Monograph \\NoBlackBoxes \\NoPageNumbers \\NoRunningHeads \\Runinitem "
        "\\TagsAsMath \\TagsAsText \\TagsOnLeft \\TagsOnRight \\TopOrBottomTagsOnSplits",
    // 11
    "standalone : \\UseAMSsymbols \\UseBibTeX \\endinsert \\foldedpar \\galleys \\ininbook "
        "\\loadbold \\loadeufb \\loadeufm \\loadeurb \\loadeurm \\loadeusb \\loadeusm \\loadmsam "
        "\\loadmsbm \\midinsert \\pageinsert \\printoptions \\showallocations \\syntax \\topinsert",
    // 12
    "footnote : \\numberedfootnote",
    // 13
    "index : \\idx \\idxmarked \\idxname \\idxsubmarked \\sidx \\sidxmarked \\sidxname "
        "\\sidxsubmarked",
    // 14
    "list : \\numberedlist \\endnumberedlist \\orderedlist \\endorderedlist \\unorderedlist "
        "\\endunorderedlist",
    // 15
    "newline-before : \\defineindex \\definecontentsfile \\center \\columnfill \\doublecolumns "
        "\\edefappend \\flushleft \\flushright \\for \\iffileexists \\innerdef \\innerinnerdef "
        "\\innernewbox \\innernewcount \\innernewdimen \\innernewfam \\innernewhelp",
    // 16
    "newline-before : \\innernewif \\innernewinsert \\innernewmuskip \\innernewread "
        "\\innernewskip \\innernewtoks \\innernewwrite \\listing \\makecolumns \\quadcolumns "
        "\\readindexfile \\readtocfile \\testfileexistence \\tocchapterentry \\tocsectionentry "
        "\\triplecolumns \\writenumberedtocentry \\writetocentry",
    // 17
    "verb : \\verbatim",
    // 18
    "chapter : \\docstyle \\subtopic \\topic",
    // 19
    "environment : \\Figure \\Figurepair \\Figuretriple \\HL \\Table \\bdmatrix \\claim \\heading "
        "\\island \\makebib \\partition \\endFigure \\endFigurepair \\endFiguretriple \\endHL "
        "\\endTable \\endbdmatrix \\endclaim \\endheading \\endisland \\endmakebib \\endpartition",
    // 20
    "list : \\bib \\bullist \\describe \\list \\margins \\endbib \\endbullist \\enddescribe "
        "\\endlist \\endmargins",
    // 21
    "newline-before : \\Cgaps \\Entry \\Entryxref \\LETTER \\Morexref \\Noexpand \\Nonexpanding "
        "\\Page \\PageSpan \\Pagespan \\PostCDSpace \\PreCDSpace \\Rgaps \\Topage \\Xref \\cgaps "
        "\\cleartable \\counter \\everytable \\ex \\exs \\flushpar \\fnote \\foottext \\hL \\hdashed "
        "\\hl \\hls \\htablelines \\iabbrev \\idefine \\litbackslash \\litdelimiter \\mainfile "
        "\\makepiece \\manyby \\measuretable \\modifyfootnote \\nameHL \\namehl",
    // 22
    "newline-before : \\newclaim \\newisland \\note \\pageorder \\postCDspace \\postdocstyle "
        "\\preCDspace \\predocstyle \\pullin \\pullinmore \\purge \\readaux \\rgaps \\runningchapter "
        "\\runningsection \\shortenclaim \\showstored \\sss \\storetable \\tablewidth \\tbldocstyle "
        "\\tdefine \\toclevel \\tredefine \\tss \\unpurge \\usetable \\vleft \\vright \\vs \\vsolid "
        "\\vtablelines",
    // 23
    "standalone : \\Figureproofing \\FlushedFigs \\Initialize \\NS \\NoFlushedFigs "
        "\\RefWarnings \\alldq \\boxedtables \\columnbreak \\continuelist \\figureproofing "
        "\\indexfile \\indexproofing \\inlevel \\keepitem \\makelistFigures \\makelistTables "
        "\\makelistfigures \\makelisttables \\maketoc \\newcolumn",
    // 24
    "standalone : \\noFigureproofing \\nocolumnbreak \\nofigureproofing \\noshowsecondpass "
        "\\opentables \\outlevel \\shortlastcolumn \\showcolwidths \\showsecondpass \\sides "
        "\\ssizeCDlabels \\tocfile \\tsizeCDlabels",
    // 25
    "verb : \\Lit \\lit",
    // 26
    "chapter : \\appendix \\backmatter \\chapter \\documentclass \\documentstyle \\frontmatter "
        "\\mainmatter \\paragraph \\part \\section \\subparagraph \\subsection \\subsubsection",
    // 27
    "cite : \\cite \\nocite",
    // 28
    "footnote : \\footnotetext \\label \\pageref \\ref",
    // 29
    "index : \\glossary \\index",
    // 30
    "newline-after : \\kill",
    // 31
    "newline-before : \\author \\date \\thanks \\title",
    // 32
    "newline-before : \\address \\caption \\closing \\glossaryentry \\include \\includeonly "
        "\\indexentry \\makeglossary \\makeindex \\marginpar \\markboth \\markright \\multiput "
        "\\newblock \\newboolean \\newcommand \\newcounter \\newenvironment \\newlength \\newsavebox "
        "\\newtheorem \\opening \\printindex \\providecommand \\put \\renewcommand "
        "\\renewenvironment \\signature \\typein \\typeout \\usepackage \\vspace",
    // 33
    "standalone : \\bigpagebreak \\cleardoublepage \\clearpage \\flushbottom \\fussy \\hline "
        "\\indexspace \\listfiles \\listoffigures \\listoftables \\maketitle \\medpagebreak "
        "\\newline \\newpage \\nofiles \\normalbottom \\normalmarginpar \\onecolumn \\onlynotes "
        "\\onlyslides \\raggedleft \\reversemarginpar \\sloppy \\smallpagebreak \\tableofcontents "
        "\\twocolumn",
    // 34
    "verb: \\path \\verb",
    // 35
    "chapter : \\beginchapter \\beginsection \\endchapter",
    // 36
    "environment : \\bgroup \\begingroup \\egroup \\endgroup",
    // 37
    "footnote : \\or",
    // 38
    "footnote : \\footnote \\vfootnote",
    // 39
    "newline-after : \\cr \\crcr \\endline",
    // 40
    "newline-before : \\chardef \\closein \\closeout \\countdef \\def \\dimendef \\edef \\else "
        "\\endinput \\eqalign \\eqalignno \\errmessage \\fi \\futurelet \\futurenonspacelet \\gdef "
        "\\global \\halign \\hang \\hoffset \\hyphenation \\ialign \\if \\ifcase \\ifcat \\ifdim \\ifeof "
        "\\iffalse \\ifhbox \\ifhmode \\ifinner",
    // 41
    "newline-before : \\ifmmode \\ifnum \\ifodd \\iftrue \\ifundefined \\ifvbox \\ifvmode "
        "\\ifvoid \\ifx \\immediate \\input \\leqalignno \\listing \\loop \\magnifiction \\mark "
        "\\mathchardef \\message \\narrower \\newbox \\newcount \\newdimen \\newfam \\newhelp",
    // 42
    "newline-before : \\newif \\newinsert \\newmuskip \\newlanguage \\newread \\newskip "
        "\\newtoks \\newwrite \\noalign \\openin \\openout \\read \\repeat \\show \\showbox "
        "\\showboxbreadth \\showdepth \\showhyphens \\showlists \\showthe \\skipdef \\special",
    // 43
    "newline-before : \\tabalign \\textindent \\toksdef \\tracingall \\tracingcommands "
        "\\tracinglostchars \\tracingmacros \\tracingonline \\tracingoutput \\tracingpages "
        "\\tracingparagraphs \\tracingrestores \\tracingstats \\vadjust \\valign \\voffset \\vskip "
        "\\write \\centerline \\leftline \\line \\parindent \\rightline \\xdef",
    // 44
    "standalone : \\allowbreak \\annotations \\batchmode \\bigbreak \\bigskip \\body \\break "
        "\\bye \\centering \\dosupereject \\eject \\endletter \\errorstopmode \\filbreak "
        "\\frenchspacing \\goodbreak \\indent \\leavevmode \\makelabel \\medbreak \\medskip "
        "\\noindent \\nonfrenchspacing \\nonstopmode \\par \\raggedbottom \\raggedcenter "
        "\\raggedright \\removelastskip \\scrollmode \\smallbreak \\smallskip \\ttraggedright \\vfil "
        "\\vfilneg \\vfill",
    // 45
    "chapter-line : @chapter @section @subsection @subsubsection @unnumbered "
        "@unnumberedsec @unnumberedsubsec @unnumberedsubsubsec",
    // 46
    "cite : @cite",
    // 47
    "command-argument : @kbd @samp @w",
    // 48
    "command-line : @author @center @chapheading @clear @deffnx @definfoenclose @defivar "
        "@defmac @defmethod @defop @defopt @deftp @defvar @defvr @defvrx @error @evenfooting "
        "@evenheading @everyfooting @everyheading @exdent @footnotestyle @heading @headings "
        "@include @majorheading @need @node @oddfooting @oddheading @paragraphindent @set "
        "@setchapternewpage @settitle @sp @subheading @subsubheading @subtitle @syncodeindex "
        "@synindex @title @top",
    // 49
    "command-line : @auindex @cindex @defcodeindex @defindex @findex @kindex @pindex "
        "@printindex @tindex @vindex",
    // 50
    "comment : @c @comment",
    // 51
    "default : @ETC @TeX @b @bullet @code @copyright @dfn @dmn @dots @emph @enddots "
        "@equiv @expansion @file @headword @i @key @math @minus @occur @par @point @print "
        "@pxref @r @ref @refill @regularbooksize @result @sc @strong @t @thischapter "
        "@thischaptername @thisfile @thispage @thistitle @titlefont @today @value @var @xref",
    // 52
    "environment : @cartouche @display @end @flushleft @flushright @format @group "
        "@ifclear @ifinfo @ifset @iftex @quotation @shorttitlepage @smallexample @smalllisp "
        "@tex @titlepage",
    // 53
    "footnote : @footnote",
    // 54
    "list : @enumerate @ftable @itemize @table @vtable",
    // 55
    "list-item : @item @itemx",
    // 56
    "newline-after : @*",
    // 57
    "newline-before : @appendix @appendixsec @appendixsection @appendixsubsec "
        "@appendixsubsubsec @asis @inforef @setfilename @vskip",
    // 58
    "standalone : @afourpaper @bye @contents @cropmarks @finalout @lowersections "
        "@noindent @page @raisesections @shortcontents @smallbook @summarycontents",
    // 59
    "verbatim : @defcv @deffn @defspec @deftypefn @deftypefun @deftypefunx @deftypevar "
        "@deftypevr @defun @defunx @example @ignore @lisp @menu",
    // 60
    "verbatim : @smallexample @smalllisp @display @smalldisplay @format @smallformat "
        "@flushleft @flushright @verbatim @tex",
    nullptr,
};

namespace {

using style::BuiltinWord;
using style::KeyPlace;

// The lines are read while the program is compiled, by the reader of the style
// files, as if each had been copied into its 2050-character working buffer
// first: none is longer, so none would have been cut there.
constexpr bool every_line_fits()
{
    // The walk stops at the null end mark rather than at the array's size, just as the loaders
    // below do.
    for (const char* const* line = builtin_style_lines; *line != nullptr; ++line) {
        // Because the test is ">=", a line passes only at 2049 characters or fewer.
        if (std::string_view(*line).size() >= 2050)
            return false;
    }
    return true;
}
// Evaluated while compiling: a line that is too long stops the build with this message instead of
// being cut at run time.
static_assert(every_line_fits(), "a built-in style line outgrows the working buffer");
// Indices 0 to 60 make sixty-one lines; the null end mark makes sixty-two. Adding or removing a
// line means changing this count as well.
static_assert(std::size(builtin_style_lines) == 62, "sixty-one lines and the end mark");

// Not usable while compiling: a built-in line that would be reported (no
// separator, or an unknown category) stops the build here, with the line's
// index in the compiler's trace, instead of giving a diagnostic at every start.
void builtin_line_is_faulty(int /*line*/) {}

// The number of words the lines give and the characters they take with a NUL each.
struct VocabularySize {
    int words = 0;
    std::size_t characters = 0;
};

// The sizes must be known before the tables are built, because they become the lengths of the
// std::array members of BuiltinTables. So the lines are read twice: once here to count, once to
// fill.
constexpr VocabularySize measure_builtin_lines()
{
    // The counting callback adds to this while read_style_line works through a line.
    VocabularySize size;
    // The line index is captured by the callback below, so that a faulty line shows its index in
    // the compiler's trace.
    for (int line = 0; builtin_style_lines[line] != nullptr; ++line) {
        auto count_word = [&](std::string_view category, std::string_view word) {
            // The call below is to a function that is not constexpr. Reaching it during constant
            // evaluation makes builtin_size's initializer not a constant expression, which turns
            // an unknown category into a build failure.
            if (style::category_kind(category, word) == style::unknown_category)
                builtin_line_is_faulty(line);
            // Every word counts, repeats included: the entries array keeps one entry for each
            // occurrence, not one for each distinct key.
            ++size.words;
            // The extra character is the NUL that ends each word in the words array. For example,
            // \kill takes five characters plus one, so it adds six.
            size.characters += word.size() + 1;
        };
        // A line without a separator fails the build the same way an unknown category does.
        if (style::read_style_line(builtin_style_lines[line], count_word).form ==
            style::LineForm::no_separator)
            builtin_line_is_faulty(line);
    }
    return size;
}

// Being constexpr forces the whole count to run while compiling.
constexpr VocabularySize builtin_size = measure_builtin_lines();
// The probe below wraps places with "& (builtin_places - 1)", so it needs this count to be a power
// of two. It also needs the count to be larger than the number of distinct keys, or a probe would
// never find an empty place.
constexpr std::uint32_t builtin_places = style::index_places(builtin_size.words);
// Each entry stores its word's offset as std::uint16_t, so every offset into the words array has
// to fit in 16 bits.
static_assert(builtin_size.characters <= 0xffff, "word offsets are 16 bits");

// All sizes are fixed at compile time, so the tables can be one constexpr object with no
// allocation.
struct BuiltinTables {
    // The words back to back, each ended by a NUL; an entry finds its word by offset.
    std::array<char, builtin_size.characters> words{};
    // One entry per word occurrence, in line order: the word's offset and its category kind.
    std::array<BuiltinWord, static_cast<std::size_t>(builtin_size.words)> entries{};
    // An open-addressed hash index of keys. The probe treats a place whose entry is negative as
    // empty, and otherwise as holding a fingerprint and an entry number.
    std::array<KeyPlace, builtin_places> index{};
    // The number of distinct keys, which can be less than the number of entries when a key
    // repeats.
    int key_count = 0;
};

// The entries of the lines in their order, and every key filed in load order,
// an equal key taking over its place: the last entry of a key is the one found.
constexpr BuiltinTables make_builtin_tables()
{
    // Filled entirely inside constant evaluation, so every write below must stay within the sizes
    // measured earlier.
    BuiltinTables tables;
    // The index of the next entry to write; it ends equal to builtin_size.words.
    int count = 0;
    // The next free position in the words array; it ends equal to builtin_size.characters.
    std::size_t used = 0;
    // Reads a stored word back from its offset, where the NUL written after it ends the
    // string_view, and gives its key for comparison with the key being filed.
    auto key_of = [&](int entry) {
        return style::command_key(std::string_view(tables.words.data() + tables.entries[entry].offset));
    };
    // The same walk as the measuring pass, so the counts and offsets land exactly on the sizes
    // measured there.
    for (int line = 0; builtin_style_lines[line] != nullptr; ++line) {
        auto add_word = [&](std::string_view category, std::string_view word) {
            // The offset fits the 16-bit field thanks to the static_assert on characters; the
            // category kind is narrowed to 8 bits.
            tables.entries[count] = {static_cast<std::uint16_t>(used),
                                     static_cast<std::uint8_t>(style::category_kind(category, word))};
            // Copied one character at a time because this runs while compiling.
            for (char c : word)
                tables.words[used++] = c;
            // This NUL is what lets key_of, and users of the vocabulary, read a word from its
            // offset alone.
            tables.words[used++] = '\0';

            // Duplicates are found by command_key of the word, not by the raw word. Two spellings
            // with an equal key therefore share one index place.
            std::string_view key = style::command_key(word);
            // The fingerprint is computed once per word; its low bits choose the first place, and
            // it lets most mismatched places be skipped without comparing keys.
            std::uint32_t print = style::fingerprint(key);
            // The mask keeps only the low bits, so the first place is always within the index.
            std::uint32_t place = print & (builtin_places - 1);
            // Linear probing: the search moves on while a place is taken by a different key.
            // Fingerprints are compared first, and only if they are equal are the full keys
            // compared.
            while (tables.index[place].entry >= 0 &&
                   !(tables.index[place].fingerprint == print && key_of(tables.index[place].entry) == key))
                place = (place + 1) & (builtin_places - 1);
            if (tables.index[place].entry < 0)
                ++tables.key_count;
            // Writing over the place makes the later entry the one a lookup finds. The earlier
            // entry stays in the entries array but nothing in the index points to it any more.
            tables.index[place] = {print, count};
            // The entry count grows for every word, even when its key was already filed.
            ++count;
        };
        // The result is not checked here, because the measuring pass has already stopped the build
        // on any faulty line.
        style::read_style_line(builtin_style_lines[line], add_word);
    }
    return tables;
}

// Being constexpr forces all of the table building to happen while compiling; any fault in it is a
// compile error, not a start-up cost.
constexpr BuiltinTables builtin_tables = make_builtin_tables();

} // namespace

// The last two fields are the probe mask, one less than the place count, and the number of
// distinct keys. With constinit, these pointers into the compile-time tables are fixed before any
// code runs, so no start-up order can find them empty.
constinit const style::BuiltinVocabulary builtin_vocabulary = {
    builtin_tables.words.data(),   builtin_tables.entries.data(), builtin_size.words,
    builtin_tables.index.data(),   builtin_places - 1,            builtin_tables.key_count,
};
