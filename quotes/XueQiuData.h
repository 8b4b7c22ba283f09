// The answer of the XueQiu quote service, e.g.
//   {"data":[{"symbol":"SH000001","current":3016.48,"percent":0.86,"chg":25.79,...}],
//    "error_code":0,"error_description":null}
// and "timestamp": the time of the latest quote in milliseconds since 1970 UTC, as a peer's
// recorded answer of the realtime service shows it ({"symbol":"SZ002418","current":2.68,
// "percent":0.75,"chg":0.02,"timestamp":1583719068000,...}: 09:57:48 of that trading day in
// Shenzhen).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "rt/JsonUnit.h"

class TXueQiuDataItem {
 public:
  std::string symbol;  // SH000001, 00700, HKHSI, AAPL, .INX (TStockAPI_XQ::Symbol)
  // null for a suspended security: no quote, not 0
  std::optional<double> current;
  std::optional<double> percent;
  std::optional<double> chg;
  std::optional<double> timestamp;  // milliseconds since 1970 UTC; exact in a double

  static constexpr auto JsonFields() {
    return std::make_tuple(JsonField("symbol", &TXueQiuDataItem::symbol),
                           JsonField("current", &TXueQiuDataItem::current),
                           JsonField("percent", &TXueQiuDataItem::percent),
                           JsonField("chg", &TXueQiuDataItem::chg),
                           JsonField("timestamp", &TXueQiuDataItem::timestamp));
  }
};

class TXueQiuData {
 public:
  int32_t error_code = 0;
  std::string error_description;
  std::vector<TXueQiuDataItem> data;  // absent or null: empty

  static constexpr auto JsonFields() {
    return std::make_tuple(JsonField("error_code", &TXueQiuData::error_code),
                           JsonField("error_description", &TXueQiuData::error_description),
                           JsonField("data", &TXueQiuData::data));
  }

  // Raises TJsonError when the text is not JSON or not an object of this shape.
  static std::unique_ptr<TXueQiuData> LoadByJson(const std::string& text) {
    return std::make_unique<TXueQiuData>(TJsonUnit::JsonToObject<TXueQiuData>(text));
  }
  std::string toJson() const { return TJsonUnit::ObjectToJson(*this); }
};
