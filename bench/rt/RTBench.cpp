// The cipher runs on every configuration value read or written; the digest is a helper.
#include <benchmark/benchmark.h>

#include "rt/RTEncrypt.h"

namespace {

void BM_CipherEncryptShort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TRT_Encrypt::DesEncrypt("{\"ShowCode\":1}"));
}
BENCHMARK(BM_CipherEncryptShort);

void BM_CipherDecryptShort(benchmark::State& state) {
  const std::string enc = TRT_Encrypt::DesEncrypt("{\"ShowCode\":1}");
  for (auto _ : state) benchmark::DoNotOptimize(TRT_Encrypt::DesDecrypt(enc));
}
BENCHMARK(BM_CipherDecryptShort);

void BM_CipherRoundTrip1KiB(benchmark::State& state) {
  const std::string text(1024, 'q');
  for (auto _ : state)
    benchmark::DoNotOptimize(TRT_Encrypt::DesDecrypt(TRT_Encrypt::DesEncrypt(text)));
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_CipherRoundTrip1KiB);

void BM_Md5(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'm');
  for (auto _ : state) benchmark::DoNotOptimize(TRT_Encrypt::GetMD5(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Md5)->Arg(16)->Arg(4096);

}  // namespace
