// The forge's own math against libm's double functions over the ranges the forge calls it with,
// and a fingerprint of its bits: the same on every machine, whatever variant
// of libm the processor would have picked (CMake runs the fingerprint case a
// second time with glibc told to hide FMA and AVX2).
#include "forge_math.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

// Floats as integers that count ulps across zero.
int64_t ordered(float f) {
    int32_t i = 0;
    memcpy(&i, &f, sizeof i);
    return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}

int64_t ulps_apart(float a, float b) {
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

struct unary_case {
    const char* name;
    float (*ours)(float);
    float (*reference)(float);
    float low;
    float high;
    int64_t most_ulps;
};

// libm's double functions rounded to float: a reference a rounding away
// from the true value (glibc's own tanhf is up to 2 ulps off). The casts to
// double matter: C++ overloads sin(float) as sinf.
float sin_ref(float x) {
    return static_cast<float>(sin(static_cast<double>(x)));
}
float cos_ref(float x) {
    return static_cast<float>(cos(static_cast<double>(x)));
}
float tan_ref(float x) {
    return static_cast<float>(tan(static_cast<double>(x)));
}
float exp_ref(float x) {
    return static_cast<float>(exp(static_cast<double>(x)));
}
float tanh_ref(float x) {
    return static_cast<float>(tanh(static_cast<double>(x)));
}
float atan2_ref(float y, float x) {
    return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}
float pow_ref(float b, float e) {
    return static_cast<float>(pow(static_cast<double>(b), static_cast<double>(e)));
}

// Where the forge calls each: angles of sprites and pans, the synthesiser's
// phases (two pi times up to some 10^5 cycles), decays and glides.
const unary_case unary_cases[] = {
    {"sin, angles", forge_sin, sin_ref, -7.0f, 7.0f, 1},
    {"sin, phases", forge_sin, sin_ref, 0.0f, 400000.0f, 1},
    {"cos, angles", forge_cos, cos_ref, -7.0f, 7.0f, 1},
    {"cos, phases", forge_cos, cos_ref, 0.0f, 400000.0f, 1},
    {"tan, filter", forge_tan, tan_ref, 0.0f, 1.42f, 1},
    {"tan, wide", forge_tan, tan_ref, -100.0f, 100.0f, 1},
    {"exp, decays", forge_exp, exp_ref, -100.0f, 0.0f, 1},
    {"exp, growth", forge_exp, exp_ref, 0.0f, 88.0f, 1},
    {"tanh, shaping", forge_tanh, tanh_ref, -10.0f, 10.0f, 1},
    {"tanh, small", forge_tanh, tanh_ref, -0.01f, 0.01f, 1},
};

TEST(ForgeMath, NearLibmOverTheForgesRanges) {
    const int samples = 200001;
    for (const unary_case& c : unary_cases) {
        int64_t worst = 0;
        float worst_x = 0.0f;
        for (int i = 0; i < samples; ++i) {
            const float x = c.low + (c.high - c.low) * (static_cast<float>(i) / (samples - 1));
            const int64_t apart = ulps_apart(c.ours(x), c.reference(x));
            if (apart > worst) {
                worst = apart;
                worst_x = x;
            }
        }
        EXPECT_LE(worst, c.most_ulps) << c.name << ": worst at " << worst_x;
    }
}

struct binary_case {
    const char* name;
    float (*ours)(float, float);
    float (*reference)(float, float);
    float a_low, a_high, b_low, b_high;
    int64_t most_ulps;
};

const binary_case binary_cases[] = {
    {"atan2, sprite vectors", forge_atan2, atan2_ref, -200.0f, 200.0f, -200.0f, 200.0f, 1},
    {"atan2, near axes", forge_atan2, atan2_ref, -0.001f, 0.001f, -300.0f, 300.0f, 1},
    {"pow, note pitches", forge_pow, pow_ref, 2.0f, 2.0f, -6.0f, 6.0f, 1},
    {"pow, glides", forge_pow, pow_ref, 0.05f, 20.0f, 0.0f, 1.0f, 1},
    {"pow, wide", forge_pow, pow_ref, 0.001f, 1000.0f, -10.0f, 10.0f, 1},
};

TEST(ForgeMath, TwoArgumentFunctionsNearLibm) {
    const int steps = 601;
    for (const binary_case& c : binary_cases) {
        int64_t worst = 0;
        for (int i = 0; i < steps; ++i) {
            const float a = c.a_low + (c.a_high - c.a_low) * (static_cast<float>(i) / (steps - 1));
            for (int j = 0; j < steps; ++j) {
                const float b =
                    c.b_low + (c.b_high - c.b_low) * (static_cast<float>(j) / (steps - 1));
                const int64_t apart = ulps_apart(c.ours(a, b), c.reference(a, b));
                EXPECT_LE(apart, c.most_ulps) << c.name << " (" << a << ", " << b << ")";
                worst = apart > worst ? apart : worst;
            }
        }
        RecordProperty(c.name, static_cast<int>(worst));
    }
}

// The edges: signs, quadrants, zeros, infinities and NaN as libm gives them.
TEST(ForgeMath, EdgesAsLibm) {
    const float inf = HUGE_VALF;
    const float atan2_points[][2] = {{0.0f, 1.0f},  {-0.0f, 1.0f}, {0.0f, -1.0f}, {-0.0f, -1.0f},
                                     {1.0f, 0.0f},  {-1.0f, 0.0f}, {inf, 1.0f},   {1.0f, inf},
                                     {1.0f, -inf},  {-inf, -inf},  {3.0f, -4.0f}, {-3.0f, -4.0f},
                                     {0.0f, -0.0f}, {-0.0f, 0.0f}};
    for (const auto& p : atan2_points) {
        const float ours = forge_atan2(p[0], p[1]);
        const float theirs = atan2f(p[0], p[1]);
        EXPECT_LE(ulps_apart(ours, theirs), 1) << "atan2(" << p[0] << ", " << p[1] << ")";
        EXPECT_EQ(signbit(ours), signbit(theirs)) << "atan2(" << p[0] << ", " << p[1] << ")";
    }
    EXPECT_EQ(forge_exp(0.0f), 1.0f);
    EXPECT_EQ(forge_exp(89.0f), inf);
    EXPECT_EQ(forge_exp(-110.0f), 0.0f);
    EXPECT_EQ(forge_pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(forge_pow(0.0f, 2.0f), 0.0f);
    EXPECT_EQ(forge_pow(-2.0f, 3.0f), -8.0f);
    EXPECT_EQ(forge_pow(-2.0f, 2.0f), 4.0f);
    EXPECT_TRUE(isnan(forge_pow(-2.0f, 0.5f)));
    EXPECT_EQ(forge_pow(5.0f, 0.0f), 1.0f);
    EXPECT_EQ(forge_tanh(30.0f), 1.0f);
    EXPECT_EQ(forge_tanh(-30.0f), -1.0f);
    EXPECT_EQ(forge_tanh(1e-6f), 1e-6f);
    EXPECT_EQ(forge_sin(0.0f), 0.0f);
    EXPECT_EQ(forge_cos(0.0f), 1.0f);
    EXPECT_TRUE(isnan(forge_sin(inf)));
    EXPECT_TRUE(isnan(forge_cos(NAN)));
}

// FNV-1a over the bits of every function's results on a fixed walk of inputs.
uint64_t fingerprint() {
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](float f) {
        uint32_t bits = 0;
        memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (int i = 0; i < 100000; ++i) {
        const float x = (i - 50000) * 0.013f;
        add(forge_sin(x * 7.0f));
        add(forge_cos(x * 7.0f));
        add(forge_tan(x * 0.003f));
        add(forge_exp(x * 0.1f));
        add(forge_tanh(x * 0.01f));
        add(forge_pow(2.0f, x * 0.01f));
        add(forge_atan2(x, 3.0f + (i % 17)));
    }
    return h;
}

// The bits every machine must make. Change it only with the functions, and
// then record the golden games again: the forged images change with it.
const uint64_t expected_fingerprint = 0x08cd23fac64928fdull;

TEST(ForgeMathFingerprint, SameBitsOnEveryMachine) {
    EXPECT_EQ(fingerprint(), expected_fingerprint) << std::hex << fingerprint();
}

}  // namespace
