#include "ui/FrmSysConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <memory>

#include "app/Global.h"
#include "app/ShowMode.h"
#include "app/WarningInfo.h"
#include "db/SQLiteDB.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"
#include "rt/RTCore.h"
#include "ui/DM_Image.h"
#include "ui/FrmSortStock.h"
#include "ui/OsDescription.h"
#include "ui/QuoteWindow.h"
#include "ui/StockListBox.h"
#include "ui/UiFonts.h"

// Makes the sponsor pictures available (they live in a resource file of their own).
static void InitSponsorResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(sponsor);
}

namespace {

TFrm_SysConfig* g_sysConfig = nullptr;

constexpr char kProductVersion[] = "1.0";
constexpr char kReleaseDate[] = "2024-03-20";
constexpr int kVersionBarHeight = 40;

const QString& InvalidCodeHint() {
  static const QString hint = QStringLiteral("<font color=red> 请输入6位数字代码 </font>");
  return hint;
}

// The terms of use; the contact fields are filled in when the dialog is created.
const QString& RemarkTemplate() {
  static const QString text = QStringLiteral(
      "使用条款\n"
      "\n"
      "1. 本软件免费提供，仅供个人查看证券行情使用，不得用于任何商业用途。\n"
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

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string S(const QString& s) {
  return s.toStdString();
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

QIcon ListIcon(const QString& name) {
  TDM_Image* dm = TDM_Image::Instance();
  return dm != nullptr ? dm->Icon(name)
                       : QIcon(TDM_Image::RenderSvg(":/images/" + name + ".svg", 30));
}

}  // namespace

void TFrm_SysConfig::ShowConfig() {
  if (g_sysConfig == nullptr) g_sysConfig = new TFrm_SysConfig();
  g_sysConfig->show();
  g_sysConfig->raise();
  g_sysConfig->activateWindow();
}

TFrm_SysConfig* TFrm_SysConfig::Instance() {
  return g_sysConfig;
}

void TFrm_SysConfig::DestroyInstance() {
  delete g_sysConfig;
  g_sysConfig = nullptr;
}

TFrm_SysConfig::TFrm_SysConfig(QWidget* parent) : TFrm_BaseStyleForm(parent) {
  InitSponsorResources();
  setWindowTitle(QStringLiteral("系统设置"));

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
  connect(scGPListBox1, &TStockListBox::ItemCheckClick, this,
          &TFrm_SysConfig::scGPListBox1ItemCheckClick);
  connect(scGPListBox1, &TStockListBox::MouseDown, this, &TFrm_SysConfig::scGPListBox1MouseDown);
  connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
  connect(btnSort, &QPushButton::clicked, this, [this] { btnSortClick(); });
  for (QCheckBox* c : {chk_ShowHead, chk_ShowCode, chk_ShowName, chk_ShowPrice, chk_ShowZF})
    connect(c, &QCheckBox::toggled, this, [this] { chk_ShowCodeClick(); });
  for (QSlider* s : {scGPTrackBar_FontSize, scGPTrackBar_Alpha})
    connect(s, &QSlider::valueChanged, this, [this] { scGPTrackBar_FontSizeChange(); });
  connect(cmbHotkey_Close, &QComboBox::activated, this, &TFrm_SysConfig::cmbHotkey_CloseSelect);
  connect(cmRefreshTime, &QComboBox::activated, this, &TFrm_SysConfig::cmRefreshTimeSelect);

  resize(999, 587);
  FormCreate();
}

TFrm_SysConfig::~TFrm_SysConfig() {
  if (g_sysConfig == this) g_sysConfig = nullptr;
}

QWidget* TFrm_SysConfig::CreateBasicPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(NewHeaderBar(QStringLiteral("基础参数"), page));

  auto* grid = new QGridLayout;
  grid->setContentsMargins(30, 24, 30, 10);
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(22);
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
  scGPTrackBar_FontSize->setRange(9, 30);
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
  scGPTrackBar_Alpha->setRange(10, 255);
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
  grid->setColumnStretch(1, 1);
  return page;
}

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
  edtCode->setMaxLength(6);
  edtCode->setFixedWidth(160);
  edtCode->setFont(YaHeiFont(16));
  edtCode->setPlaceholderText(QStringLiteral("股票代码"));
  edtCode->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edtCode));
  lblCodeHint = new QLabel(codeBar);
  lblCodeHint->setTextFormat(Qt::RichText);
  lblCodeHint->setFont(YaHeiFont(15));
  codeRow->addWidget(edtCode);
  codeRow->addWidget(lblCodeHint, 1);
  v->addWidget(codeBar);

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

  PopupMenu1 = new QMenu(this);
  QAction* n1 = PopupMenu1->addAction(QStringLiteral("删除"));
  QAction* n2 = PopupMenu1->addAction(QStringLiteral("拖动排序"));
  n1->setObjectName(QStringLiteral("N1"));
  n2->setObjectName(QStringLiteral("N2"));
  connect(n1, &QAction::triggered, this, [this] { N1Click(); });
  connect(n2, &QAction::triggered, this, [this] { N2Click(); });
  lblLimit->setContextMenuPolicy(Qt::CustomContextMenu);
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
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(24, 18, 24, 18);
  lblSponsor = new QLabel(page);
  lblSponsor->setTextFormat(Qt::RichText);
  lblSponsor->setFont(YaHeiFont(20));
  lblSponsor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lblSponsor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(lblSponsor->mapToGlobal(pos)); });
  v->addWidget(lblSponsor);

  auto* grid = new QGridLayout;
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  const QString files[] = {QStringLiteral(":/sponsor/coffee.svg"),
                           QStringLiteral(":/sponsor/thanks.svg")};
  for (int i = 0; i < 2; ++i) {
    // A picture only: it cannot be edited, zoomed or scrolled.
    auto* pic = new QLabel(page);
    pic->setAlignment(Qt::AlignCenter);
    pic->setPixmap(TDM_Image::RenderSvg(files[i], 300));
    pic->setFocusPolicy(Qt::NoFocus);
    pic->installEventFilter(this);
    grid->addWidget(pic, 0, i);
    (i == 0 ? DBImageEh1 : DBImageEh2) = pic;
  }
  v->addLayout(grid, 1);
  return page;
}

