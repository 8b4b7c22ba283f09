#include "ui/FrmSysConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/CodeLookup.h"
#include "app/Global.h"
#include "app/Holdings.h"
#include "app/PriceAlerts.h"
#include "app/QuoteView.h"
#include "app/ShowHideKey.h"
#include "app/ShowMode.h"
#include "app/WarningInfo.h"
#include "app/WatchGroups.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "platform/MemoryRelease.h"
#include "quotes/CurStockAPI.h"
#include "quotes/QuoteText.h"
#include "quotes/StockCode.h"
#include "quotes/StockInfo.h"
#include "rt/BuildConfig.h"
#include "rt/RTCore.h"
#include "ui/FrmAlias.h"
#include "ui/FrmSortStock.h"
#include "ui/KeyChordEdit.h"
#include "ui/OsDescription.h"
#include "ui/QuoteWindowRegistry.h"
#include "ui/StockListBox.h"
#include "ui/UiFonts.h"
#include "ui/UiThreadPost.h"

namespace {

constexpr char kReleaseDate[] = "2024-03-20";
constexpr int kVersionBarHeight = 40;

QString RedHint(const QString& text) {
  return QStringLiteral("<font color=red> ") + text.toHtmlEscaped() + QStringLiteral(" </font>");
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string S(const QString& s) {
  return s.toStdString();
}

// A row's caption in the list: the name, followed by the alias when one is set; both
// cleaned as the window shows them (they may come from a hand-edited settings file).
}  // namespace

QString RowCaption(const TStockInfo& item, bool hasAlert) {
  QString caption = Q(QuoteNameText(item.StockName));
  if (!item.StockCustomName.empty())
    caption += QStringLiteral(" (") + Q(QuoteNameText(item.StockCustomName, MaxAliasChars)) +
               QLatin1Char(')');
  if (hasAlert) caption += QString::fromUtf8(kAlertRowMark);
  return caption;
}

void TFrm_SysConfig::ShowConfig(TGlobal& global) {
  TFrm_SysConfig* dlg = Instance();
  // Qt owns it from here on: closing deletes it.
  if (dlg == nullptr) dlg = new TFrm_SysConfig(global);
  dlg->show();
  dlg->raise();
  dlg->activateWindow();
}

TFrm_SysConfig* TFrm_SysConfig::Instance() {
  // The dialog is a top-level window; a closed one is hidden until its deletion runs.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dlg = qobject_cast<TFrm_SysConfig*>(w);
    if (dlg != nullptr && dlg->isVisible()) return dlg;
  }
  return nullptr;
}

void TFrm_SysConfig::DestroyInstance() {
  // Collected first: deleting a dialog deletes the windows it owns, which are in the list too.
  std::vector<QPointer<TFrm_SysConfig>> dialogs;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dlg = qobject_cast<TFrm_SysConfig*>(w)) dialogs.emplace_back(dlg);
  for (const QPointer<TFrm_SysConfig>& dlg : dialogs) delete dlg.data();
}

