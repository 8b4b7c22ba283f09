// The watch-list page's groups: the selector with new, rename and delete, moving
// an entry into another group, and the import and export buttons.
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Global.h"
#include "model/PriceAlerts.h"
#include "model/WatchGroups.h"
#include "model/WatchListStore.h"
#include "model/WatchListTransfer.h"
#include "quotes/StockInfo.h"
#include "rt/RTCore.h"
#include "rt/RTFile.h"
#include "ui/StockListBox.h"
#include "ui/SysConfigPage.h"
#include "ui/SysConfigWatchListPage.h"
#include "ui/UiFonts.h"

namespace {

// The group an entry is in: a new entry not yet placed is in the first group.
int64_t GroupOf(const TStockInfo& item, const TWatchGroups& groups) {
  // front() needs at least one group, so the groups must be loaded before rows are filled; Load
  // sees to that before it calls FillGroupBox.
  return item.GroupId != 0 ? item.GroupId : groups.Groups().front().Id;
}

}  // namespace

// The constructor calls this before the list box exists, so it only builds and wires the bar. The
// selector stays empty until FillGroupBox runs.
QWidget* TSysConfigWatchListPage::CreateGroupBar() {
  auto* bar = new QWidget(this);
  bar->setFixedHeight(44);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(12, 6, 12, 2);
  cmbGroup = new QComboBox(bar);
  cmbGroup->setFont(YaHeiFont(16));
  cmbGroup->setMinimumWidth(160);
  row->addWidget(cmbGroup);
  btnGroupNew = new QPushButton(QStringLiteral("新建"), bar);
  btnGroupRename = new QPushButton(QStringLiteral("重命名"), bar);
  btnGroupDelete = new QPushButton(QStringLiteral("删除"), bar);
  btnImport = new QPushButton(QStringLiteral("导入…"), bar);
  btnExport = new QPushButton(QStringLiteral("导出…"), bar);
  for (QPushButton* b : {btnGroupNew, btnGroupRename, btnGroupDelete, btnImport, btnExport}) {
    b->setFont(YaHeiFont(15));
    // In a dialog an auto-default button answers the Enter key, and Enter in the code field must
    // not press one of these.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  row->addStretch(1);
  // The activated signal comes from the user's choice, not from clear, addItem or setCurrentIndex.
  // FillGroupBox can therefore refill the selector without calling SelectGroup, which would fill
  // it again.
  connect(cmbGroup, &QComboBox::activated, this,
          [this](int index) { SelectGroup(cmbGroup->itemData(index).toLongLong()); });
  connect(btnGroupNew, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("新建分组"), QStringLiteral("分组名："),
                              QLineEdit::Normal, QString(), &ok);
    if (ok) NewGroup(name);
  });
  connect(btnGroupRename, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("重命名分组"), QStringLiteral("分组名："),
                              QLineEdit::Normal, cmbGroup->currentText(), &ok);
    if (ok) RenameGroup(name);
  });
  connect(btnGroupDelete, &QPushButton::clicked, this, [this] {
    const TWatchGroups& groups = FGlobal.WatchGroups();
    const size_t count = groups.EntryCount(FGlobal.ShowStockList(), FSelectedGroup);
    // The question is asked only when entries would be lost. An empty group goes without one, and
    // with a single group the request passes straight on to DeleteGroup, where it is refused.
    if (groups.Groups().size() > 1 && count > 0 &&
        !TRTCore::ShowMsgSelect("分组“" + cmbGroup->currentText().toStdString() + "”中还有 " +
                                std::to_string(count) +
                                " 个条目，删除分组将一并删除它们。确定删除？"))
      return;
    DeleteGroup(true);
  });
  connect(btnImport, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("导入自选列表"), QString(),
                                     QStringLiteral("自选列表 (*.json *.txt *.csv);;所有文件 (*)"));
    if (!path.isEmpty()) ImportFile(path);
  });
  connect(btnExport, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出自选列表"),
                                                      QStringLiteral("quovix-watchlist.json"),
                                                      QStringLiteral("JSON (*.json)"));
    if (!path.isEmpty()) ExportFile(path);
  });
  return bar;
}

void TSysConfigWatchListPage::FillGroupBox() {
  const TWatchGroups& groups = FGlobal.WatchGroups();
  // The selected id can name no group, at the start (0) or after a delete here or elsewhere. The
  // group stored as shown is then taken, or else the first: with groups 1 and 2 and a shown id of
  // 7, group 1 is selected.
  if (groups.FindById(FSelectedGroup) == nullptr) {
    const int64_t shown = FGlobal.ShowStockList().ShownGroup;
    FSelectedGroup = groups.FindById(shown) != nullptr ? shown : groups.Groups().front().Id;
  }
  cmbGroup->clear();
  for (const TWatchGroup& g : groups.Groups()) {
    cmbGroup->addItem(Q(g.Name), QVariant::fromValue<qlonglong>(g.Id));
    // The entry just added is the last one, so its index is the count less one: after the third
    // group the count is 3 and the index 2.
    if (g.Id == FSelectedGroup) cmbGroup->setCurrentIndex(cmbGroup->count() - 1);
  }
  btnGroupDelete->setEnabled(groups.Groups().size() > 1);
  FillStockRows();
}

