// The four pages of the settings dialog and their controls.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Global.h"
#include "app/PriceAlerts.h"
#include "app/ShowMode.h"
#include "db/SQLiteDB.h"
#include "quotes/StockCode.h"
#include "quotes/StockInfo.h"
#include "rt/RTCore.h"
#include "ui/AutostartCheckBox.h"
#include "ui/DM_Image.h"
#include "ui/FrmDayGainAlert.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "ui/FrmSysConfig.h"
#include "ui/KeyChordEdit.h"
#include "ui/SettingsHost.h"
#include "ui/StockListBox.h"
#include "ui/UiFonts.h"

// Makes the sponsor pictures available (they live in a resource file of their own).
static void InitSponsorResources() {
  static bool done = false;
  if (done) return;
  done = true;
  // Q_INIT_RESOURCE declares an external function, so it has to stand in a function outside any
  // namespace; moved into the unnamed namespace below, it would not link.
  Q_INIT_RESOURCE(sponsor);
}

namespace {

// The terms of use; the contact fields are filled in when the dialog is created.
const QString& RemarkTemplate() {
  // Built on the first call and handed out by reference from then on. The ###QQNum###,
  // ###QQGroupNum### and ###Email### marks are plain text here, and CreateAboutPage puts them into
  // the control unchanged, so code that fills them in must match these spellings exactly.
  static const QString text = QStringLiteral(
      "使用条款\n"
      "\n"
      "1. 本软件免费提供，依 MIT 许可证发布（许可全文见随附的 LICENSE 或 copyright 文件）。\n"
      "2. 软件显示的行情数据来自公开的行情服务，可能存在延迟、中断或错误，仅供参考，"
      "不构成任何投资建议。\n"
      "3. 股市有风险，投资需谨慎。依据本软件所示数据进行的任何操作，其后果由使用者自行承担，"
      "作者不承担任何责任。\n"
      "4. 本软件的全部设置均加密保存在本机。\n"
      "\n"
      "如有意见或建议，请与我联系。\n"
      "QQ：###QQNum###\n"
      "QQ群：###QQGroupNum###\n"
      "Email：###Email###");
  return text;
}

QLabel* NewHeaderBar(const QString& text, QWidget* parent) {
  auto* bar = new QLabel(text, parent);
  bar->setFont(YaHeiFont(19, true));
  bar->setFixedHeight(44);
  bar->setContentsMargins(14, 0, 0, 0);
  bar->setStyleSheet(QStringLiteral("background: rgba(69, 129, 180, 28); color: #1f3f5f;"));
  return bar;
}

QLabel* NewRowLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(YaHeiFont(16));
  return l;
}

// Takes a name without path or ending: "help" is asked of the shared image module when there is
// one, and is otherwise rendered from :/images/help.svg at size 30. The page can therefore be
// built without that module.
QIcon ListIcon(const QString& name) {
  TDM_Image* dm = TDM_Image::Instance();
  return dm != nullptr ? dm->Icon(name)
                       : QIcon(TDM_Image::RenderSvg(":/images/" + name + ".svg", 30));
}

}  // namespace

