/*
 * Times a chained matrix product: each result becomes the left operand of the next, so the
 * iterations depend on one another.
 */
#include <benchmark/benchmark.h>

#include "platform/math.h"

namespace {

void BM_MatrixProduct(benchmark::State& state) {
    bw::Mat4 a = bw::MatrixRotationAxis({1, 2, 3}, 0.5f) * bw::MatrixTranslation(1, 2, 3);
    bw::Mat4 b = bw::MatrixScaling(2, 2, 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a = a * b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixProduct);

}  // namespace
