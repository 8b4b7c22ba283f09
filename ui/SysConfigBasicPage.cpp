#include "ui/SysConfigBasicPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Global.h"
#include "model/KeyChord.h"
#include "model/QuoteView.h"
#include "platform/Autostart.h"
#include "ui/AutostartCheckBox.h"
#include "ui/FrmDayGainAlert.h"
#include "ui/FrmDiscretion.h"
#include "ui/KeyChordEdit.h"
#include "ui/SettingsHost.h"
#include "ui/SysConfigPage.h"
#include "ui/UiFonts.h"

TSysConfigBasicPage::TSysConfigBasicPage(TGlobal& global, TAppSettings& settings,
                                         ISettingsHost* host, QWidget* parent)
    : QWidget(parent), FGlobal(global), FSettings(settings), FHost(host) {
  QWidget* page = this;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(NewHeaderBar(QStringLiteral("基础参数"), page));

  auto* grid = new QGridLayout;
  grid->setContentsMargins(30, 24, 30, 10);
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(16);
  v->addLayout(grid);
  v->addStretch(1);

  cmbHotkey_Close = new QComboBox(page);
  cmbHotkey_Close->setEditable(false);
  cmbHotkey_Close->setMinimumWidth(160);
  btnHint = new QToolButton(page);
  btnHint->setIcon(ListIcon(QStringLiteral("help")));
  btnHint->setIconSize(QSize(22, 22));
  btnHint->setAutoRaise(true);
  btnHint->setToolTip(QString::fromStdString(AutostartManualHint()));
  auto* hotkeyRow = new QHBoxLayout;
  hotkeyRow->addWidget(cmbHotkey_Close);
  hotkeyRow->addStretch(1);
  hotkeyRow->addWidget(btnHint);
  grid->addWidget(NewRowLabel(QStringLiteral("快速关闭快捷键"), page), 0, 0);
  grid->addLayout(hotkeyRow, 0, 1);

  scGPTrackBar_FontSize = new QSlider(Qt::Horizontal, page);
  scGPTrackBar_FontSize->setRange(SettingDef(TSetting::FontSize).Min,
                                  SettingDef(TSetting::FontSize).Max);
  scGPTrackBar_FontSize->setSingleStep(1);
  scGPTrackBar_FontSize->setPageStep(1);
  scGPTrackBar_FontSize->setFixedWidth(320);
  lblSample = new QLabel(QStringLiteral("挑战4417！"), page);
  lblSample->setObjectName(QStringLiteral("lblSample"));
  lblSample->setFont(YaHeiFont(17));
  lblSample->setStyleSheet(QStringLiteral(
      "#lblSample { background: rgba(255, 0, 0, 30); border: 1px solid rgba(255, 0, 0, 100);"
      " border-radius: 15px; padding: 4px 12px; }"));
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(scGPTrackBar_FontSize);
  fontRow->addSpacing(16);
  fontRow->addWidget(lblSample);
  fontRow->addStretch(1);
  grid->addWidget(NewRowLabel(QStringLiteral("界面字体大小"), page), 1, 0);
  grid->addLayout(fontRow, 1, 1);

  scGPTrackBar_Alpha = new QSlider(Qt::Horizontal, page);
  scGPTrackBar_Alpha->setRange(SettingDef(TSetting::AlphaBlend).Min,
                               SettingDef(TSetting::AlphaBlend).Max);
  scGPTrackBar_Alpha->setSingleStep(1);
  scGPTrackBar_Alpha->setPageStep(1);
  scGPTrackBar_Alpha->setFixedWidth(320);
  // At its lowest values the whole window is hard to read; the background alone may fade.
  chk_BackgroundOnlyAlpha = new QCheckBox(QStringLiteral("仅背景透明"), page);
  chk_BackgroundOnlyAlpha->setFont(YaHeiFont(15));
  chk_BackgroundOnlyAlpha->setToolTip(
      QStringLiteral("只让行情窗口的背景按透明度变淡，文字保持清晰（需要桌面支持窗口合成）"));
  connect(chk_BackgroundOnlyAlpha, &QCheckBox::toggled, this, [this](bool on) {
    if (FFilling) return;
    Guarded([this, on] { FSettings.SetBool(TSetting::BackgroundOnlyAlpha, on); });
  });
  auto* alphaRow = new QHBoxLayout;
  alphaRow->addWidget(scGPTrackBar_Alpha);
  alphaRow->addSpacing(16);
  alphaRow->addWidget(chk_BackgroundOnlyAlpha);
  alphaRow->addStretch(1);
  grid->addWidget(NewRowLabel(QStringLiteral("界面透明度"), page), 2, 0);
  grid->addLayout(alphaRow, 2, 1);

  cmRefreshTime = new QComboBox(page);
  cmRefreshTime->setEditable(false);
  cmRefreshTime->setMinimumWidth(160);
  grid->addWidget(NewRowLabel(QStringLiteral("刷新时间(秒)"), page), 3, 0);
  grid->addWidget(cmRefreshTime, 3, 1, Qt::AlignLeft);

  chk_ShowHead = new QCheckBox(QStringLiteral("显示列标题"), page);
  chk_ShowCode = new QCheckBox(QStringLiteral("显示代码"), page);
  chk_ShowName = new QCheckBox(QStringLiteral("显示名称"), page);
  chk_ShowPrice = new QCheckBox(QStringLiteral("显示当前价"), page);
  chk_ShowZF = new QCheckBox(QStringLiteral("显示幅度"), page);
  auto* checks = new QHBoxLayout;
  checks->setSpacing(18);
  for (QCheckBox* c : {chk_ShowHead, chk_ShowCode, chk_ShowName, chk_ShowPrice, chk_ShowZF}) {
    c->setFont(YaHeiFont(15));
    checks->addWidget(c);
  }
  checks->addStretch(1);
  grid->addWidget(NewRowLabel(QStringLiteral("自选界面显示"), page), 4, 0);
  grid->addLayout(checks, 4, 1);

  edtShowHideKey = new TKeyChordEdit(page);
  edtShowHideKey->setFixedWidth(220);
  edtShowHideKey->setFont(YaHeiFont(15));
  lblShowHideKeyHint = new QLabel(page);
  lblShowHideKeyHint->setTextFormat(Qt::RichText);
  lblShowHideKeyHint->setFont(YaHeiFont(14));
  auto* showHideRow = new QHBoxLayout;
  showHideRow->addWidget(edtShowHideKey);
  showHideRow->addSpacing(12);
  showHideRow->addWidget(lblShowHideKeyHint, 1);
  grid->addWidget(NewRowLabel(QStringLiteral("显示/隐藏快捷键"), page), 5, 0);
  grid->addLayout(showHideRow, 5, 1);

  cmUpDownColor = new QComboBox(page);
  cmUpDownColor->setEditable(false);
  cmUpDownColor->setMinimumWidth(160);
  grid->addWidget(NewRowLabel(QStringLiteral("涨跌颜色"), page), 6, 0);
  grid->addWidget(cmUpDownColor, 6, 1, Qt::AlignLeft);

  chk_Autostart = new TAutostartCheckBox(page);
  chk_Autostart->setFont(YaHeiFont(15));
  grid->addWidget(NewRowLabel(QStringLiteral("启动"), page), 7, 0);
  grid->addWidget(chk_Autostart, 7, 1);

  // The change amount, the holding's columns and the money mask with its key, below the
  // rows above (whose places stay as they were).
  auto* moneyChecks = new QHBoxLayout;
  moneyChecks->setSpacing(18);
  const char* moneyCaptions[] = {"涨跌额", "持仓", "今日盈亏", "持仓盈亏", "收益率"};
  for (size_t i = 0; i < chk_MoneyColumns.size(); ++i) {
    chk_MoneyColumns[i] = new QCheckBox(QString::fromUtf8(moneyCaptions[i]), page);
    chk_MoneyColumns[i]->setFont(YaHeiFont(15));
    moneyChecks->addWidget(chk_MoneyColumns[i]);
  }
  // A US row's extended-hours quote, beside the other optional columns.
  chk_ExtendedColumn = new QCheckBox(QStringLiteral("盘前/盘后"), page);
  chk_ExtendedColumn->setFont(YaHeiFont(15));
  chk_ExtendedColumn->setToolTip(
      QStringLiteral("美股盘前（美东 04:00-09:30）与盘后（16:00-20:00）的价格与涨跌"));
  moneyChecks->addWidget(chk_ExtendedColumn);
  moneyChecks->addStretch(1);
  grid->addWidget(NewRowLabel(QStringLiteral("持仓与盈亏"), page), 8, 0);
  grid->addLayout(moneyChecks, 8, 1);
  // The day's trading figures, beside the money columns.
  auto* dayChecks = new QHBoxLayout;
  dayChecks->setSpacing(18);
  const char* dayCaptions[] = {"成交量", "成交额", "换手率", "振幅"};
  for (size_t i = 0; i < chk_DayFigures.size(); ++i) {
    chk_DayFigures[i] = new QCheckBox(QString::fromUtf8(dayCaptions[i]), page);
    chk_DayFigures[i]->setFont(YaHeiFont(15));
    dayChecks->addWidget(chk_DayFigures[i]);
  }
  dayChecks->addStretch(1);
  grid->addWidget(NewRowLabel(QStringLiteral("成交"), page), 9, 0);
  grid->addLayout(dayChecks, 9, 1);
  chk_HideMoney = new QCheckBox(QStringLiteral("隐藏金额"), page);
  chk_HideMoney->setFont(YaHeiFont(15));
  edtMoneyKey = new TKeyChordEdit(page);
  edtMoneyKey->setFixedWidth(220);
  edtMoneyKey->setFont(YaHeiFont(15));
  auto* moneyKeyLabel = new QLabel(QStringLiteral("快捷键"), page);
  moneyKeyLabel->setFont(YaHeiFont(15));
  auto* moneyRow = new QHBoxLayout;
  moneyRow->addWidget(chk_HideMoney);
  moneyRow->addSpacing(18);
  moneyRow->addWidget(moneyKeyLabel);
  moneyRow->addWidget(edtMoneyKey);
  lblMoneyKeyHint = new QLabel(page);
  lblMoneyKeyHint->setTextFormat(Qt::RichText);
  lblMoneyKeyHint->setFont(YaHeiFont(14));
  moneyRow->addSpacing(12);
  moneyRow->addWidget(lblMoneyKeyHint, 1);
  btnDayGainAlert = new QPushButton(QStringLiteral("盈亏提醒…"), page);
  btnDayGainAlert->setFont(YaHeiFont(15));
  btnDayGainAlert->setAutoDefault(false);
  // As tall as the key field beside it: the page's rows leave no room for the style's padding.
  btnDayGainAlert->setStyleSheet(QStringLiteral("QPushButton { padding: 0 10px; }"));
  btnDayGainAlert->setFixedHeight(edtMoneyKey->sizeHint().height());
  connect(btnDayGainAlert, &QPushButton::clicked, this,
          [this] { Guarded([this] { ShowDayGainAlertDialog(FGlobal, this); }); });
  moneyRow->addWidget(btnDayGainAlert);
  grid->addWidget(NewRowLabel(QStringLiteral("金额"), page), 10, 0);
  grid->addLayout(moneyRow, 10, 1);
  edtGroupKey = new TKeyChordEdit(page);
  edtGroupKey->setFixedWidth(220);
  edtGroupKey->setFont(YaHeiFont(15));
  grid->addWidget(NewRowLabel(QStringLiteral("切换分组快捷键"), page), 11, 0);
  grid->addWidget(edtGroupKey, 11, 1, Qt::AlignLeft);
  grid->addWidget(NewRowLabel(QStringLiteral("托盘"), page), 12, 0);
  grid->addLayout(CreateTrayIconRow(), 12, 1);
  // The settings of discretion in a dialog of their own, on a row below the others.
  btnDiscretion = new QPushButton(QStringLiteral("低调与隐藏…"), page);
  btnDiscretion->setFont(YaHeiFont(15));
  btnDiscretion->setAutoDefault(false);
  connect(btnDiscretion, &QPushButton::clicked, this,
          [this] { TFrm_Discretion::ShowModal(FSettings, this); });
  grid->addWidget(NewRowLabel(QStringLiteral("低调与隐藏"), page), 13, 0);
  grid->addWidget(btnDiscretion, 13, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);

  // The handlers are connected before the controls are filled (Load): the events that filling
  // causes reach them while FFilling is still true, and they ignore them.
  for (QCheckBox* c : {chk_ShowHead, chk_ShowCode, chk_ShowName, chk_ShowPrice, chk_ShowZF})
    connect(c, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  for (QCheckBox* c : chk_MoneyColumns)
    connect(c, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  connect(chk_ExtendedColumn, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  for (QCheckBox* c : chk_DayFigures)
    connect(c, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  connect(chk_HideMoney, &QCheckBox::toggled, this, [this] { chk_HideMoneyClick(); });
  // The mask changes from outside too (the money key, --toggle-money): the tick follows it.
  FHideMoneySubscription = FSettings.Subscribe(TSetting::HideMoney, [this] {
    const QSignalBlocker quiet(chk_HideMoney);
    chk_HideMoney->setChecked(FSettings.Bool(TSetting::HideMoney));
  });
  for (QSlider* s : {scGPTrackBar_FontSize, scGPTrackBar_Alpha})
    connect(s, &QSlider::valueChanged, this, [this] { scGPTrackBar_FontSizeChange(); });
  connect(cmbHotkey_Close, &QComboBox::activated, this,
          &TSysConfigBasicPage::cmbHotkey_CloseSelect);
  connect(cmRefreshTime, &QComboBox::activated, this, &TSysConfigBasicPage::cmRefreshTimeSelect);
  connect(cmUpDownColor, &QComboBox::activated, this, &TSysConfigBasicPage::cmUpDownColorSelect);
  connect(edtShowHideKey, &TKeyChordEdit::ChordChanged, this,
          [this](TKeyChord key) { ShowHideKeyChange(key); });
  connect(edtMoneyKey, &TKeyChordEdit::ChordChanged, this,
          [this](TKeyChord key) { MoneyKeyChange(key); });
  connect(edtGroupKey, &TKeyChordEdit::ChordChanged, this,
          [this](TKeyChord key) { GroupKeyChange(key); });
  // While a key field records, the program's own keys are let go: the close key pressed
  // there is a chord for the field, not the end of the program.
  for (TKeyChordEdit* e : {edtShowHideKey, edtMoneyKey, edtGroupKey})
    connect(e, &TKeyChordEdit::RecordingChanged, this, [this](bool recording) {
      if (FHost != nullptr) FHost->SuspendHotkeys(recording);
    });
}

QLayout* TSysConfigBasicPage::CreateTrayIconRow() {
  QWidget* page = this;
  chk_TrayIcon = new QCheckBox(QStringLiteral("托盘图标"), page);
  chk_TrayIcon->setFont(YaHeiFont(15));
  lblTrayIconHint = new QLabel(page);
  lblTrayIconHint->setFont(YaHeiFont(14));
  auto* row = new QHBoxLayout;
  row->addWidget(chk_TrayIcon);
  row->addSpacing(12);
  row->addWidget(lblTrayIconHint, 1);
  chk_TrayIcon->setChecked(FSettings.Bool(TSetting::TrayIcon));
  // The window knows what Qt found at start; without a window Qt is asked.
  if (!(FHost != nullptr ? FHost->TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable())) {
    chk_TrayIcon->setEnabled(false);
    lblTrayIconHint->setText(
        QStringLiteral("桌面没有系统托盘（GNOME 需装 AppIndicator 扩展，见 README）"));
  }
  connect(chk_TrayIcon, &QCheckBox::toggled, this, [this] { chk_TrayIconClick(); });
  return row;
}

void TSysConfigBasicPage::Load() {
  const TAppSettings& s = FSettings;
  for (const char* t : {"5", "10", "20", "30"}) cmRefreshTime->addItem(QLatin1String(t));
  cmbHotkey_Close->addItem(QStringLiteral("无"), QStringLiteral("0"));
  for (int i = 1; i <= 12; ++i)
    cmbHotkey_Close->addItem(QStringLiteral("F%1").arg(i), QString::number(111 + i));
  const QString hotkey = QString::number(s.Int(TSetting::CloseKey));
  cmbHotkey_Close->setCurrentIndex(cmbHotkey_Close->findData(hotkey));

  for (const char* t : {"不显示", "红涨绿跌", "绿涨红跌"})
    cmUpDownColor->addItem(QString::fromUtf8(t));
  cmUpDownColor->setCurrentIndex(s.Int(TSetting::UpDownColor));
  edtShowHideKey->SetChord(s.Chord(TSetting::ShowHideKey));
  if (FHost != nullptr) ShowShowHideKeyState(!FHost->KeyTaken(TSetting::ShowHideKey));
  edtMoneyKey->SetChord(s.Chord(TSetting::MoneyKey));
  edtGroupKey->SetChord(s.Chord(TSetting::GroupKey));

  // The store keeps any time of 3..30 s; one the list does not offer is shown as it is, in its
  // place among the offered ones, never as another time.
  const int seconds = s.Int(TSetting::RefreshTime);
  const QString stored = QString::number(seconds);
  int refresh = cmRefreshTime->findText(stored);
  if (refresh < 0) {
    refresh = 0;
    while (refresh < cmRefreshTime->count() && cmRefreshTime->itemText(refresh).toInt() < seconds)
      ++refresh;
    cmRefreshTime->insertItem(refresh, stored);
  }
  cmRefreshTime->setCurrentIndex(refresh);

  scGPTrackBar_FontSize->setValue(s.Int(TSetting::FontSize));
  scGPTrackBar_Alpha->setValue(s.Int(TSetting::AlphaBlend));
  chk_BackgroundOnlyAlpha->setChecked(s.Bool(TSetting::BackgroundOnlyAlpha));

  chk_ShowHead->setChecked(s.Bool(TSetting::ShowHead));
  chk_ShowCode->setChecked(s.Bool(TSetting::ShowCode));
  chk_ShowName->setChecked(s.Bool(TSetting::ShowName));
  chk_ShowPrice->setChecked(s.Bool(TSetting::ShowPrice));
  chk_ShowZF->setChecked(s.Bool(TSetting::ShowZF));
  const TSetting money[] = {TSetting::ShowChange, TSetting::ShowQuantity, TSetting::ShowTodayGain,
                            TSetting::ShowTotalGain, TSetting::ShowGainRate};
  for (size_t i = 0; i < chk_MoneyColumns.size(); ++i)
    chk_MoneyColumns[i]->setChecked(s.Bool(money[i]));
  chk_ExtendedColumn->setChecked(s.Bool(TSetting::ShowExtended));
  const TSetting day[] = {TSetting::ShowVolume, TSetting::ShowAmount, TSetting::ShowTurnover,
                          TSetting::ShowAmplitude};
  for (size_t i = 0; i < chk_DayFigures.size(); ++i) chk_DayFigures[i]->setChecked(s.Bool(day[i]));
  chk_HideMoney->setChecked(s.Bool(TSetting::HideMoney));
  FFilling = false;
}

void TSysConfigBasicPage::ShowSample() {
  QFont f = lblSample->font();
  f.setPointSize(FSettings.Int(TSetting::FontSize));
  lblSample->setFont(f);
  // The row grows with the sample, which is never cut off.
  lblSample->setMinimumSize(lblSample->sizeHint());
  lblSample->adjustSize();
}

void TSysConfigBasicPage::chk_TrayIconClick() {
  Guarded([this] { FSettings.SetBool(TSetting::TrayIcon, chk_TrayIcon->isChecked()); });
}

void TSysConfigBasicPage::chk_ShowCodeClick() {
  if (FFilling) return;
  Guarded([this] {
    const std::pair<TSetting, QCheckBox*> boxes[] = {
        {TSetting::ShowCode, chk_ShowCode},
        {TSetting::ShowName, chk_ShowName},
        {TSetting::ShowPrice, chk_ShowPrice},
        {TSetting::ShowZF, chk_ShowZF},
        {TSetting::ShowHead, chk_ShowHead},
        {TSetting::ShowChange, chk_MoneyColumns[0]},
        {TSetting::ShowQuantity, chk_MoneyColumns[1]},
        {TSetting::ShowTodayGain, chk_MoneyColumns[2]},
        {TSetting::ShowTotalGain, chk_MoneyColumns[3]},
        {TSetting::ShowGainRate, chk_MoneyColumns[4]},
        {TSetting::ShowExtended, chk_ExtendedColumn},
        {TSetting::ShowVolume, chk_DayFigures[0]},
        {TSetting::ShowAmount, chk_DayFigures[1]},
        {TSetting::ShowTurnover, chk_DayFigures[2]},
        {TSetting::ShowAmplitude, chk_DayFigures[3]},
    };
    for (const auto& [setting, box] : boxes) FSettings.SetBool(setting, box->isChecked());
  });
}

void TSysConfigBasicPage::scGPTrackBar_FontSizeChange() {
  if (FFilling) return;
  Guarded([this] {
    FSettings.SetInt(TSetting::FontSize, scGPTrackBar_FontSize->value());
    FSettings.SetInt(TSetting::AlphaBlend, scGPTrackBar_Alpha->value());
    ShowSample();
  });
}

void TSysConfigBasicPage::cmbHotkey_CloseSelect(int index) {
  Guarded([this, index] {
    const QString value = cmbHotkey_Close->itemData(index).toString();
    if (value.isEmpty()) return;
    FSettings.SetInt(TSetting::CloseKey, value.toInt());
  });
}

void TSysConfigBasicPage::cmRefreshTimeSelect(int index) {
  Guarded([this, index] {
    bool ok = false;
    const int seconds = cmRefreshTime->itemText(index).toInt(&ok);
    if (!ok) return;
    FSettings.SetInt(TSetting::RefreshTime, seconds);
  });
}

void TSysConfigBasicPage::ShowShowHideKeyState(bool failed, QLabel* hint) {
  (hint != nullptr ? hint : lblShowHideKeyHint)
      ->setText(failed ? QStringLiteral("<font color=red>该快捷键已被其他程序占用，请换一个</font>")
                       : QString());
}

QString TSysConfigBasicPage::KeyInUse(const TKeyChord& key, const TKeyChordEdit* other) {
  if (key.Empty()) return {};
  if (key.Modifiers == 0 && static_cast<int>(key.Vk) == FSettings.Int(TSetting::CloseKey))
    return QStringLiteral("关闭快捷键");
  if (other->Chord() == key)
    return other == edtMoneyKey ? QStringLiteral("隐藏金额快捷键")
                                : QStringLiteral("显示/隐藏快捷键");
  return {};
}

bool TSysConfigBasicPage::RefuseKeyInUse(const TKeyChord& key, TKeyChordEdit* field,
                                         const TKeyChordEdit* other, TSetting setting,
                                         QLabel* hint) {
  const QString use = KeyInUse(key, other);
  if (use.isEmpty()) return false;
  // Two of the program's keys on one chord would take each other's grab: the stored chord
  // stays.
  field->SetChord(FSettings.Chord(setting));
  hint->setText(QStringLiteral("<font color=red>该快捷键已用作%1，请换一个</font>").arg(use));
  return true;
}

void TSysConfigBasicPage::ShowHideKeyChange(const TKeyChord& key) {
  Guarded([this, key] {
    if (RefuseKeyInUse(key, edtShowHideKey, edtMoneyKey, TSetting::ShowHideKey, lblShowHideKeyHint))
      return;
    FSettings.SetChord(TSetting::ShowHideKey, key);
    if (FHost != nullptr) ShowShowHideKeyState(!FHost->KeyTaken(TSetting::ShowHideKey));
  });
}

void TSysConfigBasicPage::chk_HideMoneyClick() {
  if (FFilling) return;
  Guarded([this] { FSettings.SetBool(TSetting::HideMoney, chk_HideMoney->isChecked()); });
}

void TSysConfigBasicPage::MoneyKeyChange(const TKeyChord& key) {
  Guarded([this, key] {
    if (RefuseKeyInUse(key, edtMoneyKey, edtShowHideKey, TSetting::MoneyKey, lblMoneyKeyHint))
      return;
    FSettings.SetChord(TSetting::MoneyKey, key);
    if (FHost != nullptr)
      ShowShowHideKeyState(!FHost->KeyTaken(TSetting::MoneyKey), lblMoneyKeyHint);
  });
}

void TSysConfigBasicPage::GroupKeyChange(const TKeyChord& key) {
  Guarded([this, key] { FSettings.SetChord(TSetting::GroupKey, key); });
}

void TSysConfigBasicPage::cmUpDownColorSelect(int index) {
  Guarded([this, index] {
    if (index < UpDown_None || index > UpDown_GreenUp) return;
    FSettings.SetInt(TSetting::UpDownColor, index);
  });
}
