// The display settings of the quote window and their stored JSON form.
#pragma once
#include <cstdint>
#include <string>
#include <tuple>

#include "model/AppSettings.h"  // the stored names (kShowModeKey)
#include "rt/JsonUnit.h"

class TShowMode {
 public:
  // A new record is all zero, as the JSON reading expects; Default() gives the default one.
  // The five switches: 1 shows the column (or the header line), any other value hides it.
  int32_t ShowCode = 0;
  int32_t ShowName = 0;
  int32_t ShowPrice = 0;
  int32_t ShowZF = 0;
  int32_t ShowHead = 0;
  uint8_t FontSize = 0;         // point size of the column text, 10..30 after loading
  uint8_t AlphaBlendValue = 0;  // window opacity, 255 fully opaque; 10..255 after loading
  uint8_t RefreshTime = 0;      // seconds between quote refreshes, 3..30 after loading
  // Colours of price and change by the sign of the change: 0 none, 1 red for a rise and
  // green for a fall, 2 green for a rise and red for a fall (TUpDownColor). Stored texts
  // without the member load 0; other values become 0 after loading.
  int32_t UpDownColor = 0;
  // The change amount and the holding's columns (quantity, today's gain, total gain, rate):
  // 1 shows the column; stored texts without the members load 0, hidden.
  int32_t ShowChange = 0;
  int32_t ShowQuantity = 0;
  int32_t ShowTodayGain = 0;
  int32_t ShowTotalGain = 0;
  int32_t ShowGainRate = 0;
  // 1 shows every quantity and money figure as "****" (window, tooltip, --print).
  int32_t HideMoney = 0;
  // 1 shows the column "盘前/盘后": a US row's extended-hours price and change while New York
  // is in its pre-market or after-hours session; stored texts without the member load 0.
  int32_t ShowExtended = 0;
  // The day's trading figures of each row (成交量, 成交额, 换手率, 振幅): 1 shows the column;
  // stored texts without the members load 0, hidden. While one shows, the refresh asks for
  // the full quote records (AnyDayFigureShown).
  int32_t ShowVolume = 0;
  int32_t ShowAmount = 0;
  int32_t ShowTurnover = 0;
  int32_t ShowAmplitude = 0;

  // The stored text used when the key is absent (or its text cannot be read).
  static constexpr const char* kDefaultJson =
      "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":1,"
      "\"FontSize\":15,\"AlphaBlendValue\":255,\"RefreshTime\":10,\"UpDownColor\":0,"
      "\"ShowChange\":0,\"ShowQuantity\":0,\"ShowTodayGain\":0,\"ShowTotalGain\":0,"
      "\"ShowGainRate\":0,\"HideMoney\":0,\"ShowExtended\":0,\"ShowVolume\":0,"
      "\"ShowAmount\":0,\"ShowTurnover\":0,\"ShowAmplitude\":0}";

  // The record of kDefaultJson: every column and the header shown, font 15, opaque, 10 s.
  static TShowMode Default();

  // Compact JSON of every field, in declared order.
  std::string toJson() const;
  // A record filled from JSON text: missing keys leave their field at 0, keys match without
  // regard to ASCII case, unknown keys are skipped. Raises TJsonError for text that is not
  // valid JSON or a member of the wrong type.
  static TShowMode LoadByJson(const std::string& sJson);

  // Brings the loaded values into range: FontSize 10..30, AlphaBlendValue 0 -> 255 and
  // 1..9 -> 10, RefreshTime 3..30, UpDownColor outside 0..2 -> 0.
  void ApplyBounds();

  // The record a stored text gives: LoadByJson and ApplyBounds; a text that cannot be read
  // gives the default record.
  static TShowMode FromStoredJson(const std::string& sJson);

  // Whether a column of the day's trading figures is shown (and with it an A-share's limit
  // mark): the refresh then asks for the full quote records.
  bool AnyDayFigureShown() const {
    return ShowVolume == 1 || ShowAmount == 1 || ShowTurnover == 1 || ShowAmplitude == 1;
  }

  static constexpr auto JsonFields() {
    return std::make_tuple(
        JsonField("ShowCode", &TShowMode::ShowCode), JsonField("ShowName", &TShowMode::ShowName),
        JsonField("ShowPrice", &TShowMode::ShowPrice), JsonField("ShowZF", &TShowMode::ShowZF),
        JsonField("ShowHead", &TShowMode::ShowHead), JsonField("FontSize", &TShowMode::FontSize),
        JsonField("AlphaBlendValue", &TShowMode::AlphaBlendValue),
        JsonField("RefreshTime", &TShowMode::RefreshTime),
        JsonField("UpDownColor", &TShowMode::UpDownColor),
        JsonField("ShowChange", &TShowMode::ShowChange),
        JsonField("ShowQuantity", &TShowMode::ShowQuantity),
        JsonField("ShowTodayGain", &TShowMode::ShowTodayGain),
        JsonField("ShowTotalGain", &TShowMode::ShowTotalGain),
        JsonField("ShowGainRate", &TShowMode::ShowGainRate),
        JsonField("HideMoney", &TShowMode::HideMoney),
        JsonField("ShowExtended", &TShowMode::ShowExtended),
        JsonField("ShowVolume", &TShowMode::ShowVolume),
        JsonField("ShowAmount", &TShowMode::ShowAmount),
        JsonField("ShowTurnover", &TShowMode::ShowTurnover),
        JsonField("ShowAmplitude", &TShowMode::ShowAmplitude));
  }
};
