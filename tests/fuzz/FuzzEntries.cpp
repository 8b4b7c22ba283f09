#include "tests/fuzz/FuzzEntries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "model/Holdings.h"
#include "model/KLineChart.h"
#include "model/MinuteChart.h"
#include "model/QuoteRow.h"
#include "model/RemoteInfo.h"
#include "model/ShowMode.h"
#include "model/WarningInfo.h"
#include "quotes/ContentTypeRegistry.h"
#include "quotes/CurlDocumentLoader.h"
#include "quotes/EventPump.h"
#include "quotes/KLine.h"
#include "quotes/MinuteLine.h"
#include "quotes/QuoteText.h"
#include "quotes/StockAPI_TX.h"
#include "quotes/StockAPI_XQ.h"
#include "quotes/StockCode.h"
#include "quotes/StockSuggest.h"
#include "quotes/XueQiuData.h"
#include "rt/RTCore.h"
#include "rt/RTEncoding.h"
#include "rt/RTEncrypt.h"

namespace {

bool g_throw = false;

void Check(bool ok, const char* what) {
  if (ok) return;
  if (g_throw) throw TFuzzFailure(what);
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Whether s is well-formed UTF-8 (shortest forms, no surrogates, nothing above U+10FFFF)
// whose every character `encoding` (GBK or UTF-16LE) can hold, as the system's converter
// judges it: the encoder marks each loss, an invalid byte too, with "?", so the encoded text
// has more of them than s exactly when something was lost. (No GBK trail byte is "?".)
bool EncodesWhole(const std::string& s, const std::string& encoding) {
  const size_t unit = encoding == "UTF-16LE" ? 2 : 1;
  const std::string out = RTEncodeLenient(s, encoding);
  size_t marks = 0;
  for (size_t i = 0; i + unit <= out.size(); i += unit)
    marks += out[i] == '?' && (unit == 1 || out[i + 1] == '\0') ? 1 : 0;
  return marks == static_cast<size_t>(std::count(s.begin(), s.end(), '?'));
}

// Well-formed UTF-8, judged through UTF-16, apart from the decoder under test.
bool IsUtf8(std::string_view s) {
  return EncodesWhole(std::string(s), "UTF-16LE");
}

std::unique_ptr<TShowStockList> MakeList(std::initializer_list<const char*> codes) {
  auto list = std::make_unique<TShowStockList>();
  for (const char* c : codes) {
    auto item = std::make_unique<TStockInfo>();
    item->bVisible = c[0] != '-';
    item->StockNum = item->bVisible ? c : c + 1;
    list->StockList.push_back(std::move(item));
  }
  return list;
}

bool AnyFilled(const TShowStockList& list) {
  return std::any_of(list.StockList.begin(), list.StockList.end(),
                     [](const auto& item) { return item->GetResult; });
}

// A piece of a split record or field: no separator, no blank at either end.
bool IsCleanPiece(const std::string& piece, char sep) {
  if (piece.find(sep) != std::string::npos) return false;
  return piece.empty() || (!IsBlank(piece.front()) && !IsBlank(piece.back()));
}

bool SameAnnouncement(const TRemoteInfo& a, const TRemoteInfo& b) {
  return a.NewSoftV == b.NewSoftV && a.NewSoftUrl == b.NewSoftUrl && a.QQNum == b.QQNum &&
         a.QQGroupNum == b.QQGroupNum && a.Email == b.Email;
}

// A loader that completes every navigation at once with a fixed text.
class TTextLoader : public IDocumentLoader {
 public:
  std::string Text;
  void Navigate(const std::string&) override {
    if (FOnComplete) FOnComplete();
  }
  void Stop() override {}
  bool Completed() const override { return true; }
  int ReadyState() const override { return ReadyComplete; }
  std::string BodyText() const override { return Text; }
  void SetOnComplete(std::function<void()> handler) override { FOnComplete = std::move(handler); }

 private:
  std::function<void()> FOnComplete;
};

}  // namespace

void SetFuzzFailuresThrow(bool doThrow) {
  g_throw = doThrow;
}

int FuzzTencentAnswer(const uint8_t* data, size_t size) {
  const std::string text = RTDecodeLenient(Bytes(data, size), "GBK");
  Check(IsUtf8(text), "the decoded answer is not UTF-8");

  for (char sep : {';', '~'}) {
    const std::vector<std::string> pieces = TStockAPI_TX::SplitPieces(text, sep);
    Check(pieces.size() == static_cast<size_t>(std::count(text.begin(), text.end(), sep)) + 1,
          "a split does not give one piece more than there are separators");
    for (const std::string& p : pieces) Check(IsCleanPiece(p, sep), "a piece is not trimmed");
  }

  auto list = MakeList({"sh600519", "sz000858", "sz000001", "-sh000001", "bj430047", "sh000300",
                        "hk00700", "hkHSI", "usAAPL", "usBRK.B", "-usINX"});
  TStockAPI_TX::ParseAnswer(text, *list);
  const std::string trimmed = RTTrim(text);
  // Place holders of unknown codes only: no code known.
  size_t holders = 0;
  size_t records = 0;
  for (const TStockAPI_TX::TRecord& r : TStockAPI_TX::SplitRecords(trimmed)) {
    Check(r.Framed ? StartsWith(r.Name, "v_") && r.Value.find('"') == std::string::npos
                   : r.Name.empty() && r.Value.empty(),
          "a record framed wrongly");
    ++(r.Framed && r.Name == "v_pv_none_match" ? holders : records);
  }
  if (StartsWith(trimmed, "v_") && holders > 0 && records == 0) {
    Check(list->LastErrorCode == E_NONum, "an answer of \"v_pv_none_match\" only is not E_NONum");
  } else if (!StartsWith(trimmed, "v_")) {
    Check(list->LastErrorCode == E_Data, "an answer without \"v_\" is not E_Data");
  }
  if (list->LastErrorCode != E_None)
    Check(!AnyFilled(*list), "an answer refused as a whole filled an entry");
  for (const auto& item : list->StockList) {
    if (!item->GetResult) continue;
    Check(text.find("v_" + TStockAPI_TX::RequestCode(item->StockNum) + "=") != std::string::npos,
          "an entry was filled without a record of its own");
    // A ";" inside the quotes belongs to the name ("AT&amp;T"); prices hold none.
    for (const std::string* f : {&item->StockName, &item->CurPrice, &item->CurOver})
      Check(IsCleanPiece(*f, '~') && f->find('"') == std::string::npos &&
                (f == &item->StockName || f->find(';') == std::string::npos),
            "a filled field carries a separator or blank ends");
    // Nothing a service sends may split a row or widen the window without bound.
    Check(QuoteNameText(item->StockName) == item->StockName &&
              item->StockName.find_first_of("<>\n\r") == std::string::npos,
          "a filled name is not clean");
    Check(QuoteNumberText(item->CurPrice) == item->CurPrice &&
              QuoteNumberText(item->CurOver) == item->CurOver,
          "a filled price or change is not clean");
  }
  return 0;
}

int FuzzShowMode(const uint8_t* data, size_t size) {
  const TShowMode mode = TShowMode::FromStoredJson(Bytes(data, size));
  Check(mode.FontSize >= 10 && mode.FontSize <= 30, "font size out of range");
  Check(mode.AlphaBlendValue >= 10, "opacity out of range");
  Check(mode.RefreshTime >= 3 && mode.RefreshTime <= 30, "refresh time out of range");
  Check(mode.UpDownColor >= 0 && mode.UpDownColor <= 2, "up/down colour choice out of range");
  const TShowMode back = TShowMode::LoadByJson(mode.toJson());
  Check(back.toJson() == mode.toJson(), "display settings do not survive storing");
  return 0;
}

int FuzzAnnouncement(const uint8_t* data, size_t size) {
  TRemoteInfo info;
  try {
    info = TRemoteInfo::LoadByJson(Bytes(data, size));
  } catch (const TJsonError&) {
    return 0;
  }
  Check(SameAnnouncement(TRemoteInfo::LoadByJson(info.toJson()), info),
        "an announcement does not survive storing");
  try {
    info.Check();
  } catch (const std::runtime_error&) {
    // refused for publishing
  }
  (void)TWarningInfo::IsNewerVersion(info.NewSoftV);
  return 0;
}

int FuzzXueQiuAnswer(const uint8_t* data, size_t size) {
  const std::string text = Bytes(data, size);
  (void)TCurlDocumentLoader::IsNoSessionAnswer(text);

  try {
    std::unique_ptr<TXueQiuData> answer = TXueQiuData::LoadByJson(text);
    std::unique_ptr<TXueQiuData> back = TXueQiuData::LoadByJson(answer->toJson());
    Check(back->toJson() == answer->toJson(), "a XueQiu answer does not survive writing");
  } catch (const TJsonError&) {
  }

  static TBlockingEventPump pump;
  static TTextLoader* loader = nullptr;
  static TStockAPI_XQ api(
      "http://127.0.0.1:9", std::make_unique<TLinuxContentTypeRegistry>(),
      [] {
        auto l = std::make_unique<TTextLoader>();
        loader = l.get();
        return l;
      },
      &pump);
  Check(api.CanConeectServer() && loader != nullptr, "the source has no loader");
  loader->Text = text;
  auto list = MakeList(
      {"sh000001", "sz399001", "-sh600000", "sz000002", "hk00700", "hkHSI", "usAAPL", "usINX"});
  api.ShowStockList(*list, TimeShow);
  Check(list->LastErrorCode <= E_Other, "an error code out of range");
  Check((list->LastErrorCode == E_None) == AnyFilled(*list),
        "success does not match the filled entries");
  for (const auto& item : list->StockList) {
    if (!item->GetResult) continue;
    for (const std::string* f : {&item->CurPrice, &item->CurOver}) {
      Check(!f->empty() && f->find_first_not_of("0123456789.-+e") == std::string::npos,
            "a filled price or change is not a number");
    }
  }
  return 0;
}

int FuzzDecipher(const uint8_t* data, size_t size) {
  const std::string text = Bytes(data, size);
  const std::string plain = TRT_Encrypt::DesDecrypt(text);
  if (text.size() > 4 && StartsWith(text, "~12~")) {
    Check(IsUtf8(plain), "a deciphered text is not UTF-8");
  } else {
    Check(plain == text, "a text without the cipher mark was changed");
  }
  // The same with a key taken from the input.
  const size_t keyLen = std::min<size_t>(8, text.size());
  (void)TRT_Encrypt::DesDecrypt(text.substr(keyLen), text.substr(0, keyLen));

  // The input as plain text: enciphering and deciphering give back what the code page keeps,
  // up to the first NUL.
  if (text.empty() || StartsWith(text, "~12~")) return 0;
  const std::string cipher = TRT_Encrypt::DesEncrypt(text);
  Check(StartsWith(cipher, "~12~") && (cipher.size() - 4) % 16 == 0 &&
            cipher.find_first_not_of("0123456789ABCDEF", 4) == std::string::npos,
        "an enciphered text is not the mark and whole blocks of hex digits");
  std::string kept = RTEncodeLenient(text, "GBK");
  kept.resize(std::min(kept.size(), kept.find('\0')));
  Check(TRT_Encrypt::DesDecrypt(cipher) == RTDecodeLenient(kept, "GBK"),
        "deciphering does not give back the plain text");
  return 0;
}

// The public key of the signed pages of the corpus (private key: the bytes 1 to 32).
constexpr const char* kFuzzNoticeKey =
    "79b5562e8fe654f94078b112e8a98ba7901f853ae695bed7e0e3910bad049664";

int FuzzRemotePage(const uint8_t* data, size_t size) {
  const std::string page = Bytes(data, size);
  // A page the program takes is a signed page whose signed bytes carry that announcement.
  std::string why;
  if (const std::optional<TSignedNotice> taken = VerifiedRemoteInfo(page, kFuzzNoticeKey, &why)) {
    const std::optional<TSignedPage> split = SplitSignedPage(page);
    Check(split.has_value(), "a page without a signature line is taken");
    // The signed bytes: the page, then the line of its stamp.
    const std::string content = RTTrim(split->Content);
    const size_t newline = content.rfind('\n');
    Check(newline != std::string::npos &&
              content.substr(newline + 1) == RTTrim(NoticeStampLine(taken->Stamp)),
          "a taken page does not end in its stamp");
    const std::optional<TRemoteInfo> carried =
        RemoteInfoFromPage(RTTrim(content.substr(0, newline)));
    Check(carried && SameAnnouncement(*carried, taken->Info) &&
              taken->Stamp.Version == taken->Info.NewSoftV,
          "a taken page differs from its bytes");
    Check(ParseNoticeStamp(taken->Stamp.Text()) == taken->Stamp, "a stamp does not read back");
  } else {
    Check(!why.empty(), "an ignored page without a reason");
  }
  if (page.find(kRemoteInfoStartMark) == std::string::npos)
    Check(RemoteInfoPayload(page).empty(), "a payload without the opening marker");
  const std::optional<TRemoteInfo> info = RemoteInfoFromPage(page);
  if (!info) return 0;
  (void)TWarningInfo::IsNewerVersion(info->NewSoftV);

  // What a page carries is published again the way the announcement tool makes pages, and
  // read back the same, whenever its text fits the page's code page.
  const std::string json = info->toJson();
  if (!EncodesWhole(json, "GBK")) return 0;
  const std::string again =
      std::string(kRemoteInfoStartMark) + TRT_Encrypt::DesEncrypt(json) + kRemoteInfoEndMark;
  const std::optional<TRemoteInfo> back = RemoteInfoFromPage(again);
  Check(back && SameAnnouncement(*back, *info), "a published announcement does not read back");
  return 0;
}

int FuzzMinuteAnswer(const uint8_t* data, size_t size) {
  const std::string text = Bytes(data, size);
  for (const char* code : {"sh600519", "hk00700", "usAAPL.OQ"}) {
    const TMinuteLine line = ParseMinuteAnswer(text, code);
    Check(!line.Extended ||
              (line.Ok && line.Extended->Last > 0 && std::isfinite(line.Extended->Last) &&
               line.Extended->Session != TExtendedSession::None),
          "an extended quote without a line, a session or a positive price");
    Check(line.Ok == !line.Points.empty(), "a read line has points exactly when it is Ok");
    Check(line.Ok || !line.Error.empty(), "a failed read says why");
    Check(line.Points.size() <= MaxMinutePoints, "more minute lines than a day has");
    for (const TMinutePoint& p : line.Points)
      Check(
          p.Hm >= 0 && p.Hm / 100 < 24 && p.Hm % 100 < 60 && p.Price > 0 && std::isfinite(p.Price),
          "a minute line outside the day or without a positive price");
    Check(!line.PrevClose || (*line.PrevClose > 0 && std::isfinite(*line.PrevClose)),
          "a previous close that is no positive price");
    for (TMarket market : {TMarket::AShare, TMarket::HongKong, TMarket::US}) {
      const TMinuteChart chart = BuildMinuteChart(line, market);
      Check(chart.Empty == !line.Ok, "a chart without points that is not empty");
      for (const TChartPoint& p : chart.Points)
        Check(p.X >= 0 && p.X <= 1 && p.Y >= 0 && p.Y <= 1, "a point outside the plot");
      Check(chart.Empty ||
                (chart.HighIndex < chart.Points.size() && chart.LowIndex < chart.Points.size()),
            "the high or the low past the points");
    }
  }
  return 0;
}

namespace {

// Judges one figure against its exact value, computed apart in long double (64-bit mantissa):
// within 64 bits it is that value rounded; clearly beyond, it is the overflow mark. (Near the
// limit either may be right.)
void CheckFigure(const std::optional<int64_t>& figure, long double exact, const char* what) {
  if (!figure) return;
  constexpr long double kLimit = 9223372036854775807.0L;
  const long double magnitude = std::fabs(exact);
  if (magnitude < kLimit * 0.999L) {
    Check(!IsOverflowFigure(figure), what);
    Check(std::fabs(static_cast<long double>(*figure) - exact) <= 0.5L + magnitude * 1e-15L, what);
  } else if (magnitude > kLimit * 1.001L) {
    Check(IsOverflowFigure(figure), what);
  }
  const std::string shown = FormatMoney(*figure);
  Check(IsOverflowFigure(figure) ? shown == kOverflowText
                                 : shown.find(kOverflowText) == std::string::npos,
        what);
}

}  // namespace

int FuzzMoney(const uint8_t* data, size_t size) {
  std::vector<std::string> f = TStockAPI_TX::SplitPieces(Bytes(data, size), '\n');
  f.resize(5);  // quantity, cost, price, change, change in percent
  std::optional<THolding> typed;
  if (ParseHoldingInput(f[0], f[1], typed).empty() && typed)
    Check(typed->Quantity > 0 && typed->Quantity <= kMaxHoldingQuantity * kDec4 &&
              (!typed->Cost || (*typed->Cost >= 0 && *typed->Cost <= kMaxHoldingCost * kDec4)),
          "a holding outside the bounds was taken");
  // A stored row as any build may have written it: a quantity above 0, a cost of 0 or more.
  const std::optional<int64_t> q = ParseDec4(f[0]);
  std::optional<int64_t> cost = ParseDec4(f[1]);
  if (!q || *q <= 0) return 0;
  if (cost && *cost < 0) cost.reset();
  const THolding held{*q, cost};

  TShowStockList list;
  THoldings holdings;
  for (const char* code : {"sh600519", "sz000001", "sz000002"}) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = code;
    item->bVisible = true;
    item->GetResult = true;
    item->CurPrice = f[2];
    item->CurChange = f[3];
    item->CurOver = f[4];
    holdings.Assign(code, held);
    list.StockList.push_back(std::move(item));
  }
  const TRowMoney r = ComputeRowMoney(*list.StockList[0], &held);
  const std::optional<int64_t> price = ParseDec4(f[2]);
  if (!price || *price <= 0) {
    Check(!r.Change && !r.TodayGain && !r.TotalGain && !r.Rate, "figures without a price");
    return 0;
  }
  const auto L = [](int64_t v) { return static_cast<long double>(v); };
  if (r.Change && !ParseDec4(f[3])) {
    const long double pct = L(*ParseDec4(f[4]));
    CheckFigure(r.Change, L(*price) * pct / (1e6L + pct), "a derived change is wrong");
    Check(IsOverflowFigure(r.Change) == (r.ChangeText == kOverflowText), "a change shown wrong");
  }
  if (IsOverflowFigure(r.Change))
    Check(IsOverflowFigure(r.TodayGain), "a gain on an overflowed change");
  else if (r.Change)
    CheckFigure(r.TodayGain, L(*q) * L(*r.Change) / 1e6L, "today's gain is wrong");
  if (cost) {
    CheckFigure(r.TotalGain, L(*q) * (L(*price) - L(*cost)) / 1e6L, "the total gain is wrong");
    if (*cost > 0) CheckFigure(r.Rate, (L(*price) - L(*cost)) * 1e4L / L(*cost), "a rate is wrong");
  }
  // The total of three such rows.
  TRowOptions options;
  options.Money.Holdings = &holdings;
  const std::vector<TCurrencyTotal> totals = BuildQuoteRows(list, options).Totals;
  Check(totals.size() == 1, "one currency, one total");
  for (const auto& [row, total] :
       {std::pair{r.TodayGain, totals[0].TodayGain}, std::pair{r.TotalGain, totals[0].TotalGain}}) {
    Check(row.has_value() == total.has_value(), "a total without its rows' figure");
    if (IsOverflowFigure(row))
      Check(IsOverflowFigure(total), "a total of an overflowed row");
    else
      CheckFigure(total, row ? 3 * L(*row) : 0, "a total is not the sum of its rows");
  }
  return 0;
}

