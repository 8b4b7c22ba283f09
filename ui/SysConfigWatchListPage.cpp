/*
 * Lets the user edit the watch list one group at a time and keeps the rows, the list in TGlobal
 * and the store in step. Typed text goes through edtCodeChange to a code lookup or, after a pause,
 * to name suggestions; a chosen suggestion is looked up too, and both ways end in AddFoundCodes.
 * Edits of entries and groups run in GuardedChange, whose counter keeps FollowWatchList from
 * refilling the rows meanwhile. Rows carry the stock code as their detail, by which handlers find
 * the entry. Load has to run before the rows are used, as it provides the groups.
 */
#include "ui/SysConfigWatchListPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "db/StockListTable.h"
#include "model/CodeLookup.h"
#include "model/Global.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/WatchGroups.h"
#include "model/WatchListStore.h"
#include "quotes/CurStockAPI.h"
#include "quotes/QuoteText.h"
#include "quotes/StockCode.h"
#include "quotes/StockInfo.h"
#include "quotes/StockSuggest.h"
#include "rt/RTCore.h"
#include "ui/CodeSuggestList.h"
#include "ui/FrmAlias.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "ui/FrmSortStock.h"
#include "ui/StockListBox.h"
#include "ui/SysConfigPage.h"
#include "ui/UiFonts.h"
#include "ui/UiThreadPost.h"

QString RowCaption(const TStockInfo& item, bool hasAlert) {
  QString caption = Q(QuoteNameText(item.StockName));
  if (!item.StockCustomName.empty())
    caption += QStringLiteral(" (") + Q(QuoteNameText(item.StockCustomName, MaxAliasChars)) +
               QLatin1Char(')');
  // The mark is a char array holding a character outside Latin-1, so it has to be decoded as
  // UTF-8.
  if (hasAlert) caption += QString::fromUtf8(kAlertRowMark);
  return caption;
}

TSysConfigWatchListPage::TSysConfigWatchListPage(TGlobal& global, QWidget* parent)
    : QWidget(parent), FGlobal(global) {
  QWidget* page = this;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(NewHeaderBar(QStringLiteral("自选设置"), page));

  auto* codeBar = new QWidget(page);
  codeBar->setFixedHeight(40);
  auto* codeRow = new QHBoxLayout(codeBar);
  codeRow->setContentsMargins(12, 4, 12, 4);
  edtCode = new QLineEdit(codeBar);
  edtCode->setMaxLength(static_cast<int>(MaxStockCodeInputChars));
  edtCode->setFixedWidth(330);
  edtCode->setFont(YaHeiFont(16));
  edtCode->setPlaceholderText(QStringLiteral("代码600519、00700、AAPL或名称"));
  // The characters of the code forms (quotes/StockCode.h; the form itself is judged there)
  // and of the names found by the suggest service.
  edtCode->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Za-z.\\p{Han}]*")), edtCode));
  lblCodeHint = new QLabel(codeBar);
  // The hints are written with font tags. Text from a lookup or a parser therefore goes through
  // RedHint, which escapes it.
  lblCodeHint->setTextFormat(Qt::RichText);
  lblCodeHint->setFont(YaHeiFont(15));
  codeRow->addWidget(edtCode);
  codeRow->addWidget(lblCodeHint, 1);
  v->addWidget(codeBar);
  v->addWidget(CreateGroupBar());

  auto* body = new QHBoxLayout;
  body->setContentsMargins(12, 0, 12, 10);
  body->setSpacing(16);
  v->addLayout(body, 1);

  auto* left = new QVBoxLayout;
  scGPListBox1 = new TStockListBox(page);
  scGPListBox1->setFixedWidth(345);
  scGPListBox1->setFont(YaHeiFont(16));
  left->addWidget(scGPListBox1, 1);
  auto* buttons = new QHBoxLayout;
  btnSort = new QPushButton(QStringLiteral("排序"), page);
  btnDel = new QPushButton(QStringLiteral("删除"), page);
  for (QPushButton* b : {btnSort, btnDel}) {
    b->setFont(YaHeiFont(16));
    b->setFixedHeight(34);
    // Otherwise, in a dialog, Enter in the code field could press one of these buttons as well as
    // start the lookup.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  left->addLayout(buttons);
  body->addLayout(left);

  lblLimit = new QLabel(page);
  lblLimit->setTextFormat(Qt::RichText);
  lblLimit->setFont(YaHeiFont(16));
  lblLimit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  body->addWidget(lblLimit, 1);

  CreatePopupMenu();

  FSuggestList = new TCodeSuggestList(edtCode, page);
  connect(FSuggestList, &TCodeSuggestList::Chosen, this,
          [this](const QString& code) { ChooseSuggestion(code); });
  FSuggestPause = new QTimer(this);
  // One shot per pause: edtCodeChange stops and restarts the timer at each change. Letters typed
  // at 0, 200 and 400 ms lead to a single request at about 700 ms.
  FSuggestPause->setSingleShot(true);
  FSuggestPause->setInterval(kSuggestPauseMs);
  connect(FSuggestPause, &QTimer::timeout, this, [this] { StartSuggest(); });

  // Connected only after the suggest list and the timer are made, since edtCodeChange uses both
  // without a null check.
  connect(edtCode, &QLineEdit::textChanged, this, [this] { edtCodeChange(); });
  connect(edtCode, &QLineEdit::returnPressed, this, [this] { edtCodeChange(true); });
  connect(scGPListBox1, &TStockListBox::ItemCheckClick, this,
          &TSysConfigWatchListPage::scGPListBox1ItemCheckClick);
  connect(scGPListBox1, &TStockListBox::MouseDown, this,
          &TSysConfigWatchListPage::scGPListBox1MouseDown);
  connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
  connect(btnSort, &QPushButton::clicked, this, [this] { btnSortClick(); });
  // Subscribed last, when the list box and the group selector that a notice refills are in place.
  FWatchListSubscription = TWatchListStore(FGlobal).Subscribe(
      [this](TWatchListChanges changes) { FollowWatchList(changes); });
}