TFrm_SysConfig::TFrm_SysConfig(TGlobal& global, QWidget* parent)
    : TFrm_BaseStyleForm(parent), FGlobal(global) {
  setWindowTitle(QStringLiteral("系统设置"));
  // Closed is gone: the next ShowConfig builds the dialog again from the store, so a dialog
  // opened once (every first start opens it) keeps no memory for the rest of the run.
  setAttribute(Qt::WA_DeleteOnClose);

  // Button bar: 40 pixels, the version line on the left.
  pnlBottom->setFixedHeight(kVersionBarHeight);
  auto* bar = new QHBoxLayout(pnlBottom);
  bar->setContentsMargins(6, 0, 6, 0);
  lblVersion = new QLabel(pnlBottom);
  lblVersion->setFont(SongFont(13));
  lblVersion->setTextFormat(Qt::PlainText);
  bar->addWidget(lblVersion, 1, Qt::AlignLeft | Qt::AlignVCenter);

  // Content: the page tabs on the left, the pages to their right.
  auto* content = new QHBoxLayout(pnlCenter);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  tabPages = new QListWidget(pnlCenter);
  tabPages->setObjectName(QStringLiteral("tabPages"));
  tabPages->setFont(YaHeiFont(17));
  tabPages->setFixedWidth(140);
  tabPages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabPages->setStyleSheet(QStringLiteral(
      "#tabPages { border: none; border-right: 1px solid #d1d5db; background: #f0f0f0; }"
      "#tabPages::item { height: 46px; padding-left: 6px; }"
      "#tabPages::item:selected { background: #ffffff; color: #1f5f96;"
      " border-left: 3px solid #4581b4; }"));
  scGPPageControl1 = new QStackedWidget(pnlCenter);
  content->addWidget(tabPages);
  content->addWidget(scGPPageControl1, 1);

  const std::pair<QString, QWidget*> pages[] = {
      {QStringLiteral("  基础参数"), CreateBasicPage()},
      {QStringLiteral("  自选设置"), CreateWatchListPage()},
      {QStringLiteral("  关于"), CreateAboutPage()},
      {QStringLiteral("  赞助作者"), CreateSponsorPage()},
  };
  for (const auto& [caption, page] : pages) {
    tabPages->addItem(caption);
    scGPPageControl1->addWidget(page);
  }
  connect(tabPages, &QListWidget::currentRowChanged, scGPPageControl1,
          &QStackedWidget::setCurrentIndex);

  // The handlers are connected before the controls are filled: the events that filling
  // causes reach them while FFirstShow is still true, and they ignore them.
  connect(edtCode, &QLineEdit::textChanged, this, [this] { edtCodeChange(); });
  connect(edtCode, &QLineEdit::returnPressed, this, [this] { edtCodeChange(true); });
  connect(scGPListBox1, &TStockListBox::ItemCheckClick, this,
          &TFrm_SysConfig::scGPListBox1ItemCheckClick);
  connect(scGPListBox1, &TStockListBox::MouseDown, this, &TFrm_SysConfig::scGPListBox1MouseDown);
  connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
  connect(btnSort, &QPushButton::clicked, this, [this] { btnSortClick(); });
  for (QCheckBox* c : {chk_ShowHead, chk_ShowCode, chk_ShowName, chk_ShowPrice, chk_ShowZF})
    connect(c, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  for (QCheckBox* c : chk_MoneyColumns)
    connect(c, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  connect(chk_HideMoney, &QCheckBox::toggled, this, [this] { chk_HideMoneyClick(); });
  for (QSlider* s : {scGPTrackBar_FontSize, scGPTrackBar_Alpha})
    connect(s, &QSlider::valueChanged, this, [this] { scGPTrackBar_FontSizeChange(); });
  connect(cmbHotkey_Close, &QComboBox::activated, this, &TFrm_SysConfig::cmbHotkey_CloseSelect);
  connect(cmRefreshTime, &QComboBox::activated, this, &TFrm_SysConfig::cmRefreshTimeSelect);
  connect(cmUpDownColor, &QComboBox::activated, this, &TFrm_SysConfig::cmUpDownColorSelect);
  connect(edtShowHideKey, &TKeyChordEdit::ChordChanged, this,
          [this](TShowHideKey key) { ShowHideKeyChange(key); });
  connect(edtMoneyKey, &TKeyChordEdit::ChordChanged, this,
          [this](TShowHideKey key) { MoneyKeyChange(key); });
  connect(edtGroupKey, &TKeyChordEdit::ChordChanged, this,
          [this](TShowHideKey key) { GroupKeyChange(key); });
  // While a key field records, the program's own keys are let go: the close key pressed
  // there is a chord for the field, not the end of the program.
  for (TKeyChordEdit* e : {edtShowHideKey, edtMoneyKey, edtGroupKey})
    connect(e, &TKeyChordEdit::RecordingChanged, this, [](bool recording) {
      if (IQuoteWindow* w = QuoteWindow()) w->SuspendHotkeys(recording);
    });

  resize(999, 587);
  FormCreate();
}

TFrm_SysConfig::~TFrm_SysConfig() {
  if (FPost) FPost->Close();  // a lookup's late answer finds the dialog gone
  // Once the controls below this body are gone too, what they held goes back to the system.
  QTimer::singleShot(0, [] { ReleaseFreedMemory(); });
}

void TFrm_SysConfig::FormCreate() {
  TGlobal& g = FGlobal;
  g.SQLiteDB();  // opens the store and loads the display settings
  TShowMode& mode = *g.ShowMode();

  lblLimit->setText(QStringLiteral("<font color=orange>勾选表示正常显示<br>最多可显示%1个</font>")
                        .arg(MaxShowStockCount));
  pnlBottom->setFixedHeight(kVersionBarHeight);
  lblVersion->setText(QStringLiteral(" 版本：%1 发布日期：%2 操作系统：%3")
                          .arg(QLatin1String(quovix_build::kVersion), QLatin1String(kReleaseDate),
                               Q(OsDescription())));

  lblSponsor->setText(
      QStringLiteral("<font color=orange>您的支持将为作者提供持续改进的动力</font>"));
  labelN->setText(QStringLiteral("产品名称：  Quovix"));
  labelV->setText(QStringLiteral("产品版本：  %1").arg(QLatin1String(quovix_build::kVersion)));

  for (const char* t : {"5", "10", "20", "30"}) cmRefreshTime->addItem(QLatin1String(t));
  mmRemark->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  tabPages->setCurrentRow(kPageBasic);

  cmbHotkey_Close->addItem(QStringLiteral("无"), QStringLiteral("0"));
  for (int i = 1; i <= 12; ++i)
    cmbHotkey_Close->addItem(QStringLiteral("F%1").arg(i), QString::number(111 + i));

  edtCodeChange();

  const QString hotkey = Q(g.SQLiteDB().GetSysConfigValueByKey(kHotKeyConfigKey, kHotKeyDefault));
  cmbHotkey_Close->setCurrentIndex(cmbHotkey_Close->findData(hotkey));

  for (const char* t : {"不显示", "红涨绿跌", "绿涨红跌"})
    cmUpDownColor->addItem(QString::fromUtf8(t));
  cmUpDownColor->setCurrentIndex(mode.UpDownColor);
  edtShowHideKey->SetChord(
      ParseShowHideKey(g.SQLiteDB().GetSysConfigValueByKey(kShowHideKeyConfigKey, "")));
  if (IQuoteWindow* w = QuoteWindow()) ShowShowHideKeyState(w->ShowHideKeyFailed());
  edtMoneyKey->SetChord(
      ParseShowHideKey(g.SQLiteDB().GetSysConfigValueByKey(kMoneyKeyConfigKey, "")));
  edtGroupKey->SetChord(
      ParseShowHideKey(g.SQLiteDB().GetSysConfigValueByKey(kGroupKeyConfigKey, "")));

  // The store keeps any time of 3..30 s; one the list does not offer is shown as it is, in its
  // place among the offered ones, never as another time.
  const QString stored = QString::number(mode.RefreshTime);
  int refresh = cmRefreshTime->findText(stored);
  if (refresh < 0) {
    refresh = 0;
    while (refresh < cmRefreshTime->count() &&
           cmRefreshTime->itemText(refresh).toInt() < mode.RefreshTime)
      ++refresh;
    cmRefreshTime->insertItem(refresh, stored);
  }
  cmRefreshTime->setCurrentIndex(refresh);

  scGPTrackBar_FontSize->setValue(mode.FontSize);
  scGPTrackBar_Alpha->setValue(mode.AlphaBlendValue);

  chk_ShowHead->setChecked(mode.ShowHead == 1);
  chk_ShowCode->setChecked(mode.ShowCode == 1);
  chk_ShowName->setChecked(mode.ShowName == 1);
  chk_ShowPrice->setChecked(mode.ShowPrice == 1);
  chk_ShowZF->setChecked(mode.ShowZF == 1);
  for (size_t i = 0; i < chk_MoneyColumns.size(); ++i)
    chk_MoneyColumns[i]->setChecked(
        ColumnShown(mode, static_cast<TQuoteColumn>(Col_Change + static_cast<int>(i))));
  chk_HideMoney->setChecked(mode.HideMoney == 1);

  scGPListBox1->clear();
  const TRemoteInfo& info = g.WarningInfo().RemoteInfo;
  QString remark = mmRemark->toPlainText();
  remark.replace(QStringLiteral("###QQNum###"), Q(info.QQNum));
  remark.replace(QStringLiteral("###QQGroupNum###"), Q(info.QQGroupNum));
  remark.replace(QStringLiteral("###Email###"), Q(info.Email));
  // The log file a user attaches to a bug report (rt/RTLog.h).
  if (const std::string log = g.LogFilePath(); !log.empty())
    remark += QStringLiteral("\n\n日志文件（报告问题时请附上）：\n") + Q(log);
  mmRemark->setPlainText(remark);

  // The window loaded the list with its groups; without a window the dialog loads them (the
  // entries when none are loaded yet).
  if (g.WatchGroups().Groups().empty()) {
    TShowStockList loaded;
    g.WatchGroups().Load(g.SQLiteDB(), loaded);
    g.ShowStockList().ShownGroup = loaded.ShownGroup;
    if (g.ShowStockList().StockList.empty())
      g.ShowStockList().StockList = std::move(loaded.StockList);
  }
  FillGroupBox();
}

void TFrm_SysConfig::showEvent(QShowEvent* event) {
  TFrm_BaseStyleForm::showEvent(event);
  if (TShowMode* mode = FGlobal.ShowMode()) {
    QFont f = lblSample->font();
    f.setPointSize(mode->FontSize);
    lblSample->setFont(f);
    lblSample->adjustSize();
  }
  tabPages->setFocus();
}

bool TFrm_SysConfig::eventFilter(QObject* watched, QEvent* event) {
  // DBImageEh1MouseWheel, DBImageEh2MouseWheel: the wheel is handled here, so it neither
  // moves the pictures nor reaches anything behind them.
  if ((watched == DBImageEh1 || watched == DBImageEh2) && event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return TFrm_BaseStyleForm::eventFilter(watched, event);
}

void TFrm_SysConfig::SaveWatchList() {
  TGlobal& g = FGlobal;
  SaveToDB(g.ShowStockList(), g.SQLiteDB());
  g.PriceAlerts().Load(g.SQLiteDB());  // a deleted entry's alert went with it
  g.Holdings().Load(g.SQLiteDB());     // and its holding
  if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(true);
}

void TFrm_SysConfig::SaveShowMode() {
  TGlobal& g = FGlobal;
  g.SQLiteDB().UpdateSysValue(kShowModeKey, g.ShowMode()->toJson());
}

bool TFrm_SysConfig::CodeLookupBusy() const {
  return FCodeLookup && FCodeLookup->Busy();
}

void TFrm_SysConfig::edtCodeChange(bool OnEnter) {
  // The text changed: an answer for the text before is not wanted (and never replaces it).
  if (FCodeLookup) FCodeLookup->Cancel();
  Guarded([this, OnEnter] {
    const TStockCodeInput input = ParseStockCode(S(edtCode->text()));
    if (!input.Ok) {
      lblCodeHint->setText(RedHint(Q(input.Error)));
      return;
    }
    if (input.Market != TMarket::AShare && !OnEnter) {
      lblCodeHint->setText(QStringLiteral("<font color=gray> 按回车键查找 </font>"));
      return;
    }
    if (!FCodeLookup) {
      FPost = std::make_shared<TUiThreadPost>(this);
      FCodeLookup =
          std::make_unique<TCodeLookup>(FGlobal.CurStockAPI(), TUiThreadPost::Poster(FPost));
    }
    lblCodeHint->setText(QStringLiteral("<font color=gray> 查找中… </font>"));
    FCodeLookup->Start(input.Code, [this](const TShowStockList& found) {
      Guarded([this, &found] { AddFoundCodes(found); });
    });
  });
}

void TFrm_SysConfig::AddFoundCodes(const TShowStockList& found) {
  const std::string error = found.LastError();
  if (!error.empty()) {
    lblCodeHint->setText(RedHint(Q(error)));
    return;
  }
  TShowStockList& list = FGlobal.ShowStockList();
  for (const auto& candidate : found.StockList) {
    if (!candidate->GetResult || scGPListBox1->HasDetail(Q(candidate->StockNum))) continue;
    const int row =
        scGPListBox1->AddRow(Q(QuoteNameText(candidate->StockName)), Q(candidate->StockNum), true);
    scGPListBox1->setCurrentRow(row);
    // The new entry goes after every stored position of its group, also when deletes left
    // gaps, so the list reads back in the same order.
    int32_t pos = row;
    for (const auto& item : list.StockList)
      if (item->GroupId == FSelectedGroup) pos = std::max(pos, item->OrderPos + 1);
    auto entry = std::make_unique<TStockInfo>();
    entry->Assign(*candidate);
    entry->OrderPos = pos;
    entry->bVisible = true;
    entry->GroupId = FSelectedGroup;
    list.StockList.push_back(std::move(entry));
  }
  SaveWatchList();
  edtCode->clear();
  lblCodeHint->clear();
}

void TFrm_SysConfig::scGPListBox1ItemCheckClick(int row) {
  Guarded([this, row] {
    TShowStockList& list = FGlobal.ShowStockList();
    if (TStockInfo* entry = list.GetStockInfoItem(S(scGPListBox1->Detail(row))))
      entry->bVisible = scGPListBox1->IsChecked(row);
    SaveWatchList();
  });
}

void TFrm_SysConfig::btnDelClick() {
  Guarded([this] {
    const int row = scGPListBox1->SelectedRow();
    if (row < 0) return;
    auto& entries = FGlobal.ShowStockList().StockList;
    const std::string code = S(scGPListBox1->Detail(row));
    std::erase_if(entries, [&code](const auto& item) { return item->StockNum == code; });
    delete scGPListBox1->takeItem(row);
    // Nothing stays selected: a second press (a double click on the button) deletes nothing.
    scGPListBox1->clearSelection();
    scGPListBox1->setCurrentRow(-1);
    SaveWatchList();
  });
}

void TFrm_SysConfig::scGPListBox1MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
  if (button == Qt::RightButton) PopupMenu1->popup(globalPos);
}

void TFrm_SysConfig::btnSortClick() {
  Guarded([this] {
    TFrm_SortStock dialog(this);
    QStringList lines;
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
      if (entry != nullptr) entry->OrderPos = i;
    }
    // The group's entries take the rows' order at once (the other groups keep theirs), so
    // rows and entries stay aligned even when the save below is refused.
    std::vector<size_t> places;
    std::vector<std::unique_ptr<TStockInfo>> rows;
    for (size_t i = 0; i < list.StockList.size(); ++i)
      if (list.StockList[i]->GroupId == FSelectedGroup) {
        places.push_back(i);
        rows.push_back(std::move(list.StockList[i]));
      }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a->OrderPos < b->OrderPos; });
    for (size_t k = 0; k < places.size(); ++k) list.StockList[places[k]] = std::move(rows[k]);
    SaveToDB(list, g.SQLiteDB());
    LoadFromDB(list, g.SQLiteDB());
    if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(true);
  });
}

