#pragma once
// Shared by the benchmark programs.

// The workload size: full unless ZQ_BENCH_SIZE=tiny, when every benchmark
// runs on a small fraction so that the test run only checks it still works.
long BenchSize(long full);
