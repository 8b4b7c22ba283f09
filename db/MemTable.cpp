#include "db/MemTable.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "db/DBConnection.h"
#include "rt/RTText.h"

// ---- TDBValue ----

std::string TDBValue::AsString() const {
  if (const auto* s = std::get_if<std::string>(&FValue)) return *s;
  if (const auto* i = std::get_if<int64_t>(&FValue)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&FValue)) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, res.ptr);
  }
  return "";
}

int64_t TDBValue::AsInteger() const {
  if (const auto* i = std::get_if<int64_t>(&FValue)) return *i;
  if (const auto* d = std::get_if<double>(&FValue)) {
    if (*d != *d || *d >= 9.2e18 || *d <= -9.2e18) return 0;
    return static_cast<int64_t>(*d);
  }
  if (const auto* s = std::get_if<std::string>(&FValue)) {
    int64_t v = 0;
    const char* b = s->data();
    const char* e = b + s->size();
    if (b != e && *b == '+') ++b;
    auto res = std::from_chars(b, e, v);
    if (res.ec == std::errc() && res.ptr == e && b != e) return v;
  }
  return 0;
}

double TDBValue::AsFloat() const {
  if (const auto* d = std::get_if<double>(&FValue)) return *d;
  if (const auto* i = std::get_if<int64_t>(&FValue)) return static_cast<double>(*i);
  if (const auto* s = std::get_if<std::string>(&FValue)) {
    double v = 0;
    auto res = std::from_chars(s->data(), s->data() + s->size(), v);
    if (res.ec == std::errc() && res.ptr == s->data() + s->size() && !s->empty()) return v;
  }
  return 0;
}

// ---- TField ----

const std::string& TField::FieldName() const {
  return FDataSet->FFieldDefs[FIndex].Name;
}

const TDBValue& TField::Value() const {
  return FDataSet->CurrentValue(FIndex);
}

void TField::SetValue(const TDBValue& v) const {
  FDataSet->SetCurrentValue(FIndex, v);
}

// ---- TDataSet ----

namespace {
const TDBValue kNullValue;

bool ValueMatches(const TDBValue& stored, const TDBValue& wanted, const std::string& wantedText,
                  bool caseInsensitive) {
  if (wanted.IsNull() || stored.IsNull()) return wanted.IsNull() && stored.IsNull();
  if (const std::string* s = stored.TextIf())  // no copy of stored text
    return caseInsensitive ? SameTextAscii(*s, wantedText) : *s == wantedText;
  std::string s = stored.AsString();
  return caseInsensitive ? SameTextAscii(s, wantedText) : s == wantedText;
}
}  // namespace

void TDataSet::Open() {
  if (Active()) return;
  FState = TDataSetState::Browse;
  First();
}

void TDataSet::Close() {
  FState = TDataSetState::Inactive;
  FRows.clear();
  FEditBuffer.clear();
  FRecNo = 0;
  FEof = FBof = true;
}

void TDataSet::AddFieldDef(const std::string& name, TFieldType type) {
  if (Active()) throw std::runtime_error("Cannot change the fields of an open data set");
  FFieldDefs.push_back({name, type});
}

void TDataSet::ClearFieldDefs() {
  if (Active()) throw std::runtime_error("Cannot change the fields of an open data set");
  FFieldDefs.clear();
}

std::optional<size_t> TDataSet::FindField(const std::string& name) const {
  for (size_t i = 0; i < FFieldDefs.size(); ++i)
    if (SameTextAscii(FFieldDefs[i].Name, name)) return i;
  return std::nullopt;
}

TField TDataSet::FieldByName(const std::string& name) {
  auto idx = FindField(name);
  if (!idx) throw std::runtime_error("Field '" + name + "' not found");
  return TField(this, *idx);
}

TField TDataSet::Fields(size_t index) {
  if (index >= FFieldDefs.size())
    throw std::runtime_error("Field index " + std::to_string(index) + " out of range");
  return TField(this, index);
}

bool TDataSet::Accepts(size_t row) const {
  return !FFiltered || !Filter || Filter(*this, FRows[row]);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw std::runtime_error("Cannot perform this operation on a closed data set");
}

void TDataSet::CheckBrowse() {
  CheckActive();
  if (FState == TDataSetState::Insert || FState == TDataSetState::Edit) Post();
}

void TDataSet::DataChanged() {
  if (FDisableCount == 0 && OnDataChange) OnDataChange(*this);
}

void TDataSet::DoAfterScroll() {
  if (AfterScroll) AfterScroll(*this);
  DataChanged();
}

void TDataSet::First() {
  CheckBrowse();
  FBof = FEof = true;
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (Accepts(i)) {
      FRecNo = i;
      FEof = false;
      break;
    }
  }
  DoAfterScroll();
}

void TDataSet::Next() {
  CheckBrowse();
  if (FEof) return;
  for (size_t i = FRecNo + 1; i < FRows.size(); ++i) {
    if (Accepts(i)) {
      FRecNo = i;
      FBof = false;
      DoAfterScroll();
      return;
    }
  }
  FEof = true;
}

void TDataSet::Prior() {
  CheckBrowse();
  if (FBof) return;
  for (size_t i = FRecNo; i-- > 0;) {
    if (Accepts(i)) {
      FRecNo = i;
      FEof = false;
      DoAfterScroll();
      return;
    }
  }
  FBof = true;
}