void TFrm_SysConfig::chk_ShowCodeClick() {
  if (FFirstShow) return;
  Guarded([this] {
    TShowMode& mode = *FGlobal.ShowMode();
    mode.ShowCode = chk_ShowCode->isChecked() ? 1 : 0;
    mode.ShowName = chk_ShowName->isChecked() ? 1 : 0;
    mode.ShowPrice = chk_ShowPrice->isChecked() ? 1 : 0;
    mode.ShowZF = chk_ShowZF->isChecked() ? 1 : 0;
    mode.ShowHead = chk_ShowHead->isChecked() ? 1 : 0;
    int32_t* money[] = {&mode.ShowChange, &mode.ShowQuantity, &mode.ShowTodayGain,
                        &mode.ShowTotalGain, &mode.ShowGainRate};
    for (size_t i = 0; i < chk_MoneyColumns.size(); ++i)
      *money[i] = chk_MoneyColumns[i]->isChecked() ? 1 : 0;
    if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(true);
    SaveShowMode();
  });
}

void TFrm_SysConfig::scGPTrackBar_FontSizeChange() {
  if (FFirstShow) return;
  Guarded([this] {
    TShowMode& mode = *FGlobal.ShowMode();
    mode.FontSize = static_cast<uint8_t>(scGPTrackBar_FontSize->value());
    mode.AlphaBlendValue = static_cast<uint8_t>(scGPTrackBar_Alpha->value());
    QFont f = lblSample->font();
    f.setPointSize(mode.FontSize);
    lblSample->setFont(f);
    lblSample->adjustSize();
    if (IQuoteWindow* w = QuoteWindow()) {
      w->RefreshStock(true);
      w->SetAlphaBlend(mode.AlphaBlendValue);
    }
    SaveShowMode();
  });
}

