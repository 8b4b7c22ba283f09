// The floor of the performance report: the smallest Qt Widgets program that shows one
// frameless label window. It prints "FIRST_PAINT <unix-ns>" when the label first paints.
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <chrono>
#include <cstdio>

namespace {
class ProbeLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    if (!reported_) {
      reported_ = true;
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
      std::printf("FIRST_PAINT %lld\n", static_cast<long long>(ns));
      std::fflush(stdout);
    }
  }

 private:
  bool reported_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ProbeLabel label("600519 贵州茅台 1342.25 -0.14");
  label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
  label.setWindowTitle("Floor");
  label.show();
  return app.exec();
}
