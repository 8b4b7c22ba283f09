// A fake Tencent quote service on 127.0.0.1 that knows a fixed set of codes and names.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "rt/RTEncoding.h"
#include "tests/support/FakeHttpServer.h"

// Answers "/q=s_sh600519,s_sz600519,s_r_hk00700,s_usAAPL,..." with the records of the codes
// it knows, in GBK and in each market's short layout (quotes/StockAPI_TX.h), and
// "v_pv_none_match" in the place of each code it does not know.
class TFakeTencent {
 public:
  TFakeTencent() : FServer([this](const FakeRequest& r) { return Answer(r); }) {
    const std::pair<const char*, const char*> known[] = {
        {"sh000001", "上证指数"}, {"sz399001", "深证成指"}, {"sh600519", "贵州茅台"},
        {"sh000016", "上证50"},   {"sz000016", "深康佳A"},  {"sh600000", "浦发银行"},
        {"sh600036", "招商银行"}, {"sh601318", "中国平安"}, {"sz000002", "万科A"},
        {"sz000858", "五粮液"},   {"sh601398", "工商银行"}, {"sz300750", "宁德时代"},
        {"sh688981", "中芯国际"}, {"hk00700", "腾讯控股"},  {"hkHSI", "恒生指数"},
        {"usAAPL", "苹果"},       {"usINX", "标普500"}};
    for (const auto& [code, name] : known) FNames[code] = name;
  }

  std::string BaseUrl() const { return FServer.BaseUrl(); }
  // Back to the normal answers after a test made the server misbehave.
  void Restore() {
    FServer.SetHandler([this](const FakeRequest& r) { return Answer(r); });
  }
  FakeHttpServer& Server() { return FServer; }
  std::string Name(const std::string& code) const { return FNames.at(code); }

 private:
  FakeResponse Answer(const FakeRequest& r) {
    std::string body;
    std::string codes = r.Target.substr(r.Target.find("/q=") + 3);
    size_t start = 0;
    while (start <= codes.size()) {
      size_t end = codes.find(',', start);
      std::string piece = codes.substr(start, end == std::string::npos ? end : end - start);
      const std::string asked = piece;
      if (piece.rfind("s_", 0) == 0) piece = piece.substr(2);
      if (piece.rfind("r_hk", 0) == 0) piece = piece.substr(2);
      auto it = FNames.find(piece);
      const std::string code = piece.substr(std::min<size_t>(2, piece.size()));
      if (it == FNames.end())
        body += "v_pv_none_match=\"1\";\n";
      else if (piece.rfind("hk", 0) == 0)
        body += "v_" + asked + "=\"100~" + it->second + "~" + code +
                "~478.800~-0.400~-0.08~16319939.0~7803757295.250~~43488.0714\";\n";
      else if (piece.rfind("us", 0) == 0)
        body += "v_" + asked + "=\"200~" + it->second + "~" +
                (code == "INX" ? ".INX" : code + ".OQ") +
                "~134.18~5.14~3.98~152470142~20266788153~22948.18280~\";\n";
      else
        body += "v_" + asked + "=\"1~" + it->second + "~" + code +
                "~10.50~0.12~1.15~48082~646834~~16808.60~GP-A~\";\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return FakeResponse::Text(RTEncodeLenient(body, "GBK"), "text/html; charset=GBK");
  }

  std::map<std::string, std::string> FNames;
  FakeHttpServer FServer;
};