void TFrm_SysConfig::cmbHotkey_CloseSelect(int index) {
  Guarded([this, index] {
    const QString value = cmbHotkey_Close->itemData(index).toString();
    if (value.isEmpty()) return;
    FGlobal.SQLiteDB().UpdateSysValue(kHotKeyConfigKey, S(value));
    if (IQuoteWindow* w = QuoteWindow()) w->G_RegisterHotKey(0, value.toUInt());
  });
}

void TFrm_SysConfig::cmRefreshTimeSelect(int index) {
  Guarded([this, index] {
    bool ok = false;
    const int seconds = cmRefreshTime->itemText(index).toInt(&ok);
    if (!ok) return;
    FGlobal.ShowMode()->RefreshTime = static_cast<uint8_t>(seconds);
    SaveShowMode();
  });
}

void TFrm_SysConfig::ShowShowHideKeyState(bool failed, QLabel* hint) {
  (hint != nullptr ? hint : lblShowHideKeyHint)
      ->setText(failed ? QStringLiteral("<font color=red>该快捷键已被其他程序占用，请换一个</font>")
                       : QString());
}

QString TFrm_SysConfig::KeyInUse(const TShowHideKey& key, const TKeyChordEdit* other) {
  if (key.Empty()) return {};
  const std::string close =
      FGlobal.SQLiteDB().GetSysConfigValueByKey(kHotKeyConfigKey, kHotKeyDefault);
  if (key.Modifiers == 0 && std::to_string(key.Vk) == close) return QStringLiteral("关闭快捷键");
  if (other->Chord() == key)
    return other == edtMoneyKey ? QStringLiteral("隐藏金额快捷键")
                                : QStringLiteral("显示/隐藏快捷键");
  return {};
}