void TSysConfigWatchListPage::FillStockRows() {
  const TWatchGroups& groups = FGlobal.WatchGroups();
  const TPriceAlerts* alerts = nullptr;
  // Alerts that cannot be read must not empty the page: the pointer stays null and the rows are
  // filled without their marks.
  try {
    alerts = &FGlobal.PriceAlerts();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the price alerts could not be read: %s\n", e.what());
  }
  scGPListBox1->clear();
  for (const auto& item : FGlobal.ShowStockList().StockList) {
    // Only the selected group gets rows, so a row number is no index into StockList. Handlers find
    // the entry by the code kept as the row's detail.
    if (GroupOf(*item, groups) != FSelectedGroup) continue;
    const bool alert = alerts != nullptr && alerts->Find(item->StockNum) != nullptr;
    scGPListBox1->AddRow(RowCaption(*item, alert), Q(item->StockNum), item->bVisible);
  }
}

void TSysConfigWatchListPage::FillMoveMenu() {
  FMoveMenu->clear();
  for (const TWatchGroup& g : FGlobal.WatchGroups().Groups()) {
    if (g.Id == FSelectedGroup) continue;
    // A single "&" in a menu text marks a shortcut letter and is not shown, so "A&B" is written as
    // "A&&B" to appear as named.
    QAction* a = FMoveMenu->addAction(Q(g.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const int64_t id = g.Id;
    // The action fires after this loop has ended, so it holds a copy of the id and no reference to
    // the group.
    connect(a, &QAction::triggered, this, [this, id] { MoveSelectedTo(id); });
  }
}

void TSysConfigWatchListPage::SelectGroup(int64_t groupId) {
  if (FGlobal.WatchGroups().FindById(groupId) == nullptr) return;
  FSelectedGroup = groupId;
  FillGroupBox();
}

void TSysConfigWatchListPage::NewGroup(const QString& name) {
  GuardedChange([this, name] {
    // When AddGroup throws, the assignment does not take place and the group selected before stays
    // selected.
    FSelectedGroup = TWatchListStore(FGlobal).AddGroup(name.toStdString());
    FillGroupBox();
  });
}

void TSysConfigWatchListPage::RenameGroup(const QString& name) {
  GuardedChange([this, name] {
    TWatchListStore(FGlobal).RenameGroup(FSelectedGroup, name.toStdString());
    FillGroupBox();
  });
}

void TSysConfigWatchListPage::DeleteGroup(bool confirmed) {
  GuardedChange([this, confirmed] {
    TGlobal& g = FGlobal;
    // A call without the user's consent leaves a group with entries alone and shows no message;
    // asking is the caller's part.
    if (!confirmed && g.WatchGroups().EntryCount(g.ShowStockList(), FSelectedGroup) > 0) return;
    TWatchListStore(g).RemoveGroup(FSelectedGroup);  // with its entries' alerts and holdings
    // The removed group's id must not stay selected; FillGroupBox picks the shown or the first
    // group in its place.
    FSelectedGroup = 0;
    FillGroupBox();
  });
}

void TSysConfigWatchListPage::MoveSelectedTo(int64_t groupId) {
  GuardedChange([this, groupId] {
    const int row = scGPListBox1->SelectedRow();
    if (row < 0) return;
    // The store is given the entry's code, not its row. The groups themselves do not change, so
    // filling the rows again is enough, and the moved entry drops out of them.
    TWatchListStore(FGlobal).MoveEntry(scGPListBox1->Detail(row).toStdString(), groupId);
    FillStockRows();
  });
}

void TSysConfigWatchListPage::ImportFile(const QString& path) {
  GuardedChange([this, path] {
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) throw std::runtime_error("无法读取“" + path.toStdString() + "”");
    // One byte more than the limit is read, which bounds the memory and still tells a file at the
    // limit (kMaxImportBytes read) from a longer one (kMaxImportBytes + 1).
    std::string bytes(kMaxImportBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read early, which is the normal case; gcount gives
    // the bytes that came, and the zero bytes behind them are cut off.
    bytes.resize(static_cast<size_t>(in.gcount()));
    TImportReport report;
    try {
      const TWatchListFile file = ParseWatchListFile(bytes);
      // What the file would replace is named first, and nothing changes unless the user agrees.
      const std::vector<std::string> replaced = TWatchListStore(FGlobal).ImportReplacements(file);
      if (!replaced.empty()) {
        std::string question = "导入将替换这些条目已有的设置：";
        for (const std::string& line : replaced) question += "\n" + line;
        if (!TRTCore::ShowMsgSelect(question + "\n确定导入？")) return;
      }
      // Plain codes go into the group on screen.
      report = TWatchListStore(FGlobal).Import(file, FSelectedGroup);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("导入失败，自选列表未改变：") + e.what());
    }
    FillGroupBox();
    TRTCore::ShowMsg(report.Text(), MES_HINT);
  });
}

void TSysConfigWatchListPage::ExportFile(const QString& path) {
  GuardedChange([this, path] {
    std::string error;
    // A failed write is reported by the return value and a text. Thrown as an exception, it
    // reaches the error box through GuardedChange and skips the success message.
    if (!RTWriteFileReplacing(path.toStdString(), TWatchListStore(FGlobal).Export(), error))
      throw std::runtime_error(error);
    TRTCore::ShowMsg("已导出到“" + path.toStdString() + "”", MES_HINT);
  });
}
