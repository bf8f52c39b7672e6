#!/bin/bash
# Refuses a lambda written inside a co_await expression, which GCC 12 destroys twice when it
# captures anything with a destructor (a string, a shared_ptr, a Ref): a use-after-free that
# clang and the tests at -O0 may never show. WaitUntil{lambda} and WaitUntil(lambda) are allowed:
# WaitUntil refuses a predicate with a destructor at compile time (platform/engine/task.h).
# Refuses a braced temporary in a call inside co_await too (`co_await Show(Reward{text, 10})`),
# which GCC 12 destroys twice when it has a destructor; the awaited awaiter itself
# (`co_await WaitSeconds{0.5f}`) is checked by the compiler.
#   tools/check-co-await.sh               the repository's C++ sources
#   tools/check-co-await.sh FILE|DIR...   only these
# Prints file:line and the expression for each one found; exits 1 if there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  set -- src bench fuzz tests/window
fi
paths=()
for path in "$@"; do
  [ -e "$path" ] && paths+=("$path")
done
[ ${#paths[@]} -eq 0 ] && exit 0

files=()
while IFS= read -r -d '' file; do files+=("$file"); done \
  < <(find "${paths[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -eq 0 ] && exit 0
exec perl -e '
    my $found = 0;
    for my $file (@ARGV) {
      open(my $in, "<", $file) or die "$file: $!\n";
      local $/;
      my $text = <$in>;
      close($in);
      # Blank out comments and literals, keeping line breaks so line numbers stay true.
      $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'"'"'(?:\\.|[^'"'"'\\\n])*'"'"'}
                {my $m = $&; $m =~ s/[^\n]/ /g; $m}gse;
      while ($text =~ /\bco_await\b/g) {
        my $start = pos($text);
        # The expression runs to the first ; , or ) outside brackets (a lambda body is inside).
        my ($depth, $end) = (0, $start);
        while ($end < length($text)) {
          my $c = substr($text, $end, 1);
          if ($c =~ /[([{]/) { $depth++ }
          elsif ($c =~ /[)\]}]/) { last if $depth == 0; $depth-- }
          elsif ($c =~ /[;,]/ && $depth == 0) { last }
          $end++;
        }
        my $expr = substr($text, $start, $end - $start);
        next if $expr =~ /^\s*WaitUntil\s*[({]/;
        my $line = 1 + (substr($text, 0, $start) =~ tr/\n//);
        (my $shown = $expr) =~ s/\s+/ /g;
        if ($expr =~ /\[[^\[\]]*\]\s*(?:\(|\{|mutable\b|->)/) {
          print "$file:$line: a lambda inside co_await (GCC 12 destroys it twice):",
                " co_await$shown\n";
          $found = 1;
          next;
        }
        # With no lambda in it, a brace inside the parentheses of a call opens a braced temporary.
        my $parens = 0;
        for my $c (split //, $expr) {
          if ($c eq "(") { $parens++ }
          elsif ($c eq ")") { $parens-- }
          elsif ($c eq "{" && $parens > 0) {
            print "$file:$line: a braced temporary inside co_await (GCC 12 destroys it twice):",
                  " co_await$shown\n";
            $found = 1;
            last;
          }
        }
      }
    }
    if ($found) {
      print "Make the lambda a WaitUntil predicate that captures by reference, or name the",
            " awaiter or the argument in a local before the co_await.\n";
    }
    exit $found;
  ' "${files[@]}"