bool TFrm_SysConfig::RefuseKeyInUse(const TShowHideKey& key, TKeyChordEdit* field,
                                    const TKeyChordEdit* other, const char* configKey,
                                    QLabel* hint) {
  const QString use = KeyInUse(key, other);
  if (use.isEmpty()) return false;
  // Two of the program's keys on one chord would take each other's grab: the stored chord
  // stays.
  field->SetChord(ParseShowHideKey(FGlobal.SQLiteDB().GetSysConfigValueByKey(configKey, "")));
  hint->setText(QStringLiteral("<font color=red>该快捷键已用作%1，请换一个</font>").arg(use));
  return true;
}

void TFrm_SysConfig::ShowHideKeyChange(const TShowHideKey& key) {
  Guarded([this, key] {
    if (RefuseKeyInUse(key, edtShowHideKey, edtMoneyKey, kShowHideKeyConfigKey, lblShowHideKeyHint))
      return;
    FGlobal.SQLiteDB().UpdateSysValue(kShowHideKeyConfigKey, FormatShowHideKey(key));
    if (IQuoteWindow* w = QuoteWindow())
      ShowShowHideKeyState(!w->G_RegisterShowHideKey(key.Modifiers, key.Vk));
  });
}

void TFrm_SysConfig::chk_HideMoneyClick() {
  if (FFirstShow) return;
  Guarded([this] {
    const bool hidden = chk_HideMoney->isChecked();
    if (IQuoteWindow* w = QuoteWindow()) {
      w->SetMoneyHidden(hidden);  // stores the choice too
      return;
    }
    FGlobal.ShowMode()->HideMoney = hidden ? 1 : 0;
    SaveShowMode();
  });
}

