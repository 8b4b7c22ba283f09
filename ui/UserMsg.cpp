#include "ui/UserMsg.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "ui/DM_Image.h"
#include "ui/UiFonts.h"

namespace {

QRect ScreenRect(const QWidget* w) {
  QScreen* s = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
  return s != nullptr ? s->geometry() : QRect(0, 0, 1280, 800);
}

QPixmap KindGlyph(TRT_MessageBox_Type type, int size) {
  switch (type) {
    case MES_ERROR:
      return TDM_Image::Glyph(QStringLiteral("error"), QColor(255, 0, 0), size);
    case MES_SELECT:
      return TDM_Image::Glyph(QStringLiteral("question"), QColor(0, 128, 255), size);
    default:
      return TDM_Image::Glyph(QStringLiteral("hint"), QColor(0, 128, 255), size);
  }
}

QIcon ListIcon(const char* name) {
  TDM_Image* dm = TDM_Image::Instance();
  QString n = QString::fromLatin1(name);
  return dm != nullptr ? dm->Icon(n) : QIcon(TDM_Image::RenderSvg(":/images/" + n + ".svg", 30));
}

}  // namespace

TFrm_UserMsg::TFrm_UserMsg(QWidget* parent) : TFrm_BaseStyleForm(parent) {
  SetResizable(false);
  setWindowTitle(QStringLiteral(" 提示"));
  // Never taller than the screen minus 400 pixels; longer texts scroll in the memo.
  FMaxHeight = std::max(200, ScreenRect(this).height() - 400);

  auto* bar = new QHBoxLayout(pnlBottom);
  bar->setContentsMargins(0, 8, 12, 8);
  bar->setSpacing(0);
  bar->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("确 定"), pnlBottom);
  btnExit = new QPushButton(QStringLiteral("取 消"), pnlBottom);
  for (QPushButton* b : {btnOK, btnExit}) {
    b->setFixedSize(108, 38);
    b->setFont(YaHeiFont(17));
    b->setAutoDefault(false);
    bar->addWidget(b);
  }
  btnOK->setIcon(ListIcon("Apply_32x32"));
  btnExit->setIcon(ListIcon("Exit_32x32"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

  FImage = new QLabel(pnlCenter);
  FImage->setAlignment(Qt::AlignCenter);
  FLable = new QLabel(pnlCenter);
  FLable->setFont(YaHeiFont(20));
  FLable->setTextFormat(Qt::PlainText);
  FLable->setWordWrap(true);
  FLable->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Memo1 = new QPlainTextEdit(pnlCenter);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->hide();

  for (QWidget* w : {static_cast<QWidget*>(pnlBottom), pnlCenter, static_cast<QWidget*>(FLable)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& pos) { ShowCopyMenu(w, pos); });
  }
  resize(324, 239);
}

void TFrm_UserMsg::initializa(const QString& sCaption, const QString& SrcMsg,
                              TRT_MessageBox_Type aType) {
  Memo1->hide();
  Memo1->setFont(FLable->font());
  FSrcMsg = SrcMsg;
  FType = aType;

  // The label wraps at half the screen width and takes the size of the wrapped text.
  const int maxWidth = static_cast<int>(std::lround(ScreenRect(this).width() / 2.0));
  FLable->clear();
  QFontMetrics fm(FLable->font());
  QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 1 << 20), Qt::TextWordWrap, SrcMsg);
  FLable->setFixedSize(std::min(maxWidth, std::max(1, r.width() + 2)), std::max(1, r.height()));
  FLable->setText(SrcMsg);

  btnExit->setVisible(true);
  btnOK->setText(QStringLiteral("确 定"));
  QPixmap glyph = KindGlyph(aType, 48);
  if (aType == MES_SELECT) {
    btnOK->setText(QStringLiteral("是(&Y)"));
    btnExit->setText(QStringLiteral("否(&N)"));
    setWindowTitle(sCaption + QStringLiteral(" 选择"));
  } else {
    btnExit->setVisible(false);
    setWindowTitle(sCaption +
                   (aType == MES_ERROR ? QStringLiteral(" 错误") : QStringLiteral(" 提示")));
  }
  CaptionLabel->setText(windowTitle());
  FImage->setPixmap(glyph);
}

void TFrm_UserMsg::showEvent(QShowEvent* event) {
  TFrm_BaseStyleForm::showEvent(event);

  QPushButton* def = !btnExit->isHidden() ? btnExit : btnOK;
  QPushButton* other = def == btnOK ? btnExit : btnOK;
  other->setDefault(false);
  def->setDefault(true);
  def->setFocus();

  const int image = kImageWidth;
  const int border = 2 * kBorderWidth;
  // The content area holds the glyph image (at least 70 high, 10 above and below) in full.
  const int content = std::max(image / 2 + FLable->height(), kMinImageHeight + 20);
  int clientH = content + kTitleHeight + kButtonBarHeight + border;
  int clientW = std::max(kMinWidth, image / 2 + image + FLable->width() + border);
  const bool fits = clientH + 10 < FMaxHeight;
  setFixedSize(clientW, std::min(clientH, FMaxHeight));
  PlaceOnScreen();

  // Lay the content area out now, before the layouts have run, so the sizes below hold.
  layout()->activate();
  const QRect area = pnlCenter->rect();
  FImage->setGeometry(5, 10, image, std::max(kMinImageHeight, area.height() - 20));
  FLable->move(5 + image, (area.height() - FLable->height()) / 2 + 2);
  if (fits) {
    Memo1->move(2 * ScreenRect(this).width(), 0);
    Memo1->clear();
    Memo1->hide();
    FLable->show();
  } else {
    // Too tall for the label: the memo covers the content area and scrolls.
    Memo1->setGeometry(area);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, pnlCenter->palette().color(QPalette::Button));
    Memo1->setPalette(pal);
    Memo1->setPlainText(FSrcMsg.trimmed());
    Memo1->show();
    Memo1->raise();
  }
}

bool TFrm_UserMsg::MemoShown() const {
  return !Memo1->isHidden();
}

void TFrm_UserMsg::keyPressEvent(QKeyEvent* event) {
  // A question answers its underlined letters without Alt as well.
  if (FType == MES_SELECT && event->modifiers() == Qt::NoModifier) {
    if (event->key() == Qt::Key_Y) return accept();
    if (event->key() == Qt::Key_N) return reject();
  }
  TFrm_BaseStyleForm::keyPressEvent(event);
}

void TFrm_UserMsg::CopyContent() {
  QApplication::clipboard()->setText(FSrcMsg);
}

void TFrm_UserMsg::ShowCopyMenu(QWidget* source, const QPoint& pos) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("复制内容"), this, &TFrm_UserMsg::CopyContent);
  menu.exec(source->mapToGlobal(pos));
}
