// Plain in-memory data sets: values, field definitions, a cursor over rows, locate, filter,
// append/edit/post, and the query data set that fills itself from a SELECT.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One database value: null, integer, real or text (UTF-8).
class TDBValue {
 public:
  TDBValue() = default;
  TDBValue(std::nullptr_t) {}
  TDBValue(int v) : FValue(static_cast<int64_t>(v)) {}
  TDBValue(int64_t v) : FValue(v) {}
  TDBValue(double v) : FValue(v) {}
  TDBValue(bool v) : FValue(static_cast<int64_t>(v ? 1 : 0)) {}
  TDBValue(const char* v) : FValue(std::string(v)) {}
  TDBValue(std::string v) : FValue(std::move(v)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(FValue); }
  bool IsInteger() const { return std::holds_alternative<int64_t>(FValue); }
  bool IsReal() const { return std::holds_alternative<double>(FValue); }
  bool IsText() const { return std::holds_alternative<std::string>(FValue); }

  // Null gives "", numbers their decimal form.
  std::string AsString() const;
  // Null and text that is not a whole number give 0; reals are truncated.
  int64_t AsInteger() const;
  // Null and text that is not a number give 0.
  double AsFloat() const;

  // The text when the value is text, else nullptr.
  const std::string* TextIf() const { return std::get_if<std::string>(&FValue); }

  bool operator==(const TDBValue& other) const = default;

 private:
  std::variant<std::monostate, int64_t, double, std::string> FValue;
};

using TDBRow = std::vector<TDBValue>;

enum class TFieldType { Unknown, Integer, Real, Text, Blob };

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::Unknown;
};

class TDataSet;

// A field of the data set's current row, by index.
class TField {
 public:
  TField(TDataSet* ds, size_t index) : FDataSet(ds), FIndex(index) {}
  const std::string& FieldName() const;
  size_t Index() const { return FIndex; }
  const TDBValue& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  std::string AsString() const { return Value().AsString(); }
  int64_t AsInteger() const { return Value().AsInteger(); }
  double AsFloat() const { return Value().AsFloat(); }
  // Only while the data set is appending or editing a row.
  void SetValue(const TDBValue& v) const;

 private:
  TDataSet* FDataSet;
  size_t FIndex;
};

enum class TDataSetState { Inactive, Browse, Insert, Edit };

// Rows with field definitions and a cursor. Errors raise std::runtime_error.
class TDataSet {
 public:
  using TRowFilter = std::function<bool(const TDataSet& ds, const TDBRow& row)>;
  using TDataSetNotify = std::function<void(TDataSet& ds)>;

  TDataSet() = default;
  virtual ~TDataSet() = default;
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  // Called after the cursor moved (open, first, next, prior, last, locate, post, delete).
  TDataSetNotify AfterScroll;
  // Stands for the controls attached to the data set: called on every change of cursor or
  // data while notifications are enabled, and once when they are enabled again.
  TDataSetNotify OnDataChange;
  // With Filtered on, only rows the filter accepts are visited.
  TRowFilter Filter;

  bool Active() const { return FState != TDataSetState::Inactive; }
  TDataSetState State() const { return FState; }
  virtual void Open();
  virtual void Close();

  // Field definitions; changing them is allowed while the data set is closed.
  const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }
  void AddFieldDef(const std::string& name, TFieldType type);
  void ClearFieldDefs();
  size_t FieldCount() const { return FFieldDefs.size(); }
  // The index of a field, names compared without regard to ASCII case.
  std::optional<size_t> FindField(const std::string& name) const;
  TField FieldByName(const std::string& name);  // raises when absent
  TField Fields(size_t index);                  // raises when out of range

  // Cursor (over the rows the filter lets through when Filtered is on).
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  bool IsEmpty() const;
  bool HasCurrentRow() const;
  size_t RecordCount() const;  // rows visible through the filter
  // Moves to the first row whose field equals value (as text); true when found. Without a
  // match the cursor stays where it was.
  bool Locate(const std::string& fieldName, const TDBValue& value, bool caseInsensitive);

  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool on);

  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();  // removes the current row

  void DisableControls() { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // All rows, filter ignored. For bulk readers.
  const std::vector<TDBRow>& Rows() const { return FRows; }

 protected:
  friend class TField;
  friend class TMemTable;
  // Replaces definitions and rows in one step and opens positioned on the first row.
  void Assign(std::vector<TFieldDef> defs, std::vector<TDBRow> rows);
  const TDBValue& CurrentValue(size_t index) const;
  void SetCurrentValue(size_t index, const TDBValue& v);
  void DoAfterScroll();
  void DataChanged();
  bool Accepts(size_t row) const;
  void CheckActive() const;
  void CheckBrowse();

  std::vector<TFieldDef> FFieldDefs;
  std::vector<TDBRow> FRows;
  TDBRow FEditBuffer;
  size_t FRecNo = 0;  // index into FRows of the current row
  bool FEof = true;
  bool FBof = true;
  bool FFiltered = false;
  int FDisableCount = 0;
  TDataSetState FState = TDataSetState::Inactive;
};

// A table held in memory: define fields, open, append rows, or take over another data set.
class TMemTable : public TDataSet {
 public:
  // Takes over the field definitions and all rows of the source in one step; the source
  // keeps its data. The table is open on its first row afterwards.
  void CopyDataSet(const TDataSet& source);
  // Same, moving the rows out of the source, which is closed afterwards.
  void TakeOver(TDataSet& source);
  // Empties the table, keeping field definitions.
  void EmptyDataSet();
};

class TDBConnection;

// A SELECT run on a connection; opening fetches every row.
class TQueryDataSet : public TDataSet {
 public:
  TDBConnection* Connection = nullptr;
  std::string SQL;
  std::vector<TDBValue> Params;  // bound in order of appearance of the markers

  void Open() override;  // raises what the database raises; stays closed then
};
