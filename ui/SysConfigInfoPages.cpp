#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/Global.h"
#include "model/WarningInfo.h"
#include "rt/BuildConfig.h"
#include "ui/DM_Image.h"
#include "ui/SysConfigInfoPages.h"
#include "ui/SysConfigPage.h"
#include "ui/UiFonts.h"

// Makes the sponsor pictures available (they live in a resource file of their own).
static void InitSponsorResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(sponsor);
}

namespace {

// The terms of use; the contact fields are filled in when the dialog is created.
const QString& RemarkTemplate() {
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

}  // namespace

TSysConfigAboutPage::TSysConfigAboutPage(QWidget* parent) : QWidget(parent) {
  QWidget* page = this;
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
}

void TSysConfigAboutPage::Load(TGlobal& global) {
  labelN->setText(QStringLiteral("产品名称：  Quovix"));
  labelV->setText(QStringLiteral("产品版本：  %1").arg(QLatin1String(quovix_build::kVersion)));
  mmRemark->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  const TRemoteInfo& info = global.WarningInfo().RemoteInfo;
  QString remark = mmRemark->toPlainText();
  remark.replace(QStringLiteral("###QQNum###"), Q(info.QQNum));
  remark.replace(QStringLiteral("###QQGroupNum###"), Q(info.QQGroupNum));
  remark.replace(QStringLiteral("###Email###"), Q(info.Email));
  // The log file a user attaches to a bug report (rt/RTLog.h).
  if (const std::string log = global.LogFilePath(); !log.empty())
    remark += QStringLiteral("\n\n日志文件（报告问题时请附上）：\n") + Q(log);
  mmRemark->setPlainText(remark);
}

TSysConfigSponsorPage::TSysConfigSponsorPage(QMenu* menu, QWidget* parent) : QWidget(parent) {
  InitSponsorResources();
  QWidget* page = this;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(24, 18, 24, 18);
  lblSponsor = new QLabel(page);
  lblSponsor->setTextFormat(Qt::RichText);
  lblSponsor->setFont(YaHeiFont(20));
  lblSponsor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lblSponsor, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& pos) {
    if (menu != nullptr) menu->popup(lblSponsor->mapToGlobal(pos));
  });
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
  lblSponsor->setText(
      QStringLiteral("<font color=orange>您的支持将为作者提供持续改进的动力</font>"));
}

bool TSysConfigSponsorPage::eventFilter(QObject* watched, QEvent* event) {
  // DBImageEh1MouseWheel, DBImageEh2MouseWheel: the wheel is handled here, so it neither
  // moves the pictures nor reaches anything behind them.
  if ((watched == DBImageEh1 || watched == DBImageEh2) && event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
