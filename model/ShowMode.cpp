#include "model/ShowMode.h"

std::string TShowMode::toJson() const {
  return TJsonUnit::ObjectToJson(*this);
}

TShowMode TShowMode::LoadByJson(const std::string& sJson) {
  return TJsonUnit::JsonToObject<TShowMode>(sJson);
}

TShowMode TShowMode::Default() {
  return LoadByJson(kDefaultJson);
}

void TShowMode::ApplyBounds() {
  if (FontSize < 10) FontSize = 10;
  if (FontSize > 30) FontSize = 30;
  if (AlphaBlendValue == 0) {
    AlphaBlendValue = 255;
  } else if (AlphaBlendValue < 10) {
    AlphaBlendValue = 10;
  }
  if (RefreshTime < 3) RefreshTime = 3;
  if (RefreshTime > 30) RefreshTime = 30;
  if (UpDownColor < 0 || UpDownColor > 2) UpDownColor = 0;
}

TShowMode TShowMode::FromStoredJson(const std::string& sJson) {
  TShowMode mode;
  try {
    mode = LoadByJson(sJson);
  } catch (const TJsonError&) {
    mode = Default();
  }
  mode.ApplyBounds();
  return mode;
}