void TSysConfigWatchListPage::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  QAction* n1 = PopupMenu1->addAction(QStringLiteral("删除"));
  QAction* n2 = PopupMenu1->addAction(QStringLiteral("拖动排序"));
  n1->setObjectName(QStringLiteral("N1"));
  QAction* n3 = PopupMenu1->addAction(QStringLiteral("别名"));
  n2->setObjectName(QStringLiteral("N2"));
  n3->setObjectName(QStringLiteral("N3"));
  connect(n1, &QAction::triggered, this, [this] { N1Click(); });
  connect(n2, &QAction::triggered, this, [this] { N2Click(); });
  connect(n3, &QAction::triggered, this, [this] { N3Click(); });
  QAction* alert = PopupMenu1->addAction(QStringLiteral("价格提醒…"));
  alert->setObjectName(QStringLiteral("PriceAlert"));
  connect(alert, &QAction::triggered, this, [this] {
    const int row = scGPListBox1->SelectedRow();
    if (row < 0) return;
    const std::string code = scGPListBox1->Detail(row).toStdString();
    if (!ShowPriceAlertDialog(FGlobal, code, this)) return;
    // The row's mark follows the alert (set or removed).
    if (const TStockInfo* entry = FGlobal.ShowStockList().GetStockInfoItem(code))
      scGPListBox1->SetRow(row, RowCaption(*entry, FGlobal.PriceAlerts().Find(code) != nullptr),
                           scGPListBox1->Detail(row), entry->bVisible);
  });
  QAction* holding = PopupMenu1->addAction(QStringLiteral("持仓…"));
  holding->setObjectName(QStringLiteral("Holding"));
  connect(holding, &QAction::triggered, this, [this] {
    const int row = scGPListBox1->SelectedRow();
    if (row < 0) return;
    // The dialog may throw, and an exception must not leave a slot into Qt's event loop.
    try {
      ShowHoldingDialog(FGlobal, scGPListBox1->Detail(row).toStdString(), this);
    } catch (const std::exception& e) {
      TRTCore::ShowMsgError(e);  // the holdings could not be read
    }
  });
  FMoveMenu = PopupMenu1->addMenu(QStringLiteral("移到分组"));
  // Filled anew at each opening, because both the groups and the selected one, which is left out,
  // can change between two openings.
  connect(FMoveMenu, &QMenu::aboutToShow, this, [this] { FillMoveMenu(); });
  lblLimit->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in the label's coordinates, while popup wants screen coordinates. The
  // actions on an entry still work on the row selected in the list, wherever the menu was opened.
  connect(lblLimit, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(lblLimit->mapToGlobal(pos)); });
}