int FuzzKLineAnswer(const uint8_t* data, size_t size) {
  const std::string text = Bytes(data, size);
  for (const char* code : {"sh600519", "usAAPL.OQ"}) {
    const TKLine k = ParseKLineAnswer(text, code);
    Check(k.Ok == !k.Bars.empty(), "a read K-line has bars exactly when it is Ok");
    Check(k.Ok || !k.Error.empty(), "a failed read says why");
    Check(k.Bars.size() <= MaxKLineBars, "more bars than an answer may have");
    for (size_t i = 0; i < k.Bars.size(); ++i) {
      const TDayBar& b = k.Bars[i];
      Check(b.Low > 0 && b.Low <= std::min(b.Open, b.Close) &&
                b.High >= std::max(b.Open, b.Close) && std::isfinite(b.High) && b.Volume >= 0 &&
                std::isfinite(b.Volume),
            "a bar whose high and low do not hold its open and close");
      Check(i == 0 || k.Bars[i - 1].Date < b.Date, "bars out of the order of their days");
    }
    for (bool hide : {false, true}) {
      const TKLineChart chart = BuildKLineChart(k, 100.0, hide);
      Check(chart.Empty == !k.Ok, "a K-line chart without candles that is not empty");
      for (const TCandle& c : chart.Candles)
        Check(c.X >= 0 && c.X <= 1 && c.HighY >= c.LowY && c.LowY >= 0 && c.HighY <= 1 &&
                  c.VolumeH >= 0 && c.VolumeH <= 1,
              "a candle outside the plot");
      for (const auto& ma : chart.Averages)
        for (const TChartPoint& p : ma.Points)
          Check(p.Y >= 0 && p.Y <= 1, "an average outside the plot");
      Check(!hide || !chart.Cost, "the cost shown under the money mask");
    }
  }
  return 0;
}

