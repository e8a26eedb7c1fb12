// AES-256-CBC decryption and SHA-1 of one firmware flash image (16384 bytes), ours and OpenSSL's,
// with the throughput ratio ours / OpenSSL printed at the end.
#include "crypto/Aes.h"
#include "crypto/Sha1.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A whole number of 16-byte AES blocks (1024), so CBC needs no padding.
constexpr std::size_t kImageBytes = 16384;

// The standard fixes the output of mt19937, so a given seed yields the same bytes on every run and
// platform. Each byte is the low eight bits of one draw.
std::vector<std::uint8_t> randomBytes(std::size_t count, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(generator());
    }
    return bytes;
}

// Filled before main() runs, so generating the data is never timed, and both implementations work
// on the same key, IV and image.
const std::vector<std::uint8_t> kKey = randomBytes(32, 1);
const std::vector<std::uint8_t> kIv = randomBytes(16, 2);
const std::vector<std::uint8_t> kImage = randomBytes(kImageBytes, 3);

void aesCbcDecryptOurs(benchmark::State& state)
{
    std::vector<std::uint8_t> out(kImageBytes);
    for (auto _ : state) {
        // Object and key setup are inside the timed loop, as EVP_DecryptInit_ex() is in the
        // OpenSSL counterpart; only the output buffer is allocated outside.
        zelvano::Aes aes;
        aes.setKey(kKey.data(), kIv.data(), 32, 16);
        aes.decrypt(kImage.data(), out.data(), kImageBytes, zelvano::Aes::CBC);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void aesCbcDecryptOpenSsl(benchmark::State& state)
{
    // EVP_DecryptUpdate() may need room for one block beyond the input length.
    std::vector<std::uint8_t> out(kImageBytes + 16);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    for (auto _ : state) {
        int written = 0;
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data());
        // The image is random and carries no padding. With padding left on, OpenSSL would hold
        // back the last block and check it in the final call, which would then almost surely fail.
        EVP_CIPHER_CTX_set_padding(context.get(), 0);
        EVP_DecryptUpdate(context.get(), out.data(), &written, kImage.data(), static_cast<int>(kImageBytes));
        EVP_DecryptFinal_ex(context.get(), out.data() + written, &written);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void sha1Ours(benchmark::State& state)
{
    zelvano::Sha1::Digest words{};
    for (auto _ : state) {
        // A new object for each pass, so every digest covers exactly one image.
        zelvano::Sha1 sha;
        sha.input(kImage.data(), kImageBytes);
        benchmark::DoNotOptimize(sha.result(words));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void sha1OpenSsl(benchmark::State& state)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    for (auto _ : state) {
        // Initialising again resets the context, so one allocation serves all passes.
        EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr);
        EVP_DigestUpdate(context.get(), kImage.data(), kImageBytes);
        EVP_DigestFinal_ex(context.get(), digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

// Several repetitions, of which the fastest counts: the machines these run on are shared.
constexpr int kRepetitions = 7;
// The function names registered here are the keys under which RatioReporter stores times, so a
// rename must also be made in the printRatio() calls in main().
BENCHMARK(aesCbcDecryptOurs)->Repetitions(kRepetitions);
BENCHMARK(aesCbcDecryptOpenSsl)->Repetitions(kRepetitions);
BENCHMARK(sha1Ours)->Repetitions(kRepetitions);
BENCHMARK(sha1OpenSsl)->Repetitions(kRepetitions);

// Keeps the best CPU time per iteration of every benchmark so the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            // Repetitions also produce aggregate rows such as mean and standard deviation; those
            // are no measured runs and would spoil the minimum.
            if (run.run_type != Run::RT_Iteration) {
                continue;
            }
            // emplace() leaves an existing entry alone and reports added as false; the later
            // repetitions then lower the stored time where they were faster.
            const auto [entry, added] =
                m_cpuTimes.emplace(run.run_name.function_name, run.GetAdjustedCPUTime());
            if (!added) {
                entry->second = std::min(entry->second, run.GetAdjustedCPUTime());
            }
        }
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* label, const std::string& ours, const std::string& theirs) const
    {
        const auto o = m_cpuTimes.find(ours);
        const auto t = m_cpuTimes.find(theirs);
        // A benchmark filter on the command line can leave out one of a pair; then no ratio is
        // printed.
        if (o != m_cpuTimes.end() && t != m_cpuTimes.end() && o->second > 0) {
            // Both sides process the same number of bytes, so throughput is inverse to time and
            // the quotient is turned round: 20 us for ours against 10 us for OpenSSL gives 10 / 20
            // = 0.50, half its throughput.
            std::printf("ratio %s throughput ours/OpenSSL: %.2f\n", label, t->second / o->second);
        }
    }

private:
    std::map<std::string, double> m_cpuTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    // Printed only after all benchmarks have run, when both times of each pair are known.
    reporter.printRatio("AES-256-CBC decrypt 16384 B", "aesCbcDecryptOurs", "aesCbcDecryptOpenSsl");
    reporter.printRatio("SHA-1 16384 B", "sha1Ours", "sha1OpenSsl");
    benchmark::Shutdown();
    return 0;
}
