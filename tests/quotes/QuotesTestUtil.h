// Helpers shared by the quote tests: watch lists built from short descriptions, GBK bodies.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "quotes/StockInfo.h"
#include "rt/RTCore.h"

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

inline std::string Gbk(const std::string& utf8) {
  return RTToEncoding(utf8, "GBK");
}
