#!/bin/bash
# The forge imports none of libm's transcendental functions: glibc picks
# among variants of those by the processor, and the variants may differ in
# the last bit, so the forged images would differ between machines. The
# forge has its own (tools/forge/forge_math.h); sqrt, floor, ceil and the
# roundings are exact everywhere and allowed.
set -u
forge=$1
command -v nm >/dev/null || {
    echo "FAIL: nm is missing (binutils)" >&2
    exit 1
}
imports=$(nm -D --undefined-only "$forge") || {
    echo "FAIL: nm cannot read $forge" >&2
    exit 1
}
names='(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|sincos)f?'
found=$(grep -oE " ${names}(@|$)" <<<"$imports" | tr -d ' @' | sort -u | tr '\n' ' ' | sed 's/ $//')
if [ -n "$found" ]; then
    echo "FAIL: the forge calls libm's $found; use forge_math.h instead" >&2
    exit 1
fi
echo "PASS: the forge imports no transcendental function of libm ($(wc -l <<<"$imports") imports)"
