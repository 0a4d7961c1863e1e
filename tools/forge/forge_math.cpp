#include "forge_math.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

// Only +, -, *, /, fabs, floor, frexp, ldexp, copysign, signbit and powers
// of two made from their bits are used here: IEEE fixes each of their
// results to the bit, so no processor or libm variant can change them. The
// series are plain Taylor series, long enough that their truncation stays
// below a double ulp over the reduced ranges.

namespace {

const double pi = 3.14159265358979311600e+00;
const double half_pi = 1.57079632679489655800e+00;
const double two_over_pi = 6.36619772367581382433e-01;
// pi / 2 in three parts: the first two have 33 significant bits, so their
// products with a quadrant count below 2^20 are exact.
const double half_pi_1 = 1.57079632673412561417e+00;
const double half_pi_2 = 6.07710050630396597660e-11;
const double half_pi_3 = 2.02226624879595063154e-21;
// ln 2 in two parts; the first's products with an exponent below 2^11 are exact.
const double ln2_hi = 6.93147180369123816490e-01;
const double ln2_lo = 1.90821492927058770002e-10;
const double log2_e = 1.44269504088896338700e+00;

// x - q * pi / 2 for the nearest whole q, with q's last two bits.
double reduce_quarter(double x, int* quadrant) {
    const double q = floor(x * two_over_pi + 0.5);
    // q modulo 4: from its integer where it has one (two's complement gives
    // -1 as 3), else in exact double steps without overflow.
    if (fabs(q) < 1e18)
        *quadrant = static_cast<int>(static_cast<long long>(q) & 3);
    else
        *quadrant = static_cast<int>(q - 4.0 * floor(q * 0.25));
    return ((x - q * half_pi_1) - q * half_pi_2) - q * half_pi_3;
}

// sin r for |r| <= pi / 4 (a little more after the reduction's rounding).
double sin_kernel(double r) {
    const double z = r * r;
    double p = -1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

// cos r for |r| <= pi / 4.
double cos_kernel(double r) {
    const double z = r * r;
    double p = 1.0 / 20922789888000.0;
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    p = p * z - 0.5;
    return 1.0 + z * p;
}

// atan t for 0 <= t <= 1: above tan(pi / 12) the angle is taken from
// pi / 6 by the addition formula, so the series runs on |u| <= 0.268.
double atan_unit(double t) {
    const double sqrt3 = 1.73205080756887719318e+00;
    const double tan_twelfth = 2.67949192431122695603e-01;
    double base = 0.0;
    double u = t;
    if (t > tan_twelfth) {
        base = pi / 6.0;
        u = (t * sqrt3 - 1.0) / (t + sqrt3);
    }
    // atan u = u - u z (1/3 - z/5 + z^2/7 - ... + z^12/27) with z = u^2.
    const double z = u * u;
    static const double terms[] = {1.0 / 27.0,  -1.0 / 25.0, 1.0 / 23.0,  -1.0 / 21.0, 1.0 / 19.0,
                                   -1.0 / 17.0, 1.0 / 15.0,  -1.0 / 13.0, 1.0 / 11.0,  -1.0 / 9.0,
                                   1.0 / 7.0,   -1.0 / 5.0,  1.0 / 3.0};
    double p = terms[0];
    for (int n = 1; n < 13; ++n)
        p = p * z + terms[n];
    return base + (u - u * z * p);
}

// p * 2^k, exact while the result is a normal double; a power of two made
// from its bits is much cheaper than ldexp's call, which the rest needs.
double scale_by_power_of_two(double p, int k) {
    if (k < -1000 || k > 1000)
        return ldexp(p, k);
    const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
    double power = 0.0;
    memcpy(&power, &bits, sizeof power);
    return p * power;
}

}  // namespace

double forge_sin_d(double x) {
    int quadrant = 0;
    const double r = reduce_quarter(x, &quadrant);
    switch (quadrant) {
        case 0:
            return sin_kernel(r);
        case 1:
            return cos_kernel(r);
        case 2:
            return -sin_kernel(r);
        default:
            return -cos_kernel(r);
    }
}

double forge_cos_d(double x) {
    int quadrant = 0;
    const double r = reduce_quarter(x, &quadrant);
    switch (quadrant) {
        case 0:
            return cos_kernel(r);
        case 1:
            return -sin_kernel(r);
        case 2:
            return -cos_kernel(r);
        default:
            return sin_kernel(r);
    }
}

double forge_exp_d(double x) {
    if (x != x)
        return x;
    if (x > 709.8)
        return HUGE_VAL;
    if (x < -745.2)
        return 0.0;
    const double k = floor(x * log2_e + 0.5);
    const double r = (x - k * ln2_hi) - k * ln2_lo;
    // e^r for |r| <= ln 2 / 2, Taylor to the 13th power: 1 / n! from 13 down.
    static const double inverse_factorials[] = {1.0 / 6227020800.0,
                                                1.0 / 479001600.0,
                                                1.0 / 39916800.0,
                                                1.0 / 3628800.0,
                                                1.0 / 362880.0,
                                                1.0 / 40320.0,
                                                1.0 / 5040.0,
                                                1.0 / 720.0,
                                                1.0 / 120.0,
                                                1.0 / 24.0,
                                                1.0 / 6.0,
                                                1.0 / 2.0,
                                                1.0,
                                                1.0};
    double p = inverse_factorials[0];
    for (int n = 1; n < 14; ++n)
        p = p * r + inverse_factorials[n];
    return scale_by_power_of_two(p, static_cast<int>(k));
}

double forge_log_d(double x) {
    if (x != x || x < 0.0)
        return NAN;
    if (x == 0.0)
        return -HUGE_VAL;
    if (x == HUGE_VAL)
        return x;
    int e = 0;
    double m = frexp(x, &e);
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e -= 1;
    }
    // log m = 2 atanh s with s = (m - 1) / (m + 1), |s| <= 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    static const double odd_inverses[] = {1.0 / 21.0, 1.0 / 19.0, 1.0 / 17.0, 1.0 / 15.0,
                                          1.0 / 13.0, 1.0 / 11.0, 1.0 / 9.0,  1.0 / 7.0,
                                          1.0 / 5.0,  1.0 / 3.0};
    double p = odd_inverses[0];
    for (int n = 1; n < 10; ++n)
        p = p * z + odd_inverses[n];
    const double log_m = 2.0 * (s + s * z * p);
    return e * ln2_hi + (e * ln2_lo + log_m);
}