void TFrm_SysConfig::FormCreate() {
  TGlobal& g = GetGlobal();
  g.SQLiteDB();  // opens the store and loads the display settings
  TShowMode& mode = *g.ShowMode();

  lblLimit->setText(QStringLiteral("<font color=orange>勾选表示正常显示<br>最多可显示%1个</font>")
                        .arg(MaxShowStockCount));
  pnlBottom->setFixedHeight(kVersionBarHeight);
  lblVersion->setText(
      QStringLiteral(" 版本：%1 发布日期：%2 操作系统：%3")
          .arg(QLatin1String(kProductVersion), QLatin1String(kReleaseDate), Q(OsDescription())));

  lblSponsor->setText(
      QStringLiteral("<font color=orange>您的支持将为作者提供持续改进的动力</font>"));
  labelN->setText(QStringLiteral("产品名称：  Quovix"));
  labelV->setText(QStringLiteral("产品版本：  %1").arg(QLatin1String(kProductVersion)));

  for (const char* t : {"5", "10", "20", "30"}) cmRefreshTime->addItem(QLatin1String(t));
  mmRemark->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  tabPages->setCurrentRow(kPageBasic);

  cmbHotkey_Close->addItem(QStringLiteral("无"), QStringLiteral("0"));
  for (int i = 1; i <= 12; ++i)
    cmbHotkey_Close->addItem(QStringLiteral("F%1").arg(i), QString::number(111 + i));

  edtCodeChange();

  const QString hotkey = Q(g.SQLiteDB().GetSysConfigValueByKey(kHotKeyConfigKey, kHotKeyDefault));
  cmbHotkey_Close->setCurrentIndex(cmbHotkey_Close->findData(hotkey));

  const int refresh = cmRefreshTime->findText(QString::number(mode.RefreshTime));
  cmRefreshTime->setCurrentIndex(refresh >= 0 ? refresh : 0);

  scGPTrackBar_FontSize->setValue(mode.FontSize);
  scGPTrackBar_Alpha->setValue(mode.AlphaBlendValue);

  chk_ShowHead->setChecked(mode.ShowHead == 1);
  chk_ShowCode->setChecked(mode.ShowCode == 1);
  chk_ShowName->setChecked(mode.ShowName == 1);
  chk_ShowPrice->setChecked(mode.ShowPrice == 1);
  chk_ShowZF->setChecked(mode.ShowZF == 1);

  scGPListBox1->clear();
  const TRemoteInfo& info = g.WarningInfo().RemoteInfo;
  QString remark = mmRemark->toPlainText();
  remark.replace(QStringLiteral("###QQNum###"), Q(info.QQNum));
  remark.replace(QStringLiteral("###QQGroupNum###"), Q(info.QQGroupNum));
  remark.replace(QStringLiteral("###Email###"), Q(info.Email));
  mmRemark->setPlainText(remark);

  for (const auto& item : g.ShowStockList().StockList)
    scGPListBox1->AddRow(Q(item->StockName), Q(item->StockNum), item->bVisible);
}