void TSysConfigWatchListPage::Load() {
  TGlobal& g = FGlobal;
  lblLimit->setText(QStringLiteral("<font color=orange>勾选表示正常显示<br>最多可显示%1个</font>")
                        .arg(MaxShowStockCount));
  // Sets the hint for the text the field holds now; textChanged would not come for a text that
  // stays the same.
  edtCodeChange();
  scGPListBox1->clear();
  // The window loaded the list with its groups; without a window the page loads them.
  TWatchListStore(g).LoadGroupsIfNone();
  // Comes after the groups are loaded, because FillGroupBox falls back to the first group and
  // needs one to exist.
  FillGroupBox();
}

void TSysConfigWatchListPage::SaveWatchList() {
  TWatchListStore(FGlobal).Save();  // a deleted entry's alert and holding go with it
}

void TSysConfigWatchListPage::FollowWatchList(TWatchListChanges changes) {
  using C = TWatchListChange;
  // During an own change the handler sets the rows itself, and a refill would shift them under it.
  // Before Load there are no groups, and FillGroupBox could not pick one.
  if (FOwnChanges > 0 || FGlobal.WatchGroups().Groups().empty()) return;
  if (!changes.Has(C::Entries) && !changes.Has(C::Aliases) && !changes.Has(C::Alerts) &&
      !changes.Has(C::Groups))
    return;
  // The selection is kept by code, since the refill clears the rows and may shift them: if the
  // entry above a selected row 3 was deleted, the same code is found again at row 2. A code no
  // longer among the rows is not selected again.
  const int selected = scGPListBox1->SelectedRow();
  const QString code = selected >= 0 ? scGPListBox1->Detail(selected) : QString();
  FillGroupBox();
  for (int row = 0; !code.isEmpty() && row < scGPListBox1->count(); ++row)
    if (scGPListBox1->Detail(row) == code) scGPListBox1->setCurrentRow(row);
}

TSysConfigWatchListPage::~TSysConfigWatchListPage() {
  if (FPost) FPost->Close();  // a lookup's late answer finds the page gone
}

bool TSysConfigWatchListPage::CodeLookupBusy() const {
  return FCodeLookup && FCodeLookup->Busy();
}

bool TSysConfigWatchListPage::SuggestBusy() const {
  // The pause counts as busy too, so this stays true from the typing of a name until its answer,
  // with no gap before the request starts.
  return FSuggestPause->isActive() || (FSuggestLookup && FSuggestLookup->Busy());
}

const std::shared_ptr<TUiThreadPost>& TSysConfigWatchListPage::Post() {
  // Made at first use and shared by the code lookup and the suggest lookup, so the one Close in
  // the destructor holds for the answers of both.
  if (!FPost) FPost = std::make_shared<TUiThreadPost>(this);
  return FPost;
}

// Drops the work pending for the old text, then sorts the new one: 600519 is looked up at once,
// AAPL waits for Enter, a name starts the pause, and anything else shows the parser's error.
void TSysConfigWatchListPage::edtCodeChange(bool OnEnter) {
  // The text changed: an answer for the text before is not wanted (and never replaces it).
  if (FCodeLookup) FCodeLookup->Cancel();
  FSuggestPause->stop();
  if (FSuggestLookup) FSuggestLookup->Cancel();
  FSuggestList->Dismiss();
  GuardedChange([this, OnEnter] {
    const TStockCodeInput input = ParseStockCode(S(edtCode->text()));
    // A name or pinyin initials: their matches are asked for once the typing pauses.
    const bool suggest =
        !OnEnter && !FGlobal.Options().SuggestUrl.empty() && IsSuggestText(S(edtCode->text()));
    // A text can be a code form and a suggest text at once. The pause then runs as well, while the
    // hint further down asks for Enter.
    if (suggest) FSuggestPause->start();
    // Tested before the error below: a name is no valid code, and without this step it would show
    // a red error while its matches are still being sought.
    if (!input.Ok && suggest) {
      lblCodeHint->setText(QStringLiteral("<font color=gray> 查找中… </font>"));
      return;
    }
    if (!input.Ok) {
      lblCodeHint->setText(RedHint(Q(input.Error)));
      return;
    }
    if (input.Market != TMarket::AShare && !OnEnter) {
      lblCodeHint->setText(QStringLiteral("<font color=gray> 按回车键查找 </font>"));
      return;
    }
    if (!FCodeLookup)
      FCodeLookup =
          std::make_unique<TCodeLookup>(FGlobal.CurStockAPI(), TUiThreadPost::Poster(Post()));
    lblCodeHint->setText(QStringLiteral("<font color=gray> 查找中… </font>"));
    // The answer can come after this handler has returned, outside its GuardedChange, so the
    // callback needs one of its own for errors and for the own-change count. Taking found by
    // reference there is fine, because the step runs at once.
    FCodeLookup->Start(input.Code, [this](const TShowStockList& found) {
      GuardedChange([this, &found] { AddFoundCodes(found); });
    });
  });
}

