// Reading replay files of format 3 (check_vxr: the header and every record)
// of 64 KB, 256 KB and 1 MiB, the largest a replay may be, of three kinds:
// every field changing in every pass (the most bytes a record can take),
// nothing but the clock moving (a byte a record: the most records a file
// can hold), and a file of the first kind whose header promises one record
// more than it holds, refused only once everything is read.
//
// Two ratios, both to references measured in the same run:
//   vs_64k       this size's bytes per second over the same kind at 64 KB;
//                about 1 at every size when reading is linear in the size
//   vs_byte_sum  the time per byte over that of a loop that only adds up
//                the file's bytes (what touching each byte once costs)
//   SDL_VIDEODRIVER=dummy ./build/bench/record_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>
#include <vector>

#include "replay/record_coding.h"
#include "replay/vxr_file.h"

namespace {

enum file_kind { every_field, clock_only, refused_at_end, file_kind_count };

const char* const kind_names[file_kind_count] = {"every_field", "clock_only", "refused_at_end"};

double cpu_seconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

vxr_header bench_header() {
    vxr_header header;
    header.rules_version = 1;
    header.build_version = "1.0.0";
    header.score = 1000;
    return header;
}

// The next record of a kind: every field different from the record before
// (large pointer jumps, a clock step the flags cannot code), or the clock's
// 16 and 17 ms steps alone.
frame_input next_record(file_kind kind, uint32_t pass, const frame_input& last) {
    frame_input input = last;
    if (kind == clock_only) {
        input.clock += pass == 0 ? 0 : (pass % 3 == 0 ? 17 : 16);
        return input;
    }
    input.clock += pass == 0 ? 0 : (pass % 2 ? 90 : 20);
    input.event = static_cast<uint8_t>(1 + pass % (frame_event_kind_count - 1));
    input.walk_keys = static_cast<uint8_t>(pass % 2 ? walk_all : walk_up);
    input.pointer_x = static_cast<int16_t>(pass % 2 ? 639 : 0);
    input.pointer_y = static_cast<int16_t>(pass % 2 ? 479 : 0);
    input.mouse_buttons = static_cast<uint8_t>(pass % 2 ? 1 : 4);
    input.pad_walk_x = pass % 2 ? -0.75f : 0.5f;
    input.pad_walk_y = pass % 2 ? 0.25f : -1.0f;
    input.pad_buttons = static_cast<uint8_t>(pass % 2 ? 2 : 8);
    return input;
}

// A file of the kind, as close to `size` bytes as whole records come.
std::vector<uint8_t> make_file(file_kind kind, size_t size) {
    const vxr_header header = bench_header();
    std::vector<uint8_t> bytes;
    put_vxr_header(bytes, header);
    const size_t header_size = bytes.size();
    record_encoder encoder;
    frame_input input;
    // The largest record takes under 32 bytes.
    for (uint32_t pass = 0; header_size + encoder.bytes().size() + 32 <= size; ++pass) {
        input = next_record(kind, pass, input);
        encoder.put(input);
    }
    std::string why;
    vxr_file_bytes(header, encoder, bytes, why);
    if (kind == refused_at_end) {
        vxr_header promising = header;
        promising.passes = encoder.count();
        std::vector<uint8_t> head;
        put_vxr_header(head, promising);
        std::copy(head.begin(), head.end(), bytes.begin());
    }
    return bytes;
}

double rate_at_64k[file_kind_count] = {};

void read_file(benchmark::State& state) {
    const file_kind kind = static_cast<file_kind>(state.range(0));
    const size_t size = static_cast<size_t>(state.range(1));
    const std::vector<uint8_t> file = make_file(kind, size);
    vxr_header header;
    std::string why;
    const int want = kind == refused_at_end ? 0 : 1;
    if (check_vxr(file.data(), file.size(), header, why) != want) {
        state.SkipWithError(("unexpected verdict: " + why).c_str());
        return;
    }
    const double start = cpu_seconds();
    for (auto _ : state) {
        benchmark::DoNotOptimize(check_vxr(file.data(), file.size(), header, why));
    }
    const double read_seconds = cpu_seconds() - start;

    // The reference: adding up every byte of the same file as often.
    const double sum_start = cpu_seconds();
    for (int64_t i = 0; i < state.iterations(); ++i) {
        uint32_t sum = 0;
        for (uint8_t byte : file) {
            sum += byte;
            benchmark::DoNotOptimize(sum);
        }
    }
    const double sum_seconds = cpu_seconds() - sum_start;

    const double bytes = static_cast<double>(file.size()) * static_cast<double>(state.iterations());
    const double rate = read_seconds > 0 ? bytes / read_seconds : 0;
    if (size == 64 * 1024)
        rate_at_64k[kind] = rate;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel(std::string(kind_names[kind]) + ", " + std::to_string(header.passes + 1) +
                   " records");
    state.counters["vs_64k"] = rate_at_64k[kind] > 0 ? rate / rate_at_64k[kind] : 0;
    state.counters["vs_byte_sum"] = sum_seconds > 0 ? read_seconds / sum_seconds : 0;
}

// The 64 KB case of a kind runs before its larger ones: it is their reference.
void file_cases(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < file_kind_count; ++kind) {
        for (int64_t size : {int64_t{64 * 1024}, int64_t{256 * 1024}, int64_t{vxr_largest_file}})
            b->Args({kind, size});
    }
}

BENCHMARK(read_file)->Apply(file_cases)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