// Lays the page out as one grid, captions in column 0 and controls in column 1, rows 0 to 11. The
// combo boxes are left without items and the sliders without a stored value; filling them is a
// separate step. A new row needs a row number of its own, or it lands on top of an existing one.
// The page has no parent until the caller places it.
QWidget* TFrm_SysConfig::CreateBasicPage() {
  auto* page = new QWidget;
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
  btnHint->setToolTip(
      QStringLiteral("如果设置自启动失败或被安全软件阻止,可以手工把当前程序的快捷方式拷贝\n"
                     "【C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\】"));
  auto* hotkeyRow = new QHBoxLayout;
  hotkeyRow->addWidget(cmbHotkey_Close);
  hotkeyRow->addStretch(1);
  hotkeyRow->addWidget(btnHint);
  grid->addWidget(NewRowLabel(QStringLiteral("快速关闭快捷键"), page), 0, 0);
  grid->addLayout(hotkeyRow, 0, 1);

  scGPTrackBar_FontSize = new QSlider(Qt::Horizontal, page);
  // The limits come from the setting's own definition, so the slider cannot give a value the
  // definition rules out, and a changed limit needs no change here.
  scGPTrackBar_FontSize->setRange(SettingDef(TSetting::FontSize).Min,
                                  SettingDef(TSetting::FontSize).Max);
  scGPTrackBar_FontSize->setSingleStep(1);
  // QSlider's default page step is 10; with 1, a click beside the handle or Page Up moves the
  // value by one, like an arrow key.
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
  grid->addWidget(NewRowLabel(QStringLiteral("界面透明度"), page), 2, 0);
  grid->addWidget(scGPTrackBar_Alpha, 2, 1, Qt::AlignLeft);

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
  // Captions and check boxes are matched by index, and the loop runs over the check boxes. The
  // caption array must have at least as many entries as chk_MoneyColumns, in the same order, or a
  // box gets a wrong caption or the read runs past the end.
  for (size_t i = 0; i < chk_MoneyColumns.size(); ++i) {
    chk_MoneyColumns[i] = new QCheckBox(QString::fromUtf8(moneyCaptions[i]), page);
    chk_MoneyColumns[i]->setFont(YaHeiFont(15));
    moneyChecks->addWidget(chk_MoneyColumns[i]);
  }
  moneyChecks->addStretch(1);
  grid->addWidget(NewRowLabel(QStringLiteral("持仓与盈亏"), page), 8, 0);
  grid->addLayout(moneyChecks, 8, 1);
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
  grid->addWidget(NewRowLabel(QStringLiteral("金额"), page), 9, 0);
  grid->addLayout(moneyRow, 9, 1);
  edtGroupKey = new TKeyChordEdit(page);
  edtGroupKey->setFixedWidth(220);
  edtGroupKey->setFont(YaHeiFont(15));
  grid->addWidget(NewRowLabel(QStringLiteral("切换分组快捷键"), page), 10, 0);
  grid->addWidget(edtGroupKey, 10, 1, Qt::AlignLeft);
  grid->addWidget(NewRowLabel(QStringLiteral("托盘"), page), 11, 0);
  grid->addLayout(CreateTrayIconRow(page), 11, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

// Builds the tray check box with its hint beside it and returns a layout that gets its parent when
// the caller adds it to the grid. On a desktop without a tray the box is greyed out but still
// shows the stored choice: a setting of on appears as a ticked box that cannot be changed, with
// the reason next to it.
QLayout* TFrm_SysConfig::CreateTrayIconRow(QWidget* page) {
  chk_TrayIcon = new QCheckBox(QStringLiteral("托盘图标"), page);
  chk_TrayIcon->setFont(YaHeiFont(15));
  lblTrayIconHint = new QLabel(page);
  lblTrayIconHint->setFont(YaHeiFont(14));
  auto* row = new QHBoxLayout;
  row->addWidget(chk_TrayIcon);
  row->addSpacing(12);
  row->addWidget(lblTrayIconHint, 1);
  // Set before toggled is connected below, so showing the stored value does not write it back to
  // the settings.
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

// Connected to toggled, which fires for a change made by code as well as by a click, so a later
// setChecked that changes the state stores the setting too.
void TFrm_SysConfig::chk_TrayIconClick() {
  Guarded([this] { FSettings.SetBool(TSetting::TrayIcon, chk_TrayIcon->isChecked()); });
}

// Stacks the header, the code field, the group bar and the body, where the list with its two
// buttons stands left of the limit text. It also makes PopupMenu1, which the sponsor page's label
// opens as well, so the menu must exist before a right-click there.
QWidget* TFrm_SysConfig::CreateWatchListPage() {
  auto* page = new QWidget;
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
  edtCode->setPlaceholderText(QStringLiteral("6位A股代码、港股00700、美股AAPL"));
  // The characters of the code forms (quotes/StockCode.h); the form itself is judged there.
  edtCode->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Za-z.]*")), edtCode));
  lblCodeHint = new QLabel(codeBar);
  lblCodeHint->setTextFormat(Qt::RichText);
  lblCodeHint->setFont(YaHeiFont(15));
  codeRow->addWidget(edtCode);
  codeRow->addWidget(lblCodeHint, 1);
  v->addWidget(codeBar);
  v->addWidget(CreateGroupBar(page));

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
    // In a QDialog, Enter pressed in a text field clicks an auto-default button; with this off,
    // Enter in the code field cannot set off 排序 or 删除.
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

  // The dialog is the menu's parent, so the menu does not depend on the life of this page.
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
    // The row's detail text is the stock's code, the key to both the entry and its alert. It is
    // copied before the modal dialog opens, so it does not depend on the list while the dialog
    // runs.
    const std::string code = scGPListBox1->Detail(row).toStdString();
    // False leaves the row untouched. After a true result the entry is looked up afresh, and a
    // code no longer in the list changes nothing. If the alert was removed, Find gives nullptr and
    // the caption is built without the mark.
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
    // Qt does not support an exception leaving a slot, so one raised by the dialog is caught here
    // and shown.
    try {
      ShowHoldingDialog(FGlobal, scGPListBox1->Detail(row).toStdString(), this);
    } catch (const std::exception& e) {
      TRTCore::ShowMsgError(e);  // the holdings could not be read
    }
  });
  FMoveMenu = PopupMenu1->addMenu(QStringLiteral("移到分组"));
  // Filled each time the submenu is about to open, so its entries can follow groups that changed
  // after the dialog was built.
  connect(FMoveMenu, &QMenu::aboutToShow, this, [this] { FillMoveMenu(); });
  lblLimit->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal gives the position in the label's own coordinates, while popup expects screen
  // coordinates. popup returns at once, without waiting for a choice as exec does.
  connect(lblLimit, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(lblLimit->mapToGlobal(pos)); });
  return page;
}

