// The settings dialog's page "自选设置": the watch list group by group (add by A-share, Hong
// Kong or US code, tick which entries show, delete, reorder, alias, price alert, holding), the
// group selector with new, rename and delete, moving an entry into another group, import and
// export. Changes go into the application context and the store; the host shows them.
#pragma once
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "db/StockListTable.h"
#include "model/WatchListChanges.h"
#include "ui/SysConfigPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TCodeSuggestList;
class TStockListBox;
class TGlobal;
class TStockInfo;
class TShowStockList;
class TCodeLookup;
class TUiThreadPost;

// The caption of a watch-list row: the clean name, the clean alias in brackets when set, and
// kAlertRowMark when the entry carries a price alert.
inline constexpr char kAlertRowMark[] = " ⚑";
QString RowCaption(const TStockInfo& item, bool hasAlert);

class TSysConfigWatchListPage : public QWidget {
  Q_OBJECT
 public:
  // The page follows the changes of the list made elsewhere (the quote window's menu, a
  // reload) through the store's notices, as the quote window follows the page's.
  explicit TSysConfigWatchListPage(TGlobal& global, QWidget* parent = nullptr);
  ~TSysConfigWatchListPage() override;

  // Fills the list from the context (loading the groups when no window did).
  void Load();

  QLineEdit* CodeEdit() const { return edtCode; }
  QLabel* CodeHint() const { return lblCodeHint; }
  TStockListBox* StockListBox() const { return scGPListBox1; }
  QPushButton* SortButton() const { return btnSort; }
  QPushButton* DeleteButton() const { return btnDel; }
  QLabel* LimitLabel() const { return lblLimit; }
  QComboBox* GroupBox() const { return cmbGroup; }
  QPushButton* GroupDeleteButton() const { return btnGroupDelete; }
  QMenu* MoveMenu() const { return FMoveMenu; }
  // The group whose entries the list shows.
  int64_t SelectedGroup() const { return FSelectedGroup; }
  QMenu* PopupMenu() const { return PopupMenu1; }
  // Whether the answer of a code lookup is awaited (the lookup runs off this thread).
  bool CodeLookupBusy() const;
  // The matches of a name typed into the code field, and whether they are awaited.
  TCodeSuggestList* SuggestList() const { return FSuggestList; }
  bool SuggestBusy() const;
  // How long the field waits after the last change before it asks for the matches of a name.
  static constexpr int kSuggestPauseMs = 300;

  // Handlers.
  // The code field changed (OnEnter false) or the user pressed Enter in it (true). Six digits
  // are looked up as soon as they are typed; the other forms (a prefix of a longer code is
  // a code too: AA of AAPL, 00070 of 000700) only on Enter.
  void edtCodeChange(bool OnEnter = false);
  // The code lookup's answer: its entries join the selected group, or its error is shown.
  void AddFoundCodes(const TShowStockList& found);
  // A match chosen in the list under the field: its code is looked up as a typed code is, and
  // only that code is added.
  void ChooseSuggestion(const QString& code);
  void btnDelClick();
  void btnSortClick();
  void scGPListBox1ItemCheckClick(int row);
  void scGPListBox1MouseDown(Qt::MouseButton button, const QPoint& globalPos);
  // "别名": asks for the selected entry's alias in the alias box, then SetAlias.
  void N3Click();
  // Sets (or with an empty text clears) the alias of a row's entry: trimmed, at most
  // TFrm_Alias::kMaxAliasLength characters (a longer one is refused with a message), stored
  // and shown at once.
  void SetAlias(int row, const QString& alias);
  void N1Click() { btnDelClick(); }
  void N2Click() { btnSortClick(); }
  // The group handlers, each taking what its button asks the user for. A refused change is
  // shown in the error box and changes nothing.
  void SelectGroup(int64_t groupId);
  void NewGroup(const QString& name);
  void RenameGroup(const QString& name);
  // Deletes the selected group; one that holds entries is deleted only when confirm says so
  // (the button asks); the last group is refused.
  void DeleteGroup(bool confirmed);
  // Moves the selected entry into the group.
  void MoveSelectedTo(int64_t groupId);
  // 导入…, 导出… with the file chosen; the outcome is shown in a message box.
  void ImportFile(const QString& path);
  void ExportFile(const QString& path);

 private:
  // Guarded (ui/SysConfigPage.h) for a handler that changes the list: the rows are the
  // handler's to set meanwhile (the store's notices of its changes do not fill them again),
  // and a change refused because the store changed meanwhile (the list was read again) shows
  // the list as read.
  template <typename F>
  void GuardedChange(F&& step) {
    Guarded([&] {
      const TOwnChange own(FOwnChanges);
      try {
        step();
      } catch (const EWatchListChanged&) {
        FillGroupBox();
        throw;
      }
    });
  }
  struct TOwnChange {
    explicit TOwnChange(int& count) : Count(count) { ++Count; }
    ~TOwnChange() { --Count; }
    TOwnChange(const TOwnChange&) = delete;
    TOwnChange& operator=(const TOwnChange&) = delete;
    int& Count;
  };
  // A change of the list made elsewhere: the group selector and the rows show the list as it
  // now is, the selected entry still selected.
  void FollowWatchList(TWatchListChanges changes);
  QWidget* CreateGroupBar();
  void CreatePopupMenu();
  // Stores the watch list (the store's notice has the window show it).
  void SaveWatchList();
  // Fills the group selector and the list with the selected group's entries.
  void FillGroupBox();
  void FillStockRows();
  void FillMoveMenu();
  // The pause after typing a name ran out: ask for its matches; and their answer.
  void StartSuggest();
  void ShowSuggestions(const TShowStockList& matches);
  const std::shared_ptr<TUiThreadPost>& Post();

  TGlobal& FGlobal;
  int FOwnChanges = 0;  // handlers changing the list now (GuardedChange)
  TWatchListSubscription FWatchListSubscription;

  QLineEdit* edtCode = nullptr;
  QLabel* lblCodeHint = nullptr;
  TStockListBox* scGPListBox1 = nullptr;
  QPushButton* btnSort = nullptr;
  QPushButton* btnDel = nullptr;
  QLabel* lblLimit = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QComboBox* cmbGroup = nullptr;
  QPushButton* btnGroupNew = nullptr;
  QPushButton* btnGroupRename = nullptr;
  QPushButton* btnGroupDelete = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnExport = nullptr;
  QMenu* FMoveMenu = nullptr;
  int64_t FSelectedGroup = 0;
  std::shared_ptr<TUiThreadPost> FPost;      // the code lookup's answers come back through it
  std::unique_ptr<TCodeLookup> FCodeLookup;  // made at the first lookup
  TCodeSuggestList* FSuggestList = nullptr;
  QTimer* FSuggestPause = nullptr;
  std::unique_ptr<TCodeLookup> FSuggestLookup;  // the matches of a name; made at the first
};