void TSysConfigWatchListPage::AddFoundCodes(const TShowStockList& found) {
  const std::string error = found.LastError();
  // An error ends the work before anything is changed, and the typed text stays in the field to be
  // corrected.
  if (!error.empty()) {
    lblCodeHint->setText(RedHint(Q(error)));
    return;
  }
  TShowStockList& list = FGlobal.ShowStockList();
  // One answer can bring several entries: six digits typed without a market prefix may exist in
  // more than one market. Candidates without a result and codes that already have a row are passed
  // over.
  for (const auto& candidate : found.StockList) {
    if (!candidate->GetResult || scGPListBox1->HasDetail(Q(candidate->StockNum))) continue;
    const int row =
        scGPListBox1->AddRow(Q(QuoteNameText(candidate->StockName)), Q(candidate->StockNum), true);
    scGPListBox1->setCurrentRow(row);
    // The new entry goes after every stored position of its group, also when deletes left
    // gaps, so the list reads back in the same order.
    int32_t pos = row;
    // With three rows at positions 0, 1 and 5 the new row is 3, but the position becomes 6, one
    // past the highest.
    for (const auto& item : list.StockList)
      if (item->GroupId == FSelectedGroup) pos = std::max(pos, item->OrderPos + 1);
    // The answer is const and not the list's to keep, so the list gets an entry of its own.
    // Position, visibility and group are set after Assign, so that they hold whatever the
    // candidate carried.
    auto entry = std::make_unique<TStockInfo>();
    entry->Assign(*candidate);
    entry->OrderPos = pos;
    entry->bVisible = true;
    entry->GroupId = FSelectedGroup;
    list.StockList.push_back(std::move(entry));
  }
  // Saved once for all candidates. If the save throws, the field is not cleared and the caller's
  // GuardedChange shows the error.
  SaveWatchList();
  // Clearing the field raises textChanged, and edtCodeChange then sets a hint for the empty text.
  // The hint label therefore has to be cleared second.
  edtCode->clear();
  lblCodeHint->clear();
}

void TSysConfigWatchListPage::StartSuggest() {
  // The text is read when the pause has run out, so the request is for what the field holds by
  // then.
  const std::string text = S(edtCode->text());
  if (!IsSuggestText(text)) return;
  if (!FSuggestLookup) {
    // The lambda shares ownership of the source, so the source lives as long as the lookup's
    // function that calls it.
    auto source = std::make_shared<TStockSuggest>(FGlobal.Options().SuggestUrl);
    FSuggestLookup = std::make_unique<TCodeLookup>(
        [source](const std::string& asked) { return source->Query(asked); },
        TUiThreadPost::Poster(Post()));
  }
  FSuggestLookup->Start(text, [this](const TShowStockList& matches) {
    // Plain Guarded is enough here: showing matches changes no entry, so notices from the store
    // may still refill the rows.
    Guarded([this, &matches] { ShowSuggestions(matches); });
  });
}

void TSysConfigWatchListPage::ShowSuggestions(const TShowStockList& matches) {
  // Decides what Enter will mean. A text that is also a code form keeps Enter for the code, even
  // when the service found no match or shows a list.
  const bool codeForm = ParseStockCode(S(edtCode->text())).Ok;
  if (matches.LastErrorCode == E_NONum) {
    // A ticker form that names nothing: Enter still looks it up as a code.
    lblCodeHint->setText(codeForm ? QStringLiteral("<font color=gray> 按回车键查找 </font>")
                                  : RedHint(Q(matches.LastError())));
    return;
  }
  if (matches.LastErrorCode != E_None) {
    // The detail goes to the error output for diagnosis; the hint shows only the short message.
    std::fprintf(stderr, "quovix: the suggest service failed: %s (%s)\n",
                 matches.LastError().c_str(), matches.LastErrorDetail().c_str());
    lblCodeHint->setText(RedHint(QStringLiteral("名称查找失败：") + Q(matches.LastError())));
    return;
  }
  // Text of a code form keeps its Enter (the code is looked up); for a name Enter takes the
  // first match unless another is chosen.
  FSuggestList->ShowMatches(matches, !codeForm);
  lblCodeHint->setText(
      codeForm ? QStringLiteral("<font color=gray> ↑↓选择名称，或按回车键查找代码 </font>")
               : QStringLiteral("<font color=gray> ↑↓选择，按回车键添加 </font>"));
}