void TFrm_SysConfig::MoneyKeyChange(const TShowHideKey& key) {
  Guarded([this, key] {
    if (RefuseKeyInUse(key, edtMoneyKey, edtShowHideKey, kMoneyKeyConfigKey, lblMoneyKeyHint))
      return;
    FGlobal.SQLiteDB().UpdateSysValue(kMoneyKeyConfigKey, FormatShowHideKey(key));
    if (IQuoteWindow* w = QuoteWindow())
      ShowShowHideKeyState(!w->G_RegisterMoneyKey(key.Modifiers, key.Vk), lblMoneyKeyHint);
  });
}

void TFrm_SysConfig::GroupKeyChange(const TShowHideKey& key) {
  Guarded([this, key] {
    FGlobal.SQLiteDB().UpdateSysValue(kGroupKeyConfigKey, FormatShowHideKey(key));
    if (IQuoteWindow* w = QuoteWindow()) w->G_RegisterGroupKey(key.Modifiers, key.Vk);
  });
}

void TFrm_SysConfig::cmUpDownColorSelect(int index) {
  Guarded([this, index] {
    if (index < UpDown_None || index > UpDown_GreenUp) return;
    FGlobal.ShowMode()->UpDownColor = index;
    SaveShowMode();
    if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(false);
  });
}

void TFrm_SysConfig::N3Click() {
  const int row = scGPListBox1->SelectedRow();
  if (row < 0) return;
  const TStockInfo* entry = FGlobal.ShowStockList().GetStockInfoItem(S(scGPListBox1->Detail(row)));
  if (entry == nullptr) return;
  TFrm_Alias box(Q(entry->StockName), Q(entry->StockCustomName), this);
  if (box.exec() != QDialog::Accepted) return;
  SetAlias(row, box.Alias());
}

void TFrm_SysConfig::SetAlias(int row, const QString& alias) {
  Guarded([this, row, alias] {
    StoreAlias(FGlobal, S(scGPListBox1->Detail(row)), alias);
    const TStockInfo* entry =
        FGlobal.ShowStockList().GetStockInfoItem(S(scGPListBox1->Detail(row)));
    if (entry == nullptr) return;
    scGPListBox1->SetRow(row,
                         RowCaption(*entry, FGlobal.PriceAlerts().Find(entry->StockNum) != nullptr),
                         scGPListBox1->Detail(row), entry->bVisible);
  });
}
