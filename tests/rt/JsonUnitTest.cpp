#include "rt/JsonUnit.h"

#include <gtest/gtest.h>

namespace {

struct TItem {
  std::string Code;
  double Price = 0;
  static constexpr auto JsonFields() {
    return std::make_tuple(JsonField("Code", &TItem::Code), JsonField("Price", &TItem::Price));
  }
};

struct TSample {
  int32_t ShowCode = 1;
  uint8_t FontSize = 15;
  std::string FontName = "微软雅黑";
  double Opacity = 0.5;
  bool Head = false;
  std::optional<double> Change;
  std::vector<TItem> Items;
  static constexpr auto JsonFields() {
    return std::make_tuple(
        JsonField("ShowCode", &TSample::ShowCode), JsonField("FontSize", &TSample::FontSize),
        JsonField("FontName", &TSample::FontName), JsonField("Opacity", &TSample::Opacity),
        JsonField("Head", &TSample::Head), JsonField("Change", &TSample::Change),
        JsonField("Items", &TSample::Items));
  }
};

TEST(JsonUnit, WritesCompactInDeclaredOrder) {
  TSample s;
  s.Items = {{"600000", 7.5}, {"000001", 11}};
  EXPECT_EQ(TJsonUnit::ObjectToJson(s),
            "{\"ShowCode\":1,\"FontSize\":15,\"FontName\":\"微软雅黑\",\"Opacity\":0.5,"
            "\"Head\":false,\"Change\":null,\"Items\":[{\"Code\":\"600000\",\"Price\":7.5},"
            "{\"Code\":\"000001\",\"Price\":11.0}]}");
  s.Change = -1.25;
  s.Items.clear();
  EXPECT_NE(TJsonUnit::ObjectToJson(s).find("\"Change\":-1.25,\"Items\":[]"), std::string::npos);
}

TEST(JsonUnit, ReadsKeysWithoutCaseSkipsUnknownKeepsDefaults) {
  TSample s = TJsonUnit::JsonToObject<TSample>(
      R"({ "showcode": 0, "FONTSIZE": 20, "Extra": {"x": [1, 2]}, "items": [{"code": "600519",
          "PRICE": 1688.5, "more": 1}], "change": null })");
  EXPECT_EQ(s.ShowCode, 0);
  EXPECT_EQ(s.FontSize, 20);
  EXPECT_EQ(s.FontName, "微软雅黑");  // missing: stays as constructed
  EXPECT_EQ(s.Opacity, 0.5);
  EXPECT_FALSE(s.Change.has_value());
  ASSERT_EQ(s.Items.size(), 1u);
  EXPECT_EQ(s.Items[0].Code, "600519");
  EXPECT_EQ(s.Items[0].Price, 1688.5);
  EXPECT_EQ(TJsonUnit::JsonToObject<TSample>(R"({"Change": 2.5})").Change, 2.5);
}

TEST(JsonUnit, RoundTrips) {
  TSample s;
  s.ShowCode = -7;
  s.FontName = "a\"b\\c\n";
  s.Head = true;
  s.Change = 0.125;
  s.Items = {{"x", 1.5}};
  std::string text = TJsonUnit::ObjectToJson(s);
  EXPECT_EQ(TJsonUnit::ObjectToJson(TJsonUnit::JsonToObject<TSample>(text)), text);
}

TEST(JsonUnit, RejectsInvalidTextAndMismatchedValues) {
  for (const char* bad : {"", "{", "{\"ShowCode\":}", "not json", "{\"a\":1,}"})
    EXPECT_THROW(TJsonUnit::JsonToObject<TSample>(bad), TJsonError) << bad;
  for (const char* mismatch : {"[]", "{\"ShowCode\":\"1\"}", "{\"Items\":{}}", "{\"Head\":1}"})
    EXPECT_THROW(TJsonUnit::JsonToObject<TSample>(mismatch), TJsonError) << mismatch;
}

}  // namespace

// Nesting beyond MaxDepth is refused before the JSON library reads the text: 50,000 levels
// used to exhaust the stack in the library's recursive copy. Brackets inside strings do not
// count.
TEST(JsonUnit, RefusesNestingDeeperThanTheLimit) {
  const auto nested = [](int levels, const std::string& inner = "") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
  };
  const int max = TJsonUnit::MaxDepth;
  struct TCase {
    std::string Name, Text;
    bool Accepted;
  };
  const TCase cases[] = {
      {"skipped member at the limit", "{\"x\":" + nested(max - 1) + ",\"Code\":\"a\"}", true},
      {"skipped member one deeper", "{\"x\":" + nested(max) + ",\"Code\":\"a\"}", false},
      {"objects one deeper", "{\"x\":" + std::string(max, '{') + std::string(max, '}') + "}",
       false},
      {"50,000 levels", "{\"Items\":[" + nested(50000) + "]}", false},
      {"60,000 levels before the keys", "{\"x\":" + nested(60000) + ",\"Code\":\"a\"}", false},
      {"brackets inside strings", "{\"Code\":\"" + nested(5000) + "\\\"[[\"}", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Accepted) {
      EXPECT_EQ(TJsonUnit::JsonToObject<TItem>(c.Text).Code.substr(0, 1),
                c.Name == "brackets inside strings" ? "[" : "a");
    } else {
      try {
        TJsonUnit::JsonToObject<TItem>(c.Text);
        ADD_FAILURE() << "accepted";
      } catch (const TJsonError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64"), std::string::npos);
      }
    }
  }
}