int FuzzSuggestAnswer(const uint8_t* data, size_t size) {
  const std::string text = RTDecodeLenient(Bytes(data, size), "GBK");
  Check(IsUtf8(DecodeUnicodeEscapes(text)), "decoding the escapes of UTF-8 text gave no UTF-8");
  const TSuggestAnswer answer = ParseSuggestAnswer(text);
  Check(answer.Ok == answer.Error.empty(), "a refused answer without a reason, or one with it");
  Check(answer.Ok || answer.Matches.empty(), "a refused answer with matches");
  Check(text.size() <= MaxSuggestAnswerBytes || !answer.Ok, "an answer past the limit is read");
  Check(answer.Matches.size() <= MaxSuggestMatches, "more matches than kept");
  for (size_t i = 0; i < answer.Matches.size(); ++i) {
    const TSuggestMatch& m = answer.Matches[i];
    Check(!m.Name.empty() && QuoteNameText(m.Name) == m.Name &&
              m.Name.find_first_of("<>\n\r") == std::string::npos,
          "a match's name is not clean");
    Check(m.Market == MarketOfStockNum(m.Code), "a match's market is not its code's");
    // A stored code of the watch list: what the code field makes of the same form.
    const std::string prefix = m.Code.substr(0, 2);
    const bool aShare = prefix == "sh" || prefix == "sz" || prefix == "bj";
    const TStockCodeInput form = ParseStockCode(aShare ? m.Code.substr(2) : m.Code);
    Check(form.Ok && (aShare ? prefix + form.Code : form.Code) == m.Code,
          "a match's code is no stored code form");
    for (size_t k = 0; k < i; ++k) Check(answer.Matches[k].Code != m.Code, "a code matched twice");
  }
  return 0;
}