QWidget* TFrm_SysConfig::CreateAboutPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(24, 18, 24, 18);
  v->setSpacing(10);
  labelN = new QLabel(page);
  labelV = new QLabel(page);
  for (QLabel* l : {labelN, labelV}) {
    l->setFont(YaHeiFont(18));
    l->setTextFormat(Qt::PlainText);
    v->addWidget(l);
  }
  mmRemark = new QPlainTextEdit(page);
  mmRemark->setReadOnly(true);
  mmRemark->setFont(YaHeiFont(15));
  mmRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmRemark->setPlainText(RemarkTemplate());
  v->addWidget(mmRemark, 1);
  return page;
}

QWidget* TFrm_SysConfig::CreateSponsorPage() {
  // Has to run before the pictures are rendered: until the resource is registered, the :/sponsor
  // paths below cannot be opened.
  InitSponsorResources();
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(24, 18, 24, 18);
  lblSponsor = new QLabel(page);
  lblSponsor->setTextFormat(Qt::RichText);
  lblSponsor->setFont(YaHeiFont(20));
  lblSponsor->setContextMenuPolicy(Qt::CustomContextMenu);
  // This is the watch-list page's menu, and its price-alert and holding actions still work on the
  // row selected over there.
  connect(lblSponsor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(lblSponsor->mapToGlobal(pos)); });
  v->addWidget(lblSponsor);

  auto* grid = new QGridLayout;
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  const QString files[] = {QStringLiteral(":/sponsor/coffee.svg"),
                           QStringLiteral(":/sponsor/thanks.svg")};
  // i picks the picture, its column and the member that keeps it: 0 is coffee.svg on the left in
  // DBImageEh1, 1 is thanks.svg on the right in DBImageEh2.
  for (int i = 0; i < 2; ++i) {
    // A picture only: it cannot be edited, zoomed or scrolled.
    auto* pic = new QLabel(page);
    pic->setAlignment(Qt::AlignCenter);
    pic->setPixmap(TDM_Image::RenderSvg(files[i], 300));
    pic->setFocusPolicy(Qt::NoFocus);
    // A QLabel has no clicked signal; with the dialog as event filter, the picture's mouse events
    // reach the dialog's eventFilter before the label itself.
    pic->installEventFilter(this);
    grid->addWidget(pic, 0, i);
    (i == 0 ? DBImageEh1 : DBImageEh2) = pic;
  }
  v->addLayout(grid, 1);
  return page;
}
