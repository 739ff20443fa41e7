// Appending to and reading from TData record lists, beside std::vector as the reference,
// and the growth rule on its own.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/uData.h"
#include "foundation/uMath.h"

namespace {

// Three 32-bit fields, so a TData item and a vector element have the same size and each record is
// written whole by one assignment.
struct TRecord {
  int32_t A, B, C;  // 12 bytes in a 16-byte slot
};

void BM_TDataAdd(benchmark::State& State) {
  const auto n = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    TData list;
    list.SetItemSize(sizeof(TRecord));
    // The item size is set before any Add, and each pointer that Add returns is written as one
    // whole TRecord.
    for (int32_t i = 0; i < n; ++i) *static_cast<TRecord*>(list.Add()) = {i, i, i};
    benchmark::DoNotOptimize(list.Data());
  }
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_TDataAdd)->Arg(1000)->Arg(100000);

void BM_VectorPushBack(benchmark::State& State) {
  const auto n = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    std::vector<TRecord> list;
    for (int32_t i = 0; i < n; ++i) list.push_back({i, i, i});
    benchmark::DoNotOptimize(list.data());
  }
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_VectorPushBack)->Arg(1000)->Arg(100000);

void BM_TDataGet(benchmark::State& State) {
  const auto n = static_cast<int32_t>(State.range(0));
  TData list;
  list.SetItemSize(sizeof(TRecord));
  // The list is sized once, outside the timed loop, so only the reads are measured; its items are
  // never written here, only summed.
  list.SetCount(n);
  for (auto _ : State) {
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += list.Get<TRecord>(i)->A;
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_TDataGet)->Arg(100000);

void BM_TDataIterate(benchmark::State& State) {
  const auto n = static_cast<int32_t>(State.range(0));
  TData list;
  list.SetItemSize(sizeof(TRecord));
  list.SetCount(n);
  for (auto _ : State) {
    int64_t sum = 0;
    // Next moves p to the following item and leaves it null after the last one, which ends the
    // loop.
    for (auto* p = list.GetFirst<TRecord>(); p; list.Next(p)) sum += p->A;
    benchmark::DoNotOptimize(sum);
  }
  State.SetItemsProcessed(State.iterations() * n);
}
BENCHMARK(BM_TDataIterate)->Arg(100000);

void BM_GrowCapacity(benchmark::State& State) {
  for (auto _ : State) {
    int32_t capacity = 0;
    // Requests grow by one from 1 to 4096, as repeated single adds would, and capacity takes the
    // proposed value only when GrowCapacity returns true.
    for (int32_t request = 1; request <= 4096; ++request) {
      int32_t next = request;
      if (GrowCapacity(capacity, next)) capacity = next;
    }
    benchmark::DoNotOptimize(capacity);
  }
  // Each iteration counts as 4096 items, one for each request.
  State.SetItemsProcessed(State.iterations() * 4096);
}
BENCHMARK(BM_GrowCapacity);

}  // namespace
