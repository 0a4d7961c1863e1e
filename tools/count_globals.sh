#!/bin/sh
# Lists the mutable namespace-scope variables of src/ (program-wide objects
# and file-scope statics, in named or anonymous namespaces) and counts them.
# New program-wide mutable state belongs in the context objects instead
# (engine/engine_context.h, app/app_context.h); this list shows what is left.
#
# Usage: tools/count_globals.sh [folder]   (default: src)
# Prints one "file:line name type" line a variable, then "total N".
#
# Universal Ctags finds every variable definition outside functions (kind v);
# the extern declarations in headers are not definitions and are skipped. A
# variable is immutable when its line says constexpr or when the part of its
# type after the last '*' is const (const int, const char* const), so a
# pointer to const data that can itself be pointed elsewhere still counts.
set -eu
cd "$(dirname "$0")/.."
folder=${1:-src}
ctags -R --languages=C++ --map-C++=+.h --kinds-C++=v --fields=+nt -x \
    --_xformat='%F:%n	%N	%{typeref}	%C' "$folder" |
    awk -F '\t' '
    {
        type = $3
        sub(/^typename:/, "", type)
        tail = type
        sub(/.*\*/, "", tail)
        if ($4 ~ /(^|[^a-z_])constexpr([^a-z_]|$)/) next
        if (tail ~ /(^|[^a-z_])const([^a-z_]|$)/) next
        printf "%s %s %s\n", $1, $2, type
        count++
    }
    END { printf "total %d\n", count }' | sort -t: -k1,1 -k2,2n