int FuzzTencentFullAnswer(const uint8_t* data, size_t size) {
  const std::string text = RTDecodeLenient(Bytes(data, size), "GBK");
  auto list = MakeList({"sh600519", "sz002103", "bj430047", "hk00700", "hkHSI", "usAAPL",
                        "jj000001", "jj005827", "-jj161725"});
  list->FullQuotes = true;
  TStockAPI_TX::ParseAnswer(text, *list);
  if (list->LastErrorCode != E_None)
    Check(!AnyFilled(*list), "an answer refused as a whole filled an entry");
  for (const auto& item : list->StockList) {
    if (!item->GetResult) {
      Check(item->NavDate.empty() && item->Volume.empty(), "an unfilled entry carries figures");
      continue;
    }
    Check(text.find("v_" + TStockAPI_TX::RequestCode(item->StockNum, true) + "=") !=
              std::string::npos,
          "an entry was filled without a record of its own");
    Check(QuoteNameText(item->StockName) == item->StockName, "a filled name is not clean");
    // Every figure is a clean number or empty; nothing of a record can split a row.
    for (const std::string* f :
         {&item->CurPrice, &item->CurOver, &item->Volume, &item->Amount, &item->TurnoverRate,
          &item->Amplitude, &item->LimitUp, &item->LimitDown})
      Check(f->empty() || QuoteNumberText(*f) == *f, "a filled figure is not clean");
    const int limit = item->LimitState();
    Check(limit >= -1 && limit <= 1, "a limit state out of range");
    if (item->IsFund()) {
      // A fund's value is dated, positive and never carries the day's trading figures.
      const std::string& d = item->NavDate;
      Check(d.size() == 10 && d[4] == '-' && d[7] == '-', "a fund value without its date");
      Check(item->CurPrice != "--" && item->CurPrice.front() != '-' && item->Volume.empty() &&
                limit == 0,
            "a fund value that is no positive net value");
    } else {
      Check(item->NavDate.empty(), "a stock carries a net value's date");
      if (item->Market() != TMarket::AShare)
        Check(item->LimitUp.empty() && item->LimitDown.empty() && limit == 0,
              "a market without limits carries one");
    }
  }
  return 0;
}

const std::vector<TFuzzEntry>& FuzzEntries() {
  static const std::vector<TFuzzEntry> entries = {
      {"tencent_answer", FuzzTencentAnswer},
      {"tencent_full_answer", FuzzTencentFullAnswer},
      {"show_mode", FuzzShowMode},
      {"announcement", FuzzAnnouncement},
      {"xueqiu_answer", FuzzXueQiuAnswer},
      {"decipher", FuzzDecipher},
      {"remote_page", FuzzRemotePage},
      {"minute_answer", FuzzMinuteAnswer},
      {"money", FuzzMoney},
      {"suggest_answer", FuzzSuggestAnswer},
      {"kline_answer", FuzzKLineAnswer},
  };
  return entries;
}
