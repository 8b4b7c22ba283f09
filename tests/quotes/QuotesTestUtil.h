// Helpers shared by the quote tests: watch lists built from short descriptions, GBK bodies.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "quotes/StockInfo.h"
#include "rt/RTCore.h"
#include "rt/RTEncoding.h"

// "sh000001" is a visible entry, "-sh000001" a hidden one.
inline std::unique_ptr<TShowStockList> MakeList(const std::vector<std::string>& codes) {
  auto list = std::make_unique<TShowStockList>();
  for (const std::string& c : codes) {
    auto item = std::make_unique<TStockInfo>();
    item->bVisible = c[0] != '-';
    item->StockNum = item->bVisible ? c : c.substr(1);
    list->StockList.push_back(std::move(item));
  }
  return list;
}

// The StockNum of every entry with GetResult set, in list order.
inline std::vector<std::string> Filled(const TShowStockList& list) {
  std::vector<std::string> out;
  for (const auto& item : list.StockList)
    if (item->GetResult) out.push_back(item->StockNum);
  return out;
}

// One record as the Tencent service sends it.
inline std::string TxRecord(const std::string& stockNum, const std::string& name,
                            const std::string& price, const std::string& change) {
  return "v_s_" + stockNum + "=\"1~" + name + "~" + stockNum.substr(stockNum.size() - 6) + "~" +
         price + "~-1.84~" + change + "~48082~646834~~16808.60~GP-A~\";\n";
}

// Hong Kong and US short records, in the layouts of the service as peers' published parsers
// and fixtures show them (quotes/StockAPI_TX.cpp names them field by field):
//   v_s_r_hk00700="100~腾讯控股~00700~478.800~-0.400~-0.08~16319939.0~7803757295.250~~43488.0714";
//   v_s_r_hkHSI="100~恒生指数~HSI~21999.62~80.00~0.36~3786222.9447~3786222.94~~0~";
//   v_s_usAAPL="200~苹果~AAPL.OQ~134.18~5.14~3.98~152470142~20266788153~22948.18280~";
//   v_s_usINX="200~标普500~.INX~7744.06~25.12~0.33~3428090891~26547341545357~~";
// code: field 2 as the service writes it (00700, HSI, AAPL.OQ, .INX, BRK.B.N).
inline std::string HkRecord(const std::string& stockNum, const std::string& name,
                            const std::string& code, const std::string& price,
                            const std::string& change, const std::string& volume = "16319939.0") {
  return "v_s_r_" + stockNum + "=\"100~" + name + "~" + code + "~" + price + "~-0.400~" + change +
         "~" + volume + "~7803757295.250~~43488.0714\";\n";
}
inline std::string UsRecord(const std::string& stockNum, const std::string& name,
                            const std::string& code, const std::string& price,
                            const std::string& change, const std::string& volume = "152470142") {
  return "v_s_" + stockNum + "=\"200~" + name + "~" + code + "~" + price + "~5.14~" + change + "~" +
         volume + "~20266788153~22948.18280~\";\n";
}

inline std::string Gbk(const std::string& utf8) {
  return RTEncodeLenient(utf8, "GBK");
}