void TSysConfigWatchListPage::ChooseSuggestion(const QString& code) {
  Guarded([this, code] {
    // Stops the pause and any request still under way, so that no later answer opens the list
    // again over the choice.
    FSuggestPause->stop();
    if (FSuggestLookup) FSuggestLookup->Cancel();
    FSuggestList->Dismiss();
    // For an A-share the two-letter prefix is cut off: sh600519 is asked as 600519, while hk00700
    // is asked as it is. The full code is kept to pick the right entry from the answer.
    const std::string chosen = S(code);
    // The lookup of the code as typed: six digits for an A-share (the answer is narrowed to
    // the chosen market below), the stored code of the others.
    const std::string asked =
        MarketOfStockNum(chosen) == TMarket::AShare ? chosen.substr(2) : chosen;
    if (!FCodeLookup)
      FCodeLookup =
          std::make_unique<TCodeLookup>(FGlobal.CurStockAPI(), TUiThreadPost::Poster(Post()));
    lblCodeHint->setText(QStringLiteral("<font color=gray> 查找中… </font>"));
    // The chosen code is captured by value, because the callback may run after this function has
    // returned.
    FCodeLookup->Start(asked, [this, chosen](const TShowStockList& found) {
      GuardedChange([this, &found, &chosen] {
        // A list with the chosen code alone goes to AddFoundCodes. If 000001 brings both sh000001
        // and sz000001, only the chosen one is copied; the answer's error is carried over so that
        // it is still shown.
        TShowStockList only;
        only.LastErrorCode = found.LastErrorCode;
        only.SetLastError(found.LastErrorDetail());
        for (const auto& candidate : found.StockList)
          if (candidate->StockNum == chosen) {
            only.StockList.push_back(std::make_unique<TStockInfo>());
            only.StockList.back()->Assign(*candidate);
          }
        const bool known = !only.StockList.empty() && only.StockList.front()->GetResult;
        // An answer without the chosen code is turned into an error. Otherwise AddFoundCodes would
        // see no error, add nothing and clear the field as if it had worked.
        if (only.LastErrorCode == E_None && !known) only.LastErrorCode = E_NONum;
        AddFoundCodes(only);
      });
    });
  });
}

void TSysConfigWatchListPage::scGPListBox1ItemCheckClick(int row) {
  GuardedChange([this, row] {
    TShowStockList& list = FGlobal.ShowStockList();
    // The entry is found by the row's code, since the row number counts only the selected group.
    if (TStockInfo* entry = list.GetStockInfoItem(S(scGPListBox1->Detail(row))))
      entry->bVisible = scGPListBox1->IsChecked(row);
    SaveWatchList();
  });
}

void TSysConfigWatchListPage::btnDelClick() {
  GuardedChange([this] {
    const int row = scGPListBox1->SelectedRow();
    if (row < 0) return;
    auto& entries = FGlobal.ShowStockList().StockList;
    // The code is copied first, because the row that holds it is removed below.
    const std::string code = S(scGPListBox1->Detail(row));
    // What goes with the entry is named first, and nothing goes unless the user agrees.
    const bool moneyHidden = FGlobal.ShowMode() != nullptr && FGlobal.ShowMode()->HideMoney == 1;
    const std::string loss = TWatchListStore(FGlobal).DeletionLoss(code, moneyHidden);
    // The user is asked only when something would be lost with the entry; one without such data is
    // deleted at once.
    if (const TStockInfo* entry = FGlobal.ShowStockList().GetStockInfoItem(code);
        entry != nullptr && !loss.empty() &&
        !TRTCore::ShowMsgSelect("删除“" + QuoteNameText(entry->StockName) + "”将一并删除它的" +
                                loss + "。确定删除？"))
      return;
    // Erased by code and not by row, as entries of other groups may stand between those of this
    // one. The remaining positions are not renumbered; AddFoundCodes copes with the gap.
    std::erase_if(entries, [&code](const auto& item) { return item->StockNum == code; });
    // takeItem takes the row out of the list without freeing it, so the item has to be deleted
    // here.
    delete scGPListBox1->takeItem(row);
    // Nothing stays selected: a second press (a double click on the button) deletes nothing.
    scGPListBox1->clearSelection();
    scGPListBox1->setCurrentRow(-1);
    SaveWatchList();
  });
}