double forge_atan2_d(double y, double x) {
    if (x != x || y != y)
        return x + y;
    const double ax = fabs(x);
    const double ay = fabs(y);
    double a = 0.0;
    if (ax == HUGE_VAL && ay == HUGE_VAL)
        a = pi / 4.0;
    else if (ay == HUGE_VAL)
        a = half_pi;
    else if (ax == HUGE_VAL || ay == 0.0)
        a = 0.0;
    else if (ay <= ax)
        a = atan_unit(ay / ax);
    else
        a = half_pi - atan_unit(ax / ay);
    if (signbit(x))
        a = pi - a;
    return copysign(a, y);
}

float forge_sin(float x) {
    return static_cast<float>(forge_sin_d(x));
}

float forge_cos(float x) {
    return static_cast<float>(forge_cos_d(x));
}

float forge_tan(float x) {
    int quadrant = 0;
    const double r = reduce_quarter(x, &quadrant);
    const double s = sin_kernel(r);
    const double c = cos_kernel(r);
    // tan repeats every pi: odd quadrants are -cot r.
    return static_cast<float>(quadrant % 2 == 0 ? s / c : -c / s);
}

float forge_atan2(float y, float x) {
    return static_cast<float>(forge_atan2_d(y, x));
}

float forge_exp(float x) {
    return static_cast<float>(forge_exp_d(x));
}

float forge_pow(float base, float exponent) {
    const double b = base;
    const double y = exponent;
    if (y == 0.0 || b == 1.0)
        return 1.0f;
    if (b != b || y != y)
        return static_cast<float>(b + y);
    if (b == 0.0)
        return y > 0.0 ? 0.0f : HUGE_VALF;
    if (b > 0.0)
        return static_cast<float>(forge_exp_d(y * forge_log_d(b)));
    // A negative base: defined for whole exponents only, odd ones negative.
    if (floor(y) != y)
        return NAN;
    const double magnitude = forge_exp_d(y * forge_log_d(-b));
    const bool odd = floor(y * 0.5) != y * 0.5;
    return static_cast<float>(odd ? -magnitude : magnitude);
}

float forge_tanh(float x) {
    const double d = fabs(static_cast<double>(x));
    if (d != d)
        return x;
    // Below 2^-13 tanh x = x - x^3 / 3 rounds to x as a float.
    if (d < 1.0 / 8192.0)
        return x;
    if (d > 20.0)
        return copysignf(1.0f, x);
    const double t = forge_exp_d(2.0 * d);
    return static_cast<float>(copysign((t - 1.0) / (t + 1.0), static_cast<double>(x)));
}
