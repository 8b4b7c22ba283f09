// The services of the refresh soak test: a ten-entry watch list, the quote each entry has in
// each cycle, a fixed schedule of how the two fake services behave cycle by cycle, and what
// each behaviour must leave in the list.
#pragma once
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "quotes/StockInfo.h"
#include "tests/support/FakeHttpServer.h"

enum class TSoakSource { Tencent = 0, XueQiu = 1 };
const char* SoakSourceName(TSoakSource source);

struct TSoakEntry {
  std::string StockNum;
  std::string Name;
};
// Ten visible entries, in display order.
const std::vector<TSoakEntry>& SoakWatchList();

// Price and change of entry `index` in `cycle`, as both services deliver them and as the list
// must hold them: the XueQiu source's number format (11.00 -> "11"), which the Tencent
// service is made to send as well.
struct TSoakQuote {
  std::string Price;
  std::string Change;
};
TSoakQuote SoakQuote(int cycle, int index);

enum class TTxMode {
  Good,        // one record per requested code
  Chunked,     // the same, chunked
  LongAnswer,  // many records of other securities around the good ones, within the size cap
  Oversized,   // the same, beyond the size the source accepts
  NotGbk,      // good records whose names hold bytes that are not GBK
  Partial,     // some good records, one cut short, then good records of the rest
  NoMatch,     // "v_pv_none_match"
  OtherCodes,  // well-formed records of securities not in the list
  ErrorPage,   // status 502 with an HTML page
  Garbage,     // random bytes
  Empty,       // an empty body
  Stall,       // no answer within the time-outs
  Reset,       // the connection reset in the middle of the body
  Close,       // the connection closed without a byte
  Drip,        // one byte every 20 ms
};

enum class TXqMode {
  Good,        // an item per requested symbol (gzip)
  NewSession,  // the session cookie expired: the loader fetches a new one and asks again
  NullPrices,  // null prices for every second entry (suspended securities)
  Empty,       // an empty body
  EmptyData,   // "data":[]
  Braces,      // "{}"
  NoData,      // an object without "data"
  BadJson,     // braces around text that is not JSON
  WrongType,   // a price that is a string
  Html,        // an HTML page
  Stall,       // no answer within the wait
  Reset,       // the connection reset in the middle of the body
};

struct TSoakModes {
  TTxMode Tencent;
  TXqMode XueQiu;
};

// The index in SoakWatchList of an entry's code; -1 for another code.
int SoakIndexOf(const std::string& stockNum);

// What an attempt of a source asked for the entries `requested` (indexes in SoakWatchList,
// in request order) must leave: the entries it filled and the error codes it may set. Good:
// an answer the source reads whole (a late one is tolerated on a busy machine).
struct TSoakExpect {
  bool Good = false;
  std::vector<int> Filled;
  std::vector<TAPIErrCode> Codes;
};
TSoakExpect TencentExpectation(TTxMode mode, int cycle, const std::vector<int>& requested);
TSoakExpect XueQiuExpectation(TXqMode mode, const std::vector<int>& requested);

// The behaviours cycle by cycle, the same in every run: in blocks of 50 cycles, every fourth
// block has the Tencent service failing throughout (so that the chain turns to XueQiu
// first), the others mix good and bad answers.
class TSoakSchedule {
 public:
  TSoakModes Next(int cycle);

 private:
  std::minstd_rand FRandom{20261215};
};

// The fake Tencent service: answers "/q=s_<code>,..." as the current mode says.
class TSoakTencent {
 public:
  TSoakTencent();
  FakeHttpServer& Server() { return FServer; }
  void Set(int cycle, TTxMode mode);

 private:
  FakeResponse Answer(const FakeRequest& r);
  std::mutex FMutex;
  int FCycle = 0;
  TTxMode FMode = TTxMode::Good;
  FakeHttpServer FServer;
};

// The fake XueQiu service: "/hq" hands out the session cookie, the quote address answers
// only requests that carry the current one.
class TSoakXueQiu {
 public:
  TSoakXueQiu();
  FakeHttpServer& Server() { return FServer; }
  std::string HomeUrl() const { return FServer.Url("/hq"); }
  void Set(int cycle, TXqMode mode);
  int QuoteRequests() const;
  int HomeRequests() const;

 private:
  FakeResponse Answer(const FakeRequest& r);
  std::mutex FMutex;
  int FCycle = 0;
  TXqMode FMode = TXqMode::Good;
  int FSession = 0;
  FakeHttpServer FServer;
};
