// How long one myriad-unit text takes: it runs for every damage label and HUD refresh.
#include <benchmark/benchmark.h>

#include "common/CommFunc.h"

namespace {

void BM_NumberFormatMeisu12Digits(benchmark::State& state) {
    long long value = 123456789012LL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::CommFunc::numberFormatMeisu(value, "/TAP"));
        value ^= 1;  // keeps the call from being folded away
    }
}
BENCHMARK(BM_NumberFormatMeisu12Digits);

void BM_NumberFormatMeisuCoins(benchmark::State& state) {
    unsigned long long value = 18446744073709551615ULL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::CommFunc::numberFormatMeisu(value, "コイン"));
        value ^= 1;
    }
}
BENCHMARK(BM_NumberFormatMeisuCoins);

void BM_NumberFormatGrouped(benchmark::State& state) {
    long long value = 123456789012LL;
    for (auto _ : state) {
        benchmark::DoNotOptimize(common::CommFunc::numberFormat(value, "回"));
        value ^= 1;
    }
}
BENCHMARK(BM_NumberFormatGrouped);

}  // namespace

BENCHMARK_MAIN();
