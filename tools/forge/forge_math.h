// The forge's own transcendental functions. libm picks among variants of
// sinf, expf, powf and the like at run time by the processor (FMA and AVX2
// variants where the processor has them), and the variants, like libm's of
// other versions, may differ in the last bit. One bit of a sine moves an
// edge pixel of a sprite, the data hash changes, and a replay recorded on
// another machine is refused as played on other data. These functions use
// only IEEE additions, multiplications, divisions and exact scalings (the
// project compiles with -ffp-contract=off), so every machine gets the same
// bits. Each works in double and rounds once to float; over the ranges
// listed here they are within 1 ulp of the true value (tests/forge checks
// them against libm). Outside those ranges they still give the same bits
// everywhere, only less accurate.
#pragma once

// Sine and cosine of x radians; |x| up to 2^20 * pi / 2 (about 1.6 million).
float forge_sin(float x);
float forge_cos(float x);

// Tangent of x radians, same range; near a pole the quotient is as exact as
// the cosine there.
float forge_tan(float x);

// Angle of the point (x, y) in radians, in [-pi, pi], with atan2's signs and
// quadrants; any finite input.
float forge_atan2(float y, float x);

// e to the x: overflows to infinity above about 88.7, underflows to 0 below
// about -103.9.
float forge_exp(float x);

// base to the power exponent for base > 0; base 0 and negative bases as
// pow does for the cases that matter (0 to a positive power is 0, a
// negative base only to an integral power, otherwise NaN).
float forge_pow(float base, float exponent);

// Hyperbolic tangent; any finite input, +-1 beyond |x| = 20.
float forge_tanh(float x);

// The double forms the float ones are made of, for the code that keeps
// double intermediates; the same ranges, within a few double ulp.
double forge_sin_d(double x);
double forge_cos_d(double x);
double forge_exp_d(double x);
double forge_log_d(double x);
double forge_atan2_d(double y, double x);