void TSysConfigWatchListPage::scGPListBox1MouseDown(Qt::MouseButton button,
                                                    const QPoint& globalPos) {
  if (button == Qt::RightButton) PopupMenu1->popup(globalPos);
}

void TSysConfigWatchListPage::btnSortClick() {
  GuardedChange([this] {
    TFrm_SortStock dialog(this);
    QStringList lines;
    // Each line is the code, a blank and the whole caption. Since the split below is at the first
    // blank, blanks in the caption do no harm: "sh600519 ABC (x)" gives sh600519 and "ABC (x)",
    // with alias and mark kept.
    for (int i = 0; i < scGPListBox1->count(); ++i)
      lines << scGPListBox1->Detail(i) + QLatin1Char(' ') + scGPListBox1->Caption(i);
    dialog.SetLines(lines);
    if (dialog.exec() != QDialog::Accepted) return;

    TGlobal& g = FGlobal;
    TShowStockList& list = g.ShowStockList();
    const QStringList sorted = dialog.Lines();
    for (int i = 0; i < sorted.size(); ++i) {
      // "<code> <name>": codes have no blank and differ in length (sh600519, hk00700, usAAPL).
      const qsizetype blank = sorted[i].indexOf(QLatin1Char(' '));
      const QString code = blank < 0 ? sorted[i] : sorted[i].left(blank);
      const QString name = blank < 0 ? QString() : sorted[i].mid(blank + 1);
      TStockInfo* entry = list.GetStockInfoItem(S(code));
      scGPListBox1->SetRow(i, name, code, entry != nullptr && entry->bVisible);
      // The line number becomes the entry's position, which the sort below goes by.
      if (entry != nullptr) entry->OrderPos = i;
    }
    // The group's entries take the rows' order at once (the other groups keep theirs), so
    // rows and entries stay aligned even when the save below is refused.
    std::vector<size_t> places;
    std::vector<std::unique_ptr<TStockInfo>> rows;
    // Collects the group's slots and moves its entries out. For the list A1 B1 A2 A3 and group A
    // the slots are 0, 2 and 3; with the new order A3 A1 A2 the list becomes A3 B1 A1 A2.
    for (size_t i = 0; i < list.StockList.size(); ++i)
      if (list.StockList[i]->GroupId == FSelectedGroup) {
        places.push_back(i);
        rows.push_back(std::move(list.StockList[i]));
      }
    // The slots emptied above hold null until the next loop refills them, so nothing may read the
    // list in between. The comparison uses the moved entries only, and equal positions keep their
    // order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a->OrderPos < b->OrderPos; });
    for (size_t k = 0; k < places.size(); ++k) list.StockList[places[k]] = std::move(rows[k]);
    TWatchListStore(g).SaveAndReread();
  });
}

void TSysConfigWatchListPage::N3Click() {
  const int row = scGPListBox1->SelectedRow();
  if (row < 0) return;
  const TStockInfo* entry = FGlobal.ShowStockList().GetStockInfoItem(S(scGPListBox1->Detail(row)));
  if (entry == nullptr) return;
  TFrm_Alias box(Q(entry->StockName), Q(entry->StockCustomName), this);
  if (box.exec() != QDialog::Accepted) return;
  // The entry pointer is not used once the box has been open; SetAlias finds the entry again by
  // the row's code.
  SetAlias(row, box.Alias());
}

void TSysConfigWatchListPage::SetAlias(int row, const QString& alias) {
  GuardedChange([this, row, alias] {
    StoreAlias(FGlobal, S(scGPListBox1->Detail(row)), alias);
    // Looked up after the alias is stored, so the caption shows the alias as the entry now has it
    // and not the text as typed.
    const TStockInfo* entry =
        FGlobal.ShowStockList().GetStockInfoItem(S(scGPListBox1->Detail(row)));
    if (entry == nullptr) return;
    // SetRow takes the whole caption, so the alert mark has to be worked out again or it would
    // vanish with the new alias.
    scGPListBox1->SetRow(row,
                         RowCaption(*entry, FGlobal.PriceAlerts().Find(entry->StockNum) != nullptr),
                         scGPListBox1->Detail(row), entry->bVisible);
  });
}
