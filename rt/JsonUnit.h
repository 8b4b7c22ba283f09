// Mapping between JSON text and plain classes, field by field.
//
// A mapped class lists its fields once, in declared order:
//
//   struct TShowMode {
//     int32_t ShowCode = 1;
//     uint8_t FontSize = 15;
//     static constexpr auto JsonFields() {
//       return std::make_tuple(JsonField("ShowCode", &TShowMode::ShowCode),
//                              JsonField("FontSize", &TShowMode::FontSize));
//     }
//   };
//
// ObjectToJson writes every listed field in that order, compact. JsonToObject starts from a
// default-constructed instance, matches keys without regard to ASCII case, skips members
// that match no field and leaves missing ones at their defaults. Text that is not valid
// JSON, nests arrays and objects deeper than TJsonUnit::MaxDepth, or has a member whose
// value does not fit its field, raises TJsonError.
//
// Field types: integers (JSON integers), double (JSON number), bool, std::string,
// std::optional<double> (null <-> empty), std::vector<T> of a mapped class or of the above.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

class TJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class C, class M>
struct TJsonFieldDef {
  const char* Name;
  M C::*Member;
};

template <class C, class M>
constexpr TJsonFieldDef<C, M> JsonField(const char* name, M C::*member) {
  return {name, member};
}

namespace json_detail {
using Json = nlohmann::ordered_json;

template <class T, class = void>
struct IsMapped : std::false_type {};
template <class T>
struct IsMapped<T, std::void_t<decltype(T::JsonFields())>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

bool EqualsNoCase(const std::string& a, const char* b);

template <class T>
Json ToJson(const T& v);
template <class T>
void FromJson(const Json& j, T& v, const char* name);

template <class T>
Json ToJson(const T& v) {
  if constexpr (IsMapped<T>::value) {
    Json o = Json::object();
    std::apply([&](auto... f) { ((o[f.Name] = ToJson(v.*(f.Member))), ...); }, T::JsonFields());
    return o;
  } else if constexpr (IsVector<T>::value) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(ToJson(e));
    return a;
  } else if constexpr (IsOptional<T>::value) {
    return v ? Json(*v) : Json(nullptr);
  } else {
    return Json(v);
  }
}

[[noreturn]] void Mismatch(const char* name);

template <class T>
void FromJson(const Json& j, T& v, const char* name) {
  if constexpr (IsMapped<T>::value) {
    if (!j.is_object()) Mismatch(name);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      std::apply(
          [&](auto... f) {
            bool done = false;
            ((!done && EqualsNoCase(key, f.Name)
                  ? (FromJson(it.value(), v.*(f.Member), f.Name), done = true)
                  : false),
             ...);
          },
          T::JsonFields());
    }
  } else if constexpr (IsVector<T>::value) {
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (!j.is_array()) Mismatch(name);
    v.clear();
    for (const auto& e : j) {
      typename T::value_type item{};
      FromJson(e, item, name);
      v.push_back(std::move(item));
    }
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    typename T::value_type inner{};
    FromJson(j, inner, name);
    v = inner;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_null()) {
      v.clear();
      return;
    }
    if (!j.is_string()) Mismatch(name);
    v = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) Mismatch(name);
    v = j.get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_null()) return;
    if (!j.is_number()) Mismatch(name);
    v = j.get<T>();
  } else if constexpr (std::is_integral_v<T>) {
    if (j.is_null()) return;
    if (j.is_number_integer()) {
      // Integers are taken modulo the field's width, as a narrowing store would.
      v = static_cast<T>(j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>())
                                                : j.get<int64_t>());
    } else {
      Mismatch(name);
    }
  } else {
    static_assert(sizeof(T) == 0, "unsupported JSON field type");
  }
}
}  // namespace json_detail

class TJsonUnit {
 public:
  // The deepest nesting of arrays and objects read. Every JSON text the program reads comes
  // from outside (a quote service, the remote-info page, the store), and the JSON library
  // copies nested values recursively: tens of thousands of levels exhaust the stack. Real
  // texts nest three or four levels.
  static constexpr int MaxDepth = 64;

  // The JSON value of text. Raises TJsonError when the text is not valid JSON or nests
  // deeper than MaxDepth (checked before the library sees the text).
  static json_detail::Json Parse(const std::string& text);

  template <class T>
  static T JsonToObject(const std::string& text) {
    const json_detail::Json j = Parse(text);
    T obj{};
    json_detail::FromJson(j, obj, "");
    return obj;
  }

  template <class T>
  static std::string ObjectToJson(const T& obj) {
    return json_detail::ToJson(obj).dump(-1, ' ', false,
                                         json_detail::Json::error_handler_t::replace);
  }
};