void TDataSet::Last() {
  CheckBrowse();
  FBof = FEof = true;
  for (size_t i = FRows.size(); i-- > 0;) {
    if (Accepts(i)) {
      FRecNo = i;
      // As after reading past the last row: the cursor is on the last row and at the end.
      FBof = false;
      break;
    }
  }
  DoAfterScroll();
}

bool TDataSet::IsEmpty() const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (Accepts(i)) return false;
  return true;
}

size_t TDataSet::RecordCount() const {
  size_t n = 0;
  for (size_t i = 0; i < FRows.size(); ++i)
    if (Accepts(i)) ++n;
  return n;
}

bool TDataSet::Locate(const std::string& fieldName, const TDBValue& value, bool caseInsensitive) {
  CheckBrowse();
  auto idx = FindField(fieldName);
  if (!idx) throw std::runtime_error("Field '" + fieldName + "' not found");
  const std::string wantedText = value.AsString();
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (!Accepts(i) || !ValueMatches(FRows[i][*idx], value, wantedText, caseInsensitive)) continue;
    FRecNo = i;
    FEof = FBof = false;
    DoAfterScroll();
    return true;
  }
  return false;
}

void TDataSet::SetFiltered(bool on) {
  if (FFiltered == on) return;
  FFiltered = on;
  if (Active()) First();
}

bool TDataSet::HasCurrentRow() const {
  return Active() && FRecNo < FRows.size() && !(FEof && FBof) && Accepts(FRecNo);
}

const TDBValue& TDataSet::CurrentValue(size_t index) const {
  if (FState == TDataSetState::Insert || FState == TDataSetState::Edit)
    return index < FEditBuffer.size() ? FEditBuffer[index] : kNullValue;
  if (!HasCurrentRow() || index >= FRows[FRecNo].size()) return kNullValue;
  return FRows[FRecNo][index];
}

void TDataSet::SetCurrentValue(size_t index, const TDBValue& v) {
  if (FState != TDataSetState::Insert && FState != TDataSetState::Edit)
    throw std::runtime_error("Data set not in edit or insert mode");
  FEditBuffer[index] = v;
}

void TDataSet::Append() {
  CheckBrowse();
  FEditBuffer.assign(FFieldDefs.size(), TDBValue());
  FState = TDataSetState::Insert;
}

void TDataSet::Edit() {
  CheckBrowse();
  if (!HasCurrentRow()) throw std::runtime_error("Cannot edit: the data set is empty");
  FEditBuffer = FRows[FRecNo];
  FEditBuffer.resize(FFieldDefs.size());
  FState = TDataSetState::Edit;
}

void TDataSet::Post() {
  if (FState == TDataSetState::Insert) {
    FRows.push_back(std::move(FEditBuffer));
    FRecNo = FRows.size() - 1;
    FEof = FBof = false;
  } else if (FState == TDataSetState::Edit) {
    FRows[FRecNo] = std::move(FEditBuffer);
  } else {
    return;
  }
  FEditBuffer.clear();
  FState = TDataSetState::Browse;
  DataChanged();
}

void TDataSet::Cancel() {
  if (FState != TDataSetState::Insert && FState != TDataSetState::Edit) return;
  FEditBuffer.clear();
  FState = TDataSetState::Browse;
  DataChanged();
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == TDataSetState::Insert) {
    Cancel();
    return;
  }
  CheckBrowse();
  if (!HasCurrentRow()) throw std::runtime_error("Cannot delete: the data set is empty");
  FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(FRecNo));
  // The cursor goes to the row that followed, else to the one before.
  for (size_t i = FRecNo; i < FRows.size(); ++i) {
    if (Accepts(i)) {
      FRecNo = i;
      FEof = FBof = false;
      DoAfterScroll();
      return;
    }
  }
  for (size_t i = FRecNo; i-- > 0;) {
    if (Accepts(i)) {
      FRecNo = i;
      FBof = false;
      FEof = true;
      DoAfterScroll();
      return;
    }
  }
  FRecNo = 0;
  FEof = FBof = true;
  DoAfterScroll();
}

void TDataSet::EnableControls() {
  if (FDisableCount > 0 && --FDisableCount == 0) DataChanged();
}

void TDataSet::Assign(std::vector<TFieldDef> defs, std::vector<TDBRow> rows) {
  FFieldDefs = std::move(defs);
  FRows = std::move(rows);
  FEditBuffer.clear();
  FState = TDataSetState::Browse;
  First();
}

// ---- TMemTable ----

void TMemTable::CopyDataSet(const TDataSet& source) {
  Assign(source.FFieldDefs, source.FRows);
}

void TMemTable::TakeOver(TDataSet& source) {
  std::vector<TDBRow> rows = std::move(source.FRows);
  std::vector<TFieldDef> defs = source.FFieldDefs;
  source.Close();
  Assign(std::move(defs), std::move(rows));
}

void TMemTable::EmptyDataSet() {
  CheckActive();
  Cancel();
  FRows.clear();
  First();
}

// ---- TQueryDataSet ----

void TQueryDataSet::Open() {
  if (Active()) return;
  if (Connection == nullptr) throw std::runtime_error("Query has no connection");
  TQueryResult result = Connection->Query(SQL, Params);
  Assign(std::move(result.Fields), std::move(result.Rows));
}