void TFrm_SysConfig::showEvent(QShowEvent* event) {
  TFrm_BaseStyleForm::showEvent(event);
  if (TShowMode* mode = GetGlobal().ShowMode()) {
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

template <typename F>
void TFrm_SysConfig::Guarded(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    TRTCore::ShowMsgError(e);
  }
}

void TFrm_SysConfig::SaveWatchList() {
  TGlobal& g = GetGlobal();
  g.ShowStockList().SaveToDB(g.SQLiteDB());
  if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(true);
}

void TFrm_SysConfig::SaveShowMode() {
  TGlobal& g = GetGlobal();
  g.SQLiteDB().UpdateSysValue(kShowModeKey, g.ShowMode()->toJson());
}

void TFrm_SysConfig::edtCodeChange() {
  Guarded([this] {
    const QString code = edtCode->text().trimmed();
    bool ok = false;
    const int value = code.toInt(&ok);
    if (code.length() != 6 || !ok || value <= 0 || value >= 999999) {
      lblCodeHint->setText(InvalidCodeHint());
      return;
    }
    TGlobal& g = GetGlobal();
    std::unique_ptr<TShowStockList> found = g.CurStockAPI().QueryStock(S(code));
    const std::string error = found->LastError();
    if (!error.empty()) {
      lblCodeHint->setText(QStringLiteral("<font color=red> ") + Q(error).toHtmlEscaped() +
                           QStringLiteral(" </font>"));
      return;
    }
    TShowStockList& list = g.ShowStockList();
    for (const auto& candidate : found->StockList) {
      if (!candidate->GetResult || scGPListBox1->HasDetail(Q(candidate->StockNum))) continue;
      const int row = scGPListBox1->AddRow(Q(candidate->StockName), Q(candidate->StockNum), true);
      scGPListBox1->setCurrentRow(row);
      // The new entry goes after every stored position, also when deletes left gaps, so
      // the list reads back in the same order.
      int32_t pos = row;
      if (!list.StockList.empty()) pos = std::max(pos, list.StockList.back()->OrderPos + 1);
      candidate->OrderPos = pos;
      candidate->bVisible = true;
      auto entry = std::make_unique<TStockInfo>();
      entry->Assign(*candidate);
      list.StockList.push_back(std::move(entry));
    }
    SaveWatchList();
    edtCode->clear();
    lblCodeHint->clear();
  });
}

void TFrm_SysConfig::scGPListBox1ItemCheckClick(int row) {
  Guarded([this, row] {
    TShowStockList& list = GetGlobal().ShowStockList();
    if (TStockInfo* entry = list.GetStockInfoItem(S(scGPListBox1->Detail(row))))
      entry->bVisible = scGPListBox1->IsChecked(row);
    SaveWatchList();
  });
}

void TFrm_SysConfig::btnDelClick() {
  Guarded([this] {
    const int row = scGPListBox1->SelectedRow();
    if (row < 0) return;
    auto& entries = GetGlobal().ShowStockList().StockList;
    if (row < static_cast<int>(entries.size())) entries.erase(entries.begin() + row);
    delete scGPListBox1->takeItem(row);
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

    TGlobal& g = GetGlobal();
    TShowStockList& list = g.ShowStockList();
    const QStringList sorted = dialog.Lines();
    for (int i = 0; i < sorted.size(); ++i) {
      const QString code = sorted[i].left(8);
      const QString name = sorted[i].mid(9);
      TStockInfo* entry = list.GetStockInfoItem(S(code));
      scGPListBox1->SetRow(i, name, code, entry != nullptr && entry->bVisible);
      if (entry != nullptr) entry->OrderPos = i;
    }
    // The list takes the rows' order at once, so rows and entries stay aligned even when
    // the save below is refused.
    std::stable_sort(list.StockList.begin(), list.StockList.end(),
                     [](const auto& a, const auto& b) { return a->OrderPos < b->OrderPos; });
    list.SaveToDB(g.SQLiteDB());
    list.LoadFromDB(g.SQLiteDB());
    if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(true);
  });
}

void TFrm_SysConfig::chk_ShowCodeClick() {
  if (FFirstShow) return;
  Guarded([this] {
    TShowMode& mode = *GetGlobal().ShowMode();
    mode.ShowCode = chk_ShowCode->isChecked() ? 1 : 0;
    mode.ShowName = chk_ShowName->isChecked() ? 1 : 0;
    mode.ShowPrice = chk_ShowPrice->isChecked() ? 1 : 0;
    mode.ShowZF = chk_ShowZF->isChecked() ? 1 : 0;
    mode.ShowHead = chk_ShowHead->isChecked() ? 1 : 0;
    if (IQuoteWindow* w = QuoteWindow()) w->RefreshStock(true);
    SaveShowMode();
  });
}

void TFrm_SysConfig::scGPTrackBar_FontSizeChange() {
  if (FFirstShow) return;
  Guarded([this] {
    TShowMode& mode = *GetGlobal().ShowMode();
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
    GetGlobal().SQLiteDB().UpdateSysValue(kHotKeyConfigKey, S(value));
    if (IQuoteWindow* w = QuoteWindow()) w->G_RegisterHotKey(0, value.toUInt());
  });
}

void TFrm_SysConfig::cmRefreshTimeSelect(int index) {
  Guarded([this, index] {
    bool ok = false;
    const int seconds = cmRefreshTime->itemText(index).toInt(&ok);
    if (!ok) return;
    GetGlobal().ShowMode()->RefreshTime = static_cast<uint8_t>(seconds);
    SaveShowMode();
  });
}
