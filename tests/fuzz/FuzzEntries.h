// Entry functions of the fuzz targets: each takes the bytes of one input, runs them through
// one reader of outside text the way the program does, and checks what must hold for any
// input. The libFuzzer programs (FuzzTarget.cpp) call one entry each; the regression test
// feeds every stored input to the same entries without libFuzzer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using TFuzzEntryFn = int (*)(const uint8_t* data, size_t size);

struct TFuzzEntry {
  const char* Name;  // also the folder name under corpus/ and regressions/
  TFuzzEntryFn Run;
};

// Every target, by name.
const std::vector<TFuzzEntry>& FuzzEntries();

// A Tencent answer body: GBK bytes decoded as the source does, split and parsed against a
// small watch list.
int FuzzTencentAnswer(const uint8_t* data, size_t size);
// A Tencent answer to a request of full records and fund records: the day's figures, the
// price limits and the funds' dated net values, against a small watch list.
int FuzzTencentFullAnswer(const uint8_t* data, size_t size);
// A stored display-settings text, read as at start-up.
int FuzzShowMode(const uint8_t* data, size_t size);
// The announcement JSON (as stored, and as the remote page carries it).
int FuzzAnnouncement(const uint8_t* data, size_t size);
// A XueQiu answer text: the JSON mapping, the loader's no-session test and the source's own
// answer checks through a loader that hands the text back at once.
int FuzzXueQiuAnswer(const uint8_t* data, size_t size);
// The text decipher, and the cipher round trip of the input as plain text.
int FuzzDecipher(const uint8_t* data, size_t size);
// A remote-info page body: marker search, decipher and announcement extraction.
int FuzzRemotePage(const uint8_t* data, size_t size);

// A minute-line answer: read for an A-share, a Hong Kong and a US code, then placed on each
// market's chart axis.
int FuzzMinuteAnswer(const uint8_t* data, size_t size);
// A K-line answer: read for an A-share and a US code, then drawn as the chart's candles.
int FuzzKLineAnswer(const uint8_t* data, size_t size);

// Money of a holding: lines of quantity, cost, price, change and change in percent, read as
// the holding dialog (and an import) and as a stored row; every figure of the row and of a
// total is the exact one or, beyond 64 bits, the overflow mark, never a wrapped number.
int FuzzMoney(const uint8_t* data, size_t size);
// A suggest answer (finding a security by name): GBK bytes decoded as the source does, read
// into matches.
int FuzzSuggestAnswer(const uint8_t* data, size_t size);

// Raised (instead of aborting) when a check fails while failures are set to throw; the
// regression test sets that so one bad input shows as a failed case with its file name.
class TFuzzFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
void SetFuzzFailuresThrow(bool doThrow);
